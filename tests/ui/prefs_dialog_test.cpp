// The preferences window as a dialog of Qt's own widgets: every control at its frame, the
// keyboard as Linux users expect it, recording taking the keys, and the window's end.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <xcb/xcb.h>

#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/model_drawing.h"
#include "platform/qt/ui/prefs_dialog.h"
#include "platform/qt/ui/recorder_widget.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;
using qtkit::ui::PrefsDialog;
using qtkit::ui::PrefsDialogView;
using Reports = std::vector<std::string>;

// Measured from the bottom-left corner, as the model's frames are. In the 180-high window its top
// edge is at 180 - 120 - 30 = 30, which is the y the geometry test expects of the recorder.
const platform::Frame kRecorderFrame{160, 120, 200, 30};

// The members are public because the closing lambdas reach them through a plain Preferences&, and
// protected access from the derived test class would not allow that.
class Preferences : public ::testing::Test {
 public:
  void SetUp() override {
    view = qtkit::ui::makePrefsDialog(preferencesModel(), events);
    ASSERT_TRUE(view);
    // The factory returns the platform-neutral view; the downcast holds only while it builds a
    // PrefsDialogView.
    dialog = static_cast<PrefsDialogView&>(*view).dialog();
    ASSERT_TRUE(dialog);
    view->bringToFront();
    // Until the window is active QApplication has no focus widget, and press() would have nothing
    // to send its key to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  }

  QWidget* focused() const { return QApplication::focusWidget(); }
  // The key goes to whichever widget has the focus at the moment of the call, so a press that
  // moves the focus changes where the next one lands.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
  }
  void showRecording(bool recording, const std::string& text = "Press shortcut...") {
    view->showRecorder({kRecorderFrame, text, recording});
  }
  // Another client destroying the window's X window, as Qt reads it from the server.
  void destroyFromOutside() {
    // Only the message is made up: the X server still has the window. Event and window are the
    // same id, as when a window reports its own destruction.
    xcb_destroy_notify_event_t destroyed{};
    destroyed.response_type = XCB_DESTROY_NOTIFY;
    destroyed.event = destroyed.window = static_cast<xcb_window_t>(dialog->internalWinId());
    qintptr result = 0;
    // Hands the event to the installed native event filters directly, so no X connection has to
    // deliver it.
    QAbstractEventDispatcher::instance()->filterNativeEvent(
        QByteArrayLiteral("xcb_generic_event_t"), &destroyed, &result);
    settle();
  }

  // Declared before the view, so it is destroyed after it: the view reports into this object for
  // as long as it lives.
  RecordingEvents events;
  std::unique_ptr<platform::PrefsWindowView> view;
  // Turns null by itself once the dialog is deleted, which is how the tests below see that the
  // window is really gone.
  QPointer<PrefsDialog> dialog;
};

TEST_F(Preferences, EveryControlSitsAtItsFrameFlippedToTopLeft) {
  EXPECT_EQ(dialog->windowTitle(), "Pendulumware Preferences");
  EXPECT_EQ(dialog->size(), QSize(400, 180));
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  const Qt::WindowFlags flags = dialog->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // An ordinary window: Qt names no window it would be transient for.
  EXPECT_EQ(dialog->windowType(), Qt::Window);

  auto* caption = childWithText<QLabel>(*dialog, "Toggle Shortcut:");
  auto* checkbox = childWithText<QCheckBox>(*dialog, "Start Pendulumware at login");
  auto* done = childWithText<QPushButton>(*dialog, "Done");
  QLabel* explanation = nullptr;
  // Found by its accessible name, because the visible text is broken into two lines and would not
  // match as one string.
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->accessibleName().startsWith("Click the field"))
      explanation = label;
  }
  ASSERT_TRUE(caption && checkbox && done && explanation);
  const std::pair<QWidget*, QRect> rows[] = {
      {caption, {24, 34, 130, 22}},     {dialog->recorder(), {160, 30, 200, 30}},
      {explanation, {24, 64, 360, 36}}, {checkbox, {24, 110, 300, 22}},
      {done, {300, 140, 80, 28}},
  };
  for (const auto& [widget, rect] : rows)
    EXPECT_EQ(widget->geometry(), rect) << widget->metaObject()->className();
  EXPECT_TRUE(done->isDefault());
  EXPECT_FALSE(checkbox->isChecked());
  // QFontInfo tells the size of the font really used; QFont's own pixelSize() is -1 when the size
  // was given in points.
  EXPECT_EQ(QFontInfo(explanation->font()).pixelSize(), 11);
  EXPECT_TRUE(explanation->wordWrap());
  EXPECT_EQ(explanation->text().split('\n').size(), 2);
  EXPECT_EQ(explanation->palette().color(QPalette::WindowText),
            qtkit::ui::secondaryTextColor(QApplication::palette()));
  EXPECT_EQ(dialog->recorder()->shownText().lines, QStringList{"Ctrl+W"});
}

TEST_F(Preferences, TabReachesTheRecorderTheCheckboxesAndDoneInTurn) {
  EXPECT_EQ(focused(), dialog->recorder());
  const QWidget* order[] = {dialog->loginCheckbox(), dialog->switchWindowsCheckbox(),
                            dialog->doneButton(), dialog->recorder()};
  for (const QWidget* next : order) {
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), next);
  }
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), dialog->doneButton());
  EXPECT_EQ(events.reports, Reports{});
}

TEST_F(Preferences, SpaceOrAClickOnTheRecorderAsksForARecording) {
  press(Qt::Key_Space);
  QTest::mouseClick(dialog->recorder(), Qt::LeftButton);
  // Nothing calls showRecorder() in between, so the field stays idle and the click asks again just
  // as Space did.
  EXPECT_EQ(events.reports, (Reports{"recorder", "recorder"}));
}

TEST_F(Preferences, SpaceTogglesTheCheckboxWhichShowsWhatTheProgramSettlesOn) {
  dialog->loginCheckbox()->setFocus();
  press(Qt::Key_Space);
  EXPECT_TRUE(dialog->loginCheckbox()->isChecked());
  // A refused change: the program puts the box back, with no report of its own.
  view->showLoginCheckbox(false);
  EXPECT_FALSE(dialog->loginCheckbox()->isChecked());
  QTest::mouseClick(dialog->loginCheckbox(), Qt::LeftButton);
  EXPECT_EQ(events.reports, (Reports{"checkbox on", "checkbox on"}));

  events.reports.clear();
  dialog->switchWindowsCheckbox()->setFocus();
  press(Qt::Key_Space);
  view->showSwitchWindowsCheckbox(false);
  EXPECT_FALSE(dialog->switchWindowsCheckbox()->isChecked());
  EXPECT_EQ(events.reports, (Reports{"windows on"})) << "each box reports as itself";
}

TEST_F(Preferences, ReturnPressesDoneWhereverTheKeyboardIs) {
  for (QWidget* widget :
       {static_cast<QWidget*>(dialog->recorder()), static_cast<QWidget*>(dialog->loginCheckbox()),
        static_cast<QWidget*>(dialog->doneButton())}) {
    widget->setFocus();
    events.reports.clear();
    press(Qt::Key_Return);
    EXPECT_EQ(events.reports, Reports{"done"}) << widget->metaObject()->className();
  }
  // Done only reports; the program closes the window.
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Preferences, WhileRecordingKeysGoToTheRecordingAlone) {
  dialog->doneButton()->setFocus();
  // Starting a recording pulls the focus from Done to the recorder.
  showRecording(true);
  EXPECT_EQ(focused(), dialog->recorder());
  // Outside a recording these keys would press Done, move the focus, ask for a recording or close
  // the window.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape})
    press(key);
  // Even where a click left the keyboard meanwhile.
  dialog->loginCheckbox()->setFocus();
  press(Qt::Key_Space);
  press(Qt::Key_Return);
  EXPECT_EQ(events.reports, Reports{});
  EXPECT_FALSE(dialog->loginCheckbox()->isChecked());
  EXPECT_TRUE(dialog->isVisible());
  // A click on the field still reaches the program: it ends the recording.
  QTest::mouseClick(dialog->recorder(), Qt::LeftButton);
  // The click by itself only reports. Return presses Done again once the program has shown the
  // recorder as no longer recording.
  showRecording(false, "Ctrl+W");
  press(Qt::Key_Return);
  EXPECT_EQ(events.reports, (Reports{"recorder", "done"}));
}

TEST_F(Preferences, EveryWayOfClosingReportsOnceAndTakesTheWindowAway) {
  struct Way {
    const char* name;
    std::function<void(Preferences&)> close;
  };
  const Way ways[] = {
      {"close() from the program", [](Preferences& t) { t.view->close(); }},
      {"the close button",
       [](Preferences& t) {
         QCloseEvent close;
         QApplication::sendEvent(t.dialog, &close);
       }},
      {"Escape", [](Preferences& t) { t.press(Qt::Key_Escape); }},
      {"destroyed by another client", [](Preferences& t) { t.destroyFromOutside(); }},
  };
  for (const Way& way : ways) {
    events.reports.clear();
    // Each way needs a fresh window. Assigning destroys the previous view, already closed, after
    // the new one is built; a report from it would show up as a second "close".
    view = qtkit::ui::makePrefsDialog(preferencesModel(), events);
    dialog = static_cast<PrefsDialogView&>(*view).dialog();
    view->bringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog)) << way.name;
    way.close(*this);
    EXPECT_EQ(events.reports, Reports{"close"}) << way.name;
    EXPECT_FALSE(dialog->isVisible()) << way.name;
    // Closing a window that is already closed, and then losing its X window, must add no second
    // report.
    view->close();
    destroyFromOutside();
    EXPECT_EQ(events.reports, Reports{"close"}) << way.name;
  }
}

// The program lets its controller, and with it the view, go from within windowWillClose(): the
// dialog must not be used after that, whichever way the window closed.
TEST_F(Preferences, TheProgramMayDestroyTheViewWhenTheWindowCloses) {
  // The calls nest: the click reports "done", close() reports "close" from inside that, and the
  // view is destroyed while both are still on the stack.
  events.onReport = [this](const std::string& report) {
    if (report == "done")
      view->close();
    if (report == "close")
      view.reset();
  };
  QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
  EXPECT_EQ(events.reports, (Reports{"done", "close"}));
  // Lets a deletion put off until the click has unwound take place before the pointer is checked.
  settle();
  EXPECT_TRUE(dialog.isNull());

  // The handler is still set, so this time the view is destroyed from within the handling of the X
  // event.
  events.reports.clear();
  view = qtkit::ui::makePrefsDialog(preferencesModel(), events);
  dialog = static_cast<PrefsDialogView&>(*view).dialog();
  view->bringToFront();
  destroyFromOutside();
  EXPECT_EQ(events.reports, Reports{"close"});
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(Preferences, DestroyingTheViewRemovesTheWindowWithoutAReport) {
  view.reset();
  settle();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(events.reports, Reports{});
}

TEST_F(Preferences, TheRecorderIsTintedAndMarkedWhileRecording) {
  auto* recorder = dialog->recorder();
  // The point has to lie clear of the text and the border, since plain background is expected
  // there.
  const auto middle = [&] { return recorder->grab().toImage().pixelColor(30, 15); };
  const QColor idle = middle();
  EXPECT_EQ(idle.rgb(), recorder->palette().color(QPalette::Base).rgb());
  showRecording(true);
  EXPECT_EQ(recorder->shownText().lines, QStringList{"Press shortcut..."});
  const QColor tinted = middle();
  const QColor window = recorder->palette().color(QPalette::Window);
  const QColor highlight = recorder->palette().color(QPalette::Highlight);
  // Recording mixes 15% highlight into the window colour: 240 and 40 would give 204 + 6 = 210. The
  // tolerance of 3 leaves room for rounding.
  EXPECT_NEAR(tinted.red(), window.red() * 0.85 + highlight.red() * 0.15, 3);
  EXPECT_NEAR(tinted.blue(), window.blue() * 0.85 + highlight.blue() * 0.15, 3);
  // Row 0 is the field's top edge, where the recording mark is drawn in the pure highlight colour.
  EXPECT_EQ(recorder->grab().toImage().pixelColor(100, 0).rgb(), highlight.rgb());
}

// The longest texts the recorder shows: read whole, or shortened once with an ellipsis and whole
// in the tooltip; never cut off at its edges.
TEST_F(Preferences, LongShortcutsAreShownWholeOrVisiblyShortened) {
  auto* recorder = dialog->recorder();
  const QString texts[] = {
      "Ctrl+Alt+Super+Shift+Return (unavailable)",
      "Ctrl+Alt+Super+Shift+Forward Delete (unavailable)",
      "Ctrl+Alt+Super+Shift+Averyveryverylongkeyname",
  };
  for (const QString& text : texts) {
    showRecording(false, text.toStdString());
    const qtkit::ui::FittedText& shown = recorder->shownText();
    const QFontMetrics metrics(shown.font);
    // Each line has 184 pixels, and all lines together 26 in height, so two lines fit only with a
    // line spacing of at most 13.
    for (const QString& line : shown.lines)
      EXPECT_LE(metrics.horizontalAdvance(line), 200 - 16) << line.toStdString();
    EXPECT_LE(shown.lines.size() * metrics.lineSpacing(), 30 - 4) << text.toStdString();
    if (shown.shortened) {
      ASSERT_EQ(shown.lines.size(), 1);
      EXPECT_EQ(shown.lines[0].count(QChar(0x2026)), 1) << text.toStdString();
      EXPECT_TRUE(shown.lines[0].startsWith("Ctrl+")) << text.toStdString();
      EXPECT_EQ(recorder->toolTip(), text);
    } else {
      // Joining with a space gives the text back only if lines break at spaces. The third text has
      // none, so it must fit on one line or be shortened.
      EXPECT_EQ(shown.lines.join(' '), text);
      EXPECT_TRUE(recorder->toolTip().isEmpty());
    }
    // Screen readers get the full text even when the drawn one is shortened.
    EXPECT_EQ(recorder->accessibleName(), text);
  }
}

}  // namespace
