// The recorder in the preferences window, driven through its widgets: a click starts recording
// and takes the keyboard, key presses reach it with their physical key and modifiers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "prefs/prefs_window_controller.h"
#include "shortcut/shortcut_settings.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefsWindowController::show();
    settle();
    window = topLevelTitled("Pendulumware Preferences");
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(window);
    recorder = window->childAt(QPoint(260, 45));
    ASSERT_NE(recorder, nullptr);
    // The label inside takes no clicks: the recorder's own widget is under the pointer.
    label = recorder->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
  }

  QWidget* window = nullptr;
  QWidget* recorder = nullptr;
  QLabel* label = nullptr;
};

TEST_F(Recorder, AClickStartsRecordingAndTakesTheKeyboard) {
  QTest::mouseClick(recorder, Qt::LeftButton);
  EXPECT_EQ(label->text(), "Press shortcut...");
  EXPECT_TRUE(recorder->hasFocus());
  QTest::mouseClick(recorder, Qt::LeftButton);
  EXPECT_NE(label->text(), "Press shortcut...");
}

TEST_F(Recorder, ControlShiftKIsStoredAsKeyCode40WithMask0x1200) {
  QTest::mouseClick(recorder, Qt::LeftButton);
  pressKey(*recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, kXK);
  const Shortcut stored = loadShortcut();
  EXPECT_EQ(stored.keyCode, 40u);
  EXPECT_EQ(stored.modifiers, 0x1200u);
  EXPECT_NE(label->text(), "Press shortcut...");
}

TEST_F(Recorder, APlainKeyAsksForAModifierAndEscapeCancels) {
  QTest::mouseClick(recorder, Qt::LeftButton);
  pressKey(*recorder, Qt::Key_A, Qt::NoModifier, kXA);
  EXPECT_EQ(label->text(), "Need Cmd, Ctrl, or Opt");
  pressKey(*recorder, Qt::Key_Escape, Qt::NoModifier, kXEscape);
  EXPECT_NE(label->text(), "Need Cmd, Ctrl, or Opt");
  EXPECT_NE(label->text(), "Press shortcut...");
  EXPECT_EQ(loadShortcut().keyCode, 13u);
}

}  // namespace
