// The preferences window, opened from the tray menu of the running program: its contents, its
// single instance, the ways it closes, and what a recording in it changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/virtual_key_codes.h"
#include "tests/program_on_desktop.h"

namespace {

using platform::kCtrl;
using platform::kShift;
using platform::kSuper;
using Keys = std::vector<platform::KeyCombination>;

class PrefsWindow : public ProgramOnDesktop {
 protected:
  // Clicks the recorder and presses the combination.
  void record(uint16_t keyCode, platform::Modifiers modifiers) {
    clickRecorder();
    press(keyCode, modifiers);
  }
};

TEST_F(PrefsWindow, HoldsTheRecorderItsExplanationTheCheckboxesAndDone) {
  start();
  openPrefs();
  ASSERT_TRUE(prefsWindow());
  const platform::PrefsWindowModel& model = prefsWindow()->model;
  EXPECT_EQ(model.title, "Pendulumware Preferences");
  EXPECT_EQ(model.contentWidth, 400);
  // The window of old with a row for the way of switching below the login checkbox: the same
  // distances from the top, one row taller.
  EXPECT_EQ(model.contentHeight, 180 + 30);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid) << "it has the keyboard";

  EXPECT_EQ(model.caption.text, "Toggle Shortcut:");
  EXPECT_EQ(model.caption.frame, (platform::Frame{24, 124 + 30, 130, 22}));
  EXPECT_FALSE(model.caption.fontSize) << "the default label font";
  EXPECT_FALSE(model.caption.secondary);

  EXPECT_EQ(model.recorder.frame, (platform::Frame{160, 120 + 30, 200, 30}));
  EXPECT_EQ(model.recorder.text, "Ctrl+W");
  EXPECT_FALSE(model.recorder.recording);

  EXPECT_EQ(model.explanation.text,
            "Click the field and press your shortcut. Must include Cmd, Ctrl, or Opt. Press Esc "
            "to cancel.");
  EXPECT_EQ(model.explanation.frame, (platform::Frame{24, 80 + 30, 360, 36}));
  EXPECT_EQ(model.explanation.fontSize, 11);
  EXPECT_TRUE(model.explanation.secondary);
  EXPECT_TRUE(model.explanation.wraps);
  EXPECT_EQ(model.explanation.maximumLines, 2);
  EXPECT_FALSE(model.explanation.selectable) << "the recorder's explanation takes no clicks";

  EXPECT_EQ(model.loginCheckbox.title, "Start Pendulumware at login");
  EXPECT_EQ(model.loginCheckbox.frame, (platform::Frame{24, 48 + 30, 300, 22}));
  EXPECT_FALSE(model.loginCheckbox.checked);

  EXPECT_EQ(model.switchWindowsCheckbox.title, "Switch between windows, not only applications");
  EXPECT_EQ(model.switchWindowsCheckbox.frame, (platform::Frame{24, 48, 360, 22}));
  EXPECT_FALSE(model.switchWindowsCheckbox.checked);

  EXPECT_EQ(model.done.title, "Done");
  EXPECT_EQ(model.done.frame, (platform::Frame{300, 12, 80, 28}));
  EXPECT_TRUE(model.done.isDefault);
}

TEST_F(PrefsWindow, ExplainsWithTheModifiersTheDesktopNames) {
  // The last of the five texts is the phrase put after "Must include" in the explanation.
  desktop.setModifierNames({"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"});
  start();
  openPrefs();
  EXPECT_EQ(prefsWindow()->model.explanation.text,
            "Click the field and press your shortcut. Must include Ctrl, Alt, or Super. Press Esc "
            "to cancel.");
}

TEST_F(PrefsWindow, TwoChoicesGiveOneWindowBroughtToTheFront) {
  start();
  openPrefs();
  const sim::PrefsWindow* first = prefsWindow();
  ASSERT_TRUE(first);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  // Another application goes in front first, so that the second choice has to bring the window
  // forward for the checks below to hold.
  desktop.activate(kAlpha);
  desktop.pump();

  openPrefs();
  // Comparing the pointers shows that it is the same window, not a new one with equal contents.
  EXPECT_EQ(prefsWindow(), first);
  EXPECT_EQ(desktop.prefsWindowViews(), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  ASSERT_TRUE(first->number) << "the window is in the desktop's window list";
  EXPECT_EQ(desktop.windowOrder().front(), *first->number);
}

TEST_F(PrefsWindow, ARecordingGoesOnWhenTheWindowIsOpenedAgain) {
  start();
  openPrefs();
  clickRecorder();
  openPrefs();
  EXPECT_TRUE(recorder().recording);
  press(vk::K, kCtrl);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), vk::K);
}

TEST_F(PrefsWindow, IsSwitchedToLikeAnyOtherWindow) {
  start();
  openPrefs();
  const platform::WindowNumber prefs = *prefsWindow()->number;
  desktop.activate(kAlpha);
  desktop.pump();
  press(vk::W, kCtrl);
  EXPECT_EQ(desktop.raisedWindows(), std::vector<platform::WindowNumber>{prefs});
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
}

// The ways the window goes, which all end the same way.
enum class Closer { CloseButton, Done, Return, DestroyedFromOutside };
// Indexed by the value of the enumerator, so the order must match Closer. The names also end the
// test names.
const char* const kCloserNames[] = {"CloseButton", "Done", "Return", "DestroyedFromOutside"};
void PrintTo(Closer closer, std::ostream* os) {
  *os << kCloserNames[int(closer)];
}

class PrefsWindowClosing : public PrefsWindow, public ::testing::WithParamInterface<Closer> {
 protected:
  void close() {
    switch (GetParam()) {
      case Closer::CloseButton:
        desktop.pressCloseButton();
        desktop.pump();
        break;
      case Closer::Done:
        clickDone();
        break;
      case Closer::Return:
        press(vk::Return, {});
        break;
      case Closer::DestroyedFromOutside:
        desktop.destroyPrefsWindowFromOutside();
        desktop.pump();
        break;
    }
  }
};

TEST_P(PrefsWindowClosing, ReleasesEverythingAndTheNextChoiceBuildsAnew) {
  start();
  openPrefs();
  const platform::Frame placed = prefsWindow()->placed;
  const platform::WindowNumber number = *prefsWindow()->number;

  close();
  EXPECT_EQ(desktop.prefsWindowViews(), 0u) << "the controller and its window are released";
  EXPECT_FALSE(prefsWindow());
  const std::vector<platform::WindowNumber> order = desktop.windowOrder();
  EXPECT_EQ(std::count(order.begin(), order.end(), number), 0) << "it left the window list";
  EXPECT_FALSE(desktop.terminated()) << "the program stays in the tray";
  EXPECT_EQ(desktop.trayIcons().size(), 1u);

  // What the new window shows is read when it is built.
  desktop.scriptStartsAtLogin(true);
  desktop.setStoredInteger("hotKeyCode", vk::K);
  openPrefs();
  ASSERT_TRUE(prefsWindow());
  EXPECT_EQ(prefsWindow()->placed, placed) << "centred again";
  EXPECT_EQ(placed, (platform::Frame{520, 332.5, 400, 210}));
  EXPECT_TRUE(checkboxChecked());
  EXPECT_EQ(recorder().text, "Ctrl+K");
}

std::string closerName(const ::testing::TestParamInfo<Closer>& info) {
  return kCloserNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachWay, PrefsWindowClosing,
                         ::testing::Values(Closer::CloseButton, Closer::Done, Closer::Return,
                                           Closer::DestroyedFromOutside),
                         closerName);

TEST_F(PrefsWindow, ReturnClosesOnlyWhileNotRecording) {
  start();
  openPrefs();
  clickRecorder();
  press(vk::Return, {});
  ASSERT_TRUE(prefsWindow()) << "the recorder takes Return";
  EXPECT_EQ(recorder().text, "Need Cmd, Ctrl, or Opt");
  press(vk::Escape, {});
  EXPECT_FALSE(recorder().recording);
  press(vk::Return, {});
  EXPECT_FALSE(prefsWindow());
}

TEST_F(PrefsWindow, ClosingWhileRecordingKeepsTheShortcut) {
  start();
  const std::pair<const char*, void (sim::Desktop::*)()> closers[] = {
      {"the close button", &sim::Desktop::pressCloseButton},
      {"destroyed from outside", &sim::Desktop::destroyPrefsWindowFromOutside},
  };
  for (const auto& [what, closeIt] : closers) {
    SCOPED_TRACE(what);
    openPrefs();
    clickRecorder();
    ASSERT_TRUE(desktop.keyCaptureActive());
    const size_t attempts = desktop.hotKeyAttempts().size();

    (desktop.*closeIt)();
    desktop.pump();
    EXPECT_FALSE(prefsWindow());
    EXPECT_FALSE(desktop.keyCaptureActive()) << "the recording ended with the window";
    press(vk::K, kCtrl);  // would have been recorded
    EXPECT_FALSE(desktop.storedInteger("hotKeyCode"));
    EXPECT_FALSE(desktop.storedInteger("hotKeyModifiers"));
    EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{vk::W, platform::kCtrl}}));
    EXPECT_EQ(desktop.hotKeyAttempts().size(), attempts);
  }
}

TEST_F(PrefsWindow, ARecordedShortcutIsStoredAndRegisteredAtOnce) {
  start();
  openPrefs();
  record(vk::K, kCtrl | kShift);
  EXPECT_EQ(recorder().text, "Ctrl+Shift+K");
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 40);
  EXPECT_EQ(desktop.storedInteger("hotKeyModifiers"), 0x1200);
  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{40, platform::kCtrl | platform::kShift}}))
      << "the new hot key replaced the old one";
  clickDone();
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 40) << "closing undoes nothing";
  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{40, platform::kCtrl | platform::kShift}}));
}

TEST_F(PrefsWindow, AShortcutThatCannotBeSavedIsToldAndStillWorksForNow) {
  desktop.refuseStoring("hotKeyCode", "the disk is full");
  start();
  openPrefs();
  testing::internal::CaptureStderr();
  record(vk::K, kCtrl | kShift);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Pendulumware: the shortcut Ctrl+Shift+K could not be saved (the disk is full); it is "
            "lost when the program ends.\n");
  EXPECT_FALSE(desktop.storedInteger("hotKeyCode"));
  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{40, platform::kCtrl | platform::kShift}}));
}

TEST_F(PrefsWindow, ARefusedShortcutIsShownUnavailableUntilOneIsAccepted) {
  desktop.holdCombinationElsewhere(vk::K, kCtrl | kShift);
  start();
  openPrefs();
  record(vk::K, kCtrl | kShift);
  EXPECT_EQ(recorder().text, "Ctrl+Shift+K (unavailable)");
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 40) << "stored all the same";
  EXPECT_TRUE(desktop.registeredHotKeys().empty());

  clickDone();
  openPrefs();
  EXPECT_EQ(recorder().text, "Ctrl+Shift+K (unavailable)");

  record(vk::J, kSuper);
  EXPECT_EQ(recorder().text, "Cmd+J");
  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{vk::J, platform::kSuper}}));
}

TEST_F(PrefsWindow, AShortcutRefusedAtLaunchIsShownUnavailable) {
  desktop.holdCombinationElsewhere(vk::W, kCtrl);
  start();
  openPrefs();
  EXPECT_EQ(recorder().text, "Ctrl+W (unavailable)");
}

TEST_F(PrefsWindow, ClosingReleasesTheControllerOnlyAfterItsCallback) {
  // A recording ended by the close: the window's close, the controller's callback and the
  // recorder's capture all unwind while the last owner lets go; the sanitizer run checks it.
  start();
  openPrefs();
  clickRecorder();
  press(vk::Return, {});
  clickDone();
  EXPECT_EQ(desktop.prefsWindowViews(), 0u);
  openPrefs();
  record(vk::J, kSuper);
  press(vk::Return, {});
  EXPECT_FALSE(prefsWindow());
  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{vk::J, platform::kSuper}}));
}

}  // namespace
