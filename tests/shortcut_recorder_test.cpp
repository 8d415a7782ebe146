// The shortcut recorder in a window of its own on the simulated desktop: clicks and key presses
// reach it as they would on screen, through the application's routing and the key monitors.
#include <gtest/gtest.h>

#include <vector>

#include "platform/application.h"
#include "platform/carbon_events.h"
#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "platform/window.h"
#include "prefs/shortcut_field.h"
#include "shortcut/hotkey_manager.h"

namespace {

constexpr pid_t kOther = 100;

struct Reported {
  uint32_t keyCode;
  uint32_t modifiers;
  friend bool operator==(const Reported&, const Reported&) = default;
};

void PrintTo(const Reported& r, std::ostream* os) {
  *os << "(" << r.keyCode << ", 0x" << std::hex << r.modifiers << std::dec << ")";
}

// One thing the user does: click the recorder, press a key in this program, or press a key while
// another application is in front.
struct Step {
  enum Kind { Click, Press, PressElsewhere } kind;
  uint16_t keyCode = 0;
  uint32_t modifiers = 0;
};

Step click() {
  return {Step::Click};
}
Step press(uint16_t keyCode, uint32_t modifiers = 0) {
  return {Step::Press, keyCode, modifiers};
}
Step pressElsewhere(uint16_t keyCode, uint32_t modifiers = 0) {
  return {Step::PressElsewhere, keyCode, modifiers};
}

struct Row {
  const char* name;
  std::vector<Step> steps;
  bool capsLock;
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
    HotkeyManager::shared().register_(vk::W, controlKey);
    window = std::make_shared<NSWindow>(NSMakeRect(0, 0, 400, 180), 3, 2, false);
    field = std::make_shared<ShortcutField>(NSMakeRect(160, 120, 200, 30));
    field->shortcutChanged = [this](uint32_t k, uint32_t m) { reports.push_back({k, m}); };
    window->contentView()->addSubview(field);
    window->makeKeyAndOrderFront(nullptr);
    NSApp().activateIgnoringOtherApps(true);
    desktop.pump();
  }
  void TearDown() override {
    field->stopRecording();
    window->close();
  }

  void perform(const Step& step) {
    switch (step.kind) {
      case Step::Click:
        desktop.click(*field);
        break;
      case Step::Press:
        desktop.pressKey(step.keyCode, step.modifiers);
        break;
      case Step::PressElsewhere:
        desktop.activate(kOther);
        desktop.pressKey(step.keyCode, step.modifiers);
        break;
    }
    desktop.pump();
  }

  bool showsRecordingLook() const {
    const NSColor selected = NSColor::selectedControlColor();
    return field->background->fillColor() == selected.colorWithAlphaComponent(0.15) &&
           field->background->borderColor() == selected;
  }
  bool showsIdleLook() const {
    return field->background->fillColor() == NSColor::controlBackgroundColor() &&
           field->background->borderColor() == NSColor::separatorColor();
  }

  sim::Desktop desktop;
  std::shared_ptr<NSWindow> window;
  std::shared_ptr<ShortcutField> field;
  std::vector<Reported> reports;
};

class ShortcutRecorderStates : public ShortcutRecorder,
                               public ::testing::WithParamInterface<Row> {};

TEST_P(ShortcutRecorderStates, AnswerTheUsersSteps) {
  const Row& row = GetParam();
  desktop.setCapsLock(row.capsLock);
  for (const Step& step : row.steps)
    perform(step);
  EXPECT_EQ(field->label->stringValue(), row.label);
  EXPECT_EQ(field->isRecording, row.recording);
  EXPECT_EQ(reports, row.reports);
  EXPECT_TRUE(row.recording ? showsRecordingLook() : showsIdleLook());
  EXPECT_EQ(desktop.globalMonitoringActive(), row.recording) << "monitors only while recording";
  EXPECT_FALSE(desktop.storedValue("hotKeyCode")) << "the recorder itself stores nothing";
}

const uint32_t kCtrlShift = controlKey | shiftKey;

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutRecorderStates,
    ::testing::Values(
        Row{"AClickStartsARecording", {click()}, false, "Press shortcut...", true, {}},
        Row{"APressBeforeAnyClickIsNotSeen",
            {press(vk::K, kCtrlShift)},
            false,
            "Ctrl+W",
            false,
            {}},
        Row{"EscapeCancels", {click(), press(vk::Escape)}, false, "Ctrl+W", false, {}},
        Row{"EscapeWithCommandCancels",
            {click(), press(vk::Escape, cmdKey)},
            false,
            "Ctrl+W",
            false,
            {}},
        Row{"ASecondClickCancels", {click(), click()}, false, "Ctrl+W", false, {}},
        Row{"ShiftAAsksForAModifier",
            {click(), press(vk::A, shiftKey)},
            false,
            "Need Cmd, Ctrl, or Opt",
            true,
            {}},
        Row{"ReturnIsTakenAsAPressWithoutModifier",
            {click(), press(vk::Return)},
            false,
            "Need Cmd, Ctrl, or Opt",
            true,
            {}},
        Row{"AfterARefusedPressTheNextIsRecorded",
            {click(), press(vk::A), press(vk::K, kCtrlShift)},
            false,
            "Ctrl+Shift+K",
            false,
            {{40, 0x1200}}},
        Row{"ControlShiftKKeepsShift",
            {click(), press(vk::K, kCtrlShift)},
            false,
            "Ctrl+Shift+K",
            false,
            {{40, 0x1200}}},
        Row{"CommandF5IgnoresTheFunctionAndCapsLockFlags",
            {click(), press(vk::F5, cmdKey)},
            true,
            "Cmd+F5",
            false,
            {{96, 0x100}}},
        Row{"APressInAnotherApplicationIsRecorded",
            {click(), pressElsewhere(vk::J, cmdKey | optionKey)},
            false,
            "Opt+Cmd+J",
            false,
            {{uint32_t(vk::J), 0x900}}},
        Row{"APlainPressInAnotherApplicationAsksForAModifier",
            {click(), pressElsewhere(vk::A)},
            false,
            "Need Cmd, Ctrl, or Opt",
            true,
            {}},
        Row{"ARecordingTakesOnePressOnly",
            {click(), press(vk::K, kCtrlShift), press(vk::J, cmdKey)},
            false,
            "Ctrl+Shift+K",
            false,
            {{40, 0x1200}}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(ShortcutRecorder, IsIdleAndShowsTheStoredShortcutWhenMade) {
  EXPECT_FALSE(field->isRecording);
  EXPECT_EQ(field->label->stringValue(), "Ctrl+W");
  EXPECT_TRUE(showsIdleLook());
  EXPECT_TRUE(field->wantsLayer());
  const NSBox& box = *field->background;
  EXPECT_EQ(box.frame(), NSMakeRect(0, 0, 200, 30));
  EXPECT_EQ(box.autoresizingMask(), 18u);
  EXPECT_EQ(box.boxType(), NSBoxCustom);
  EXPECT_EQ(box.borderWidth(), 1.0);
  EXPECT_EQ(box.cornerRadius(), 6.0);
  const NSTextField& label = *field->label;
  EXPECT_EQ(label.frame(), NSMakeRect(8, 6, 184, 18));
  EXPECT_EQ(label.autoresizingMask(), 18u);
  EXPECT_EQ(label.alignment(), NSTextAlignmentCenter);
  EXPECT_EQ(label.font(), NSFont::systemFontOfSize(13));
  ASSERT_EQ(field->subviews().size(), 2u);
  EXPECT_EQ(field->subviews()[1].get(), &label) << "the label lies above the box";
  EXPECT_TRUE(field->acceptsFirstResponder());
}

TEST_F(ShortcutRecorder, AClickTakesTheKeyboardFocus) {
  perform(click());
  EXPECT_EQ(window->firstResponder(), field.get());
}

TEST_F(ShortcutRecorder, ShowsTheRecordedShortcutAlsoWithoutACallback) {
  field->shortcutChanged = nullptr;
  perform(click());
  perform(press(vk::K, controlKey));
  EXPECT_EQ(field->label->stringValue(), "Ctrl+K");
  field->stopRecording();
  EXPECT_EQ(field->label->stringValue(), "Ctrl+W") << "idle, it shows the stored one again";
}

TEST_F(ShortcutRecorder, RecordsWithTheMonitorThatExistsWhenTheOtherIsRefused) {
  desktop.refuseGlobalMonitoring(true);
  perform(click());
  perform(pressElsewhere(vk::K, controlKey));
  EXPECT_TRUE(field->isRecording) << "other applications' presses are not seen";
  perform(click());  // back in this program: the click cancels
  perform(click());
  perform(press(vk::K, controlKey));
  EXPECT_EQ(reports, (std::vector<Reported>{{40, 0x1000}}));

  desktop.refuseGlobalMonitoring(false);
  desktop.refuseLocalMonitors(true);
  perform(click());
  perform(pressElsewhere(vk::J, controlKey));
  EXPECT_EQ(reports, (std::vector<Reported>{{40, 0x1000}, {uint32_t(vk::J), 0x1000}}));
}

TEST_F(ShortcutRecorder, StoppingAnIdleRecorderOnlyShowsTheStoredShortcut) {
  desktop.setStoredValue("hotKeyCode", Value::integer(vk::K));
  field->stopRecording();
  EXPECT_EQ(field->label->stringValue(), "Ctrl+K");
  EXPECT_TRUE(showsIdleLook());
  EXPECT_TRUE(reports.empty());
}

TEST(RecorderFromArchive, IsNotSupported) {
  NSCoder coder;
  EXPECT_FALSE(ShortcutField::initWithCoder(coder));
}

}  // namespace
