// The recorder's key capture inside the program's own windows, from the key presses Qt delivers:
// each press reaches it once, as the key a US keyboard has in that place, and nothing else in the
// program acts on it while it records.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/widget_key_table.h"
#include "platform/virtual_key_codes.h"
#include "tests/ui/ui_test_support.h"

namespace {

using platform::KeyEvent;
using qtkit::ui::keyCodeForKeysym;

TEST(WidgetKeyTable, KeySymbolsNameTheKeyAUsKeyboardHasInTheirPlace) {
  struct Row {
    uint32_t keysym;
    std::optional<uint16_t> keyCode;
  };
  const Row rows[] = {
      {XKB_KEY_w, vk::W},
      // Shift's symbols are the same keys.
      {XKB_KEY_W, vk::W},
      {XKB_KEY_exclam, vk::Digit1},
      {XKB_KEY_question, vk::Slash},
      {XKB_KEY_ISO_Left_Tab, vk::Tab},
      // Backspace is the key the program calls Delete; Delete is Forward Delete.
      {XKB_KEY_BackSpace, vk::Delete},
      {XKB_KEY_Delete, vk::ForwardDelete},
      // Keypad keys with and without Num Lock.
      {XKB_KEY_KP_7, vk::Keypad7},
      {XKB_KEY_KP_Home, vk::Keypad7},
      {XKB_KEY_KP_Enter, vk::KeypadEnter},
      // A PC keyboard's keys where the X11 desktop puts them.
      {XKB_KEY_Print, vk::F13},
      {XKB_KEY_Insert, vk::Help},
      {XKB_KEY_Menu, vk::Menu},
      {XKB_KEY_F12, vk::F12},
      // A modifier alone is no key the recorder takes.
      {XKB_KEY_Control_L, std::nullopt},
      {XKB_KEY_Super_R, std::nullopt},
      {XKB_KEY_ISO_Level3_Shift, std::nullopt},
      // Symbols of other layouts, and nothing at all.
      {XKB_KEY_adiaeresis, std::nullopt},
      {XKB_KEY_Cyrillic_ve, std::nullopt},
      {XKB_KEY_NoSymbol, std::nullopt},
  };
  for (const Row& row : rows)
    EXPECT_EQ(keyCodeForKeysym(row.keysym), row.keyCode) << std::hex << row.keysym;
}

TEST(WidgetKeyTable, QtModifiersBecomeThePortsModifiers) {
  const std::optional<KeyEvent> press = qtkit::ui::keyEventForKeysym(
      XKB_KEY_K, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier |
                     Qt::KeypadModifier);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->keyCode, vk::K);
  EXPECT_EQ(press->modifiers,
            platform::kCtrl | platform::kAlt | platform::kSuper | platform::kShift);
}

// A press as it comes from a platform that names its key symbol: xcb and Wayland do.
QKeyEvent nativePress(Qt::Key key, uint32_t keysym, Qt::KeyboardModifiers modifiers = {},
                      bool autoRepeat = false) {
  return QKeyEvent(QEvent::KeyPress, key, modifiers, /*nativeScanCode=*/0, keysym,
                   /*nativeModifiers=*/0, QString(), autoRepeat);
}

using Press = std::pair<uint16_t, platform::Modifiers>;

// A window like the preferences window: a default button that Return presses, a text field that
// takes characters, and a window shortcut.
class WidgetKeyCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(&field);
    layout->addWidget(&done);
    done.setDefault(true);
    QObject::connect(&done, &QPushButton::clicked, [this] { ++doneClicks; });
    QObject::connect(&shortcut, &QShortcut::activated, [this] { ++shortcutActivations; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field.setFocus();
  }
  void TearDown() override { qtkit::ui::stopWidgetKeyCapture(); }

  platform::KeyCaptureScope begin() {
    return qtkit::ui::startWidgetKeyCapture(
        [this](const KeyEvent& event) { captured.emplace_back(event.keyCode, event.modifiers); });
  }
  void send(QKeyEvent event) { QApplication::sendEvent(&field, &event); }

  QWidget window;
  QLineEdit field;
  QPushButton done{QStringLiteral("Done")};
  QShortcut shortcut{QKeySequence(QStringLiteral("Ctrl+W")), &window};
  int doneClicks = 0;
  int shortcutActivations = 0;
  std::vector<Press> captured;
};

TEST_F(WidgetKeyCapture, EveryPressGoesToTheCaptureAloneFromTheEventLoop) {
  const platform::KeyCaptureScope scope = begin();
  EXPECT_TRUE(scope.ownWindows);
  EXPECT_FALSE(scope.otherApplications);
  send(nativePress(Qt::Key_Return, XKB_KEY_Return));
  send(nativePress(Qt::Key_Exclam, XKB_KEY_exclam, Qt::ShiftModifier | Qt::ControlModifier));
  EXPECT_TRUE(captured.empty());
  ui_test::settle();
  EXPECT_EQ(captured, (std::vector<Press>{{vk::Return, {}},
                                          {vk::Digit1, platform::kShift | platform::kCtrl}}));
  EXPECT_EQ(doneClicks, 0);
  EXPECT_TRUE(field.text().isEmpty());
}

TEST_F(WidgetKeyCapture, TheWindowsShortcutIsTheCapturesPressWhileRecording) {
  begin();
  // Through Qt's own path of a typed key: the shortcut map is asked first. Qt's offscreen
  // platform names no key symbol; a Latin-1 key's number is its symbol's.
  QTest::keyClick(&field, Qt::Key_W, Qt::ControlModifier);
  ui_test::settle();
  EXPECT_EQ(captured, (std::vector<Press>{{vk::W, platform::kCtrl}}));
  EXPECT_EQ(shortcutActivations, 0);
  // Once ended, the shortcut answers again and the field takes characters.
  qtkit::ui::stopWidgetKeyCapture();
  QTest::keyClick(&field, Qt::Key_W, Qt::ControlModifier);
  QTest::keyClick(&field, Qt::Key_A);
  ui_test::settle();
  EXPECT_EQ(shortcutActivations, 1);
  EXPECT_EQ(field.text(), QStringLiteral("a"));
  EXPECT_EQ(captured.size(), 1u);
}

TEST_F(WidgetKeyCapture, RepeatsModifiersAloneAndUnknownKeysAreNoPresses) {
  begin();
  send(nativePress(Qt::Key_K, XKB_KEY_k, {}, /*autoRepeat=*/true));
  send(nativePress(Qt::Key_Control, XKB_KEY_Control_L, Qt::ControlModifier));
  send(nativePress(Qt::Key_Adiaeresis, XKB_KEY_adiaeresis));
  send(nativePress(Qt::Key_Escape, /*keysym=*/0));
  ui_test::settle();
  EXPECT_TRUE(captured.empty());
  EXPECT_TRUE(field.text().isEmpty());
}

TEST_F(WidgetKeyCapture, APressStillQueuedWhenTheCaptureEndsOrStartsAnewIsDropped) {
  begin();
  send(nativePress(Qt::Key_K, XKB_KEY_k));
  qtkit::ui::stopWidgetKeyCapture();
  ui_test::settle();
  begin();
  send(nativePress(Qt::Key_K, XKB_KEY_k));
  begin();
  ui_test::settle();
  EXPECT_TRUE(captured.empty());
}

}  // namespace
