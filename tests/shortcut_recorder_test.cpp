// The shortcut recorder on the simulated desktop: clicks reach it directly, key presses through
// the desktop's key capture, from the program's own windows or from another application.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "prefs/shortcut_field.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/shortcut_settings.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

// Drives a ShortcutField through clicks and key presses and checks its text, its recording state
// and what it reports to its owner. Clicks call the field directly, while key presses travel
// through the simulated desktop and reach it only while its key capture is active. The fixture
// plays the owner: it collects the reported shortcuts and keeps the last model it was told to
// draw, so a missed notification shows as a difference from the field's own model. Most behaviour
// is a table of steps with the expected outcome; the remaining tests cover refused captures,
// stopping and destruction.
constexpr platform::ProcessId kOther = 100;

// A recorded shortcut, its modifiers as the settings store them (0x1000 is Ctrl).
struct Reported {
  uint32_t keyCode;
  uint32_t modifiers;
  friend bool operator==(const Reported&, const Reported&) = default;
};

// Modifiers are printed in hexadecimal, as in (40, 0x1200). The stream is put back to decimal
// because it keeps the setting for later numbers.
void PrintTo(const Reported& r, std::ostream* os) {
  *os << "(" << r.keyCode << ", 0x" << std::hex << r.modifiers << std::dec << ")";
}

// One thing the user does: click the recorder, press a key in this program, or press a key while
// another application is in front.
struct Step {
  enum Kind { Click, Press, PressElsewhere } kind;
  uint16_t keyCode = 0;
  platform::Modifiers modifiers{};
};

Step click() {
  return {Step::Click};
}
Step press(uint16_t keyCode, platform::Modifiers modifiers = {}) {
  return {Step::Press, keyCode, modifiers};
}
Step pressElsewhere(uint16_t keyCode, platform::Modifiers modifiers = {}) {
  return {Step::PressElsewhere, keyCode, modifiers};
}

struct Row {
  const char* name;
  std::vector<Step> steps;
  const char* label;  // what the recorder shows afterwards
  bool recording;     // whether it still records
  std::vector<Reported> reports;
};

// Test names show the row's name rather than its bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class ShortcutRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.launchApplication(kOther, "Other");
    desktop.openWindow(kOther);
    // At launch the stored shortcut, Control+W, becomes the hot key.
    HotkeyManager::shared().register_(vk::W, kCtrl);
    field = std::make_unique<ShortcutField>(platform::Frame{160, 120, 200, 30});
    field->shortcutChanged = [this](uint32_t k, platform::Modifiers m) {
      reports.push_back({k, storedModifierMask(m)});
    };
    field->modelChanged = [this](const platform::RecorderModel& m) { drawn = m; };
    drawn = field->model();
    desktop.activateProgram();
    desktop.pump();
  }

  // Carries out one step and then pumps, so that the field has seen its effect before the next
  // step begins.
  void perform(const Step& step) {
    switch (step.kind) {
      case Step::Click:
        // A click in the program's window brings the program to the front.
        desktop.activate(sim::Desktop::kOwnPid);
        field->mouseDown();
        break;
      case Step::Press:
        desktop.pressKey(step.keyCode, step.modifiers);
        break;
      case Step::PressElsewhere:
        // With the other application in front, the press can reach the field only through the
        // capture of other applications' keys.
        desktop.activate(kOther);
        desktop.pressKey(step.keyCode, step.modifiers);
        break;
    }
    desktop.pump();
  }

  sim::Desktop desktop;
  // Held by pointer so that SetUp can build it once the desktop is ready and a test can let it go
  // in the middle of a recording.
  std::unique_ptr<ShortcutField> field;
  std::vector<Reported> reports;
  platform::RecorderModel drawn;  // what the owner was last told to draw
};

class ShortcutRecorderStates : public ShortcutRecorder,
                               public ::testing::WithParamInterface<Row> {};

TEST_P(ShortcutRecorderStates, AnswerTheUsersSteps) {
  const Row& row = GetParam();
  for (const Step& step : row.steps)
    perform(step);
  EXPECT_EQ(field->model().text, row.label);
  EXPECT_EQ(field->isRecording, row.recording);
  EXPECT_EQ(field->model().recording, row.recording) << "the recording look";
  EXPECT_EQ(drawn.text, row.label) << "the owner was told of every change";
  EXPECT_EQ(drawn.recording, row.recording);
  EXPECT_EQ(reports, row.reports);
  EXPECT_EQ(desktop.keyCaptureActive(), row.recording) << "key capture only while recording";
  EXPECT_FALSE(desktop.storedInteger("hotKeyCode")) << "the recorder itself stores nothing";
}

constexpr platform::Modifiers kCtrlShift = kCtrl | kShift;

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutRecorderStates,
    ::testing::Values(
        Row{"AClickStartsARecording", {click()}, "Press shortcut...", true, {}},
        Row{"APressBeforeAnyClickIsNotSeen", {press(vk::K, kCtrlShift)}, "Ctrl+W", false, {}},
        Row{"EscapeCancels", {click(), press(vk::Escape)}, "Ctrl+W", false, {}},
        Row{"EscapeWithCommandCancels", {click(), press(vk::Escape, kSuper)}, "Ctrl+W", false, {}},
        Row{"ASecondClickCancels", {click(), click()}, "Ctrl+W", false, {}},
        Row{"ShiftAAsksForAModifier",
            {click(), press(vk::A, kShift)},
            "Need Cmd, Ctrl, or Opt",
            true,
            {}},
        Row{"ReturnIsTakenAsAPressWithoutModifier",
            {click(), press(vk::Return)},
            "Need Cmd, Ctrl, or Opt",
            true,
            {}},
        Row{"AfterARefusedPressTheNextIsRecorded",
            {click(), press(vk::A), press(vk::K, kCtrlShift)},
            "Ctrl+Shift+K",
            false,
            {{40, 0x1200}}},
        Row{"ControlShiftKKeepsShift",
            {click(), press(vk::K, kCtrlShift)},
            "Ctrl+Shift+K",
            false,
            {{40, 0x1200}}},
        Row{"CommandF5", {click(), press(vk::F5, kSuper)}, "Cmd+F5", false, {{96, 0x100}}},
        Row{"APressInAnotherApplicationIsRecorded",
            {click(), pressElsewhere(vk::J, kSuper | kAlt)},
            "Opt+Cmd+J",
            false,
            {{uint32_t(vk::J), 0x900}}},
        Row{"APlainPressInAnotherApplicationAsksForAModifier",
            {click(), pressElsewhere(vk::A)},
            "Need Cmd, Ctrl, or Opt",
            true,
            {}},
        Row{"ARecordingTakesOnePressOnly",
            {click(), press(vk::K, kCtrlShift), press(vk::J, kSuper)},
            "Ctrl+Shift+K",
            false,
            {{40, 0x1200}}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(ShortcutRecorder, IsIdleAndShowsTheStoredShortcutWhenMade) {
  EXPECT_FALSE(field->isRecording);
  EXPECT_EQ(field->model().text, "Ctrl+W");
  EXPECT_FALSE(field->model().recording);
  EXPECT_EQ(field->model().frame, (platform::Frame{160, 120, 200, 30}));
}

TEST_F(ShortcutRecorder, AsksForTheModifiersTheDesktopRequires) {
  // Changed after the field was made, so the names have to be read when the message is composed,
  // not when the field is built.
  desktop.setModifierNames({"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"});
  perform(click());
  perform(press(vk::A));
  EXPECT_EQ(field->model().text, "Need Ctrl, Alt, or Super");
}

TEST_F(ShortcutRecorder, ShowsTheRecordedShortcutAlsoWithoutACallback) {
  field->shortcutChanged = nullptr;
  perform(click());
  perform(press(vk::K, kCtrl));
  EXPECT_EQ(field->model().text, "Ctrl+K");
  field->stopRecording();
  EXPECT_EQ(field->model().text, "Ctrl+W") << "idle, it shows the stored one again";
}

TEST_F(ShortcutRecorder, RecordsWithTheCaptureThatExistsWhenTheOtherIsRefused) {
  desktop.refuseCapturingOtherApplications(true);
  perform(click());
  perform(pressElsewhere(vk::K, kCtrl));
  EXPECT_TRUE(field->isRecording) << "other applications' presses are not seen";
  perform(click());  // back in this program: the click cancels
  perform(click());
  perform(press(vk::K, kCtrl));
  EXPECT_EQ(reports, (std::vector<Reported>{{40, 0x1000}}));

  desktop.refuseCapturingOtherApplications(false);
  desktop.refuseCapturingOwnWindows(true);
  perform(click());
  perform(press(vk::J, kCtrl));
  EXPECT_TRUE(field->isRecording) << "the program's own presses are not seen";
  perform(pressElsewhere(vk::J, kCtrl));
  EXPECT_EQ(reports, (std::vector<Reported>{{40, 0x1000}, {uint32_t(vk::J), 0x1000}}));
}

TEST_F(ShortcutRecorder, StoppingAnIdleRecorderOnlyShowsTheStoredShortcut) {
  // Changed behind the field's back. stopRecording() reads the stored shortcut again even when
  // nothing is being recorded, and the modifiers, which are not stored, remain Control.
  desktop.setStoredInteger("hotKeyCode", vk::K);
  field->stopRecording();
  EXPECT_EQ(field->model().text, "Ctrl+K");
  EXPECT_FALSE(field->model().recording);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ShortcutRecorder, ARecorderLetGoWhileRecordingEndsTheCapture) {
  perform(click());
  field.reset();
  EXPECT_FALSE(desktop.keyCaptureActive());
  perform(press(vk::K, kCtrl));  // the sanitizer run checks nothing reaches the old one
  EXPECT_TRUE(reports.empty());
}

}  // namespace
