// The preferences window, opened from the status-bar menu of the running program: its contents,
// its single instance, the ways it closes, and what a recording in it changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/carbon_events.h"
#include "platform/text_field.h"
#include "platform/virtual_key_codes.h"
#include "tests/program_on_desktop.h"

namespace {

class PrefsWindow : public ProgramOnDesktop {
 protected:
  // Clicks the recorder and presses the combination.
  void record(uint16_t keyCode, uint32_t modifiers) {
    click(recorder());
    press(keyCode, modifiers);
  }
  std::vector<std::pair<uint32_t, uint32_t>> hotKeys() const {
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    for (const sim::HotKey& key : desktop.registeredHotKeys())
      keys.emplace_back(key.keyCode, key.modifiers);
    return keys;
  }
  std::optional<int64_t> stored(const char* key) const {
    auto value = desktop.storedValue(key);
    return value ? value->asInteger() : std::nullopt;
  }
};

using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(PrefsWindow, HoldsTheRecorderItsExplanationTheCheckboxAndDone) {
  start();
  openPrefs();
  auto window = prefsWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->contentRect().size, (NSSize{400, 180}));
  EXPECT_EQ(window->styleMask(), NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
  EXPECT_EQ(window->backingType(), NSBackingStoreBuffered);
  EXPECT_TRUE(window->isKeyWindow());

  const auto& views = content().subviews();
  ASSERT_EQ(views.size(), 5u);
  auto* caption = dynamic_cast<NSTextField*>(views[0].get());
  auto* field = dynamic_cast<ShortcutField*>(views[1].get());
  auto* explanation = dynamic_cast<NSTextField*>(views[2].get());
  auto* box = dynamic_cast<NSButton*>(views[3].get());
  auto* done = dynamic_cast<NSButton*>(views[4].get());
  ASSERT_TRUE(caption && field && explanation && box && done);

  EXPECT_EQ(caption->stringValue(), "Toggle Shortcut:");
  EXPECT_EQ(caption->frame(), NSMakeRect(24, 124, 130, 22));
  EXPECT_FALSE(caption->font()) << "the default label font";
  EXPECT_EQ(caption->textColor(), NSColor::labelColor());

  EXPECT_EQ(field->frame(), NSMakeRect(160, 120, 200, 30));
  EXPECT_EQ(field->label->stringValue(), "Ctrl+W");

  EXPECT_EQ(explanation->stringValue(),
            "Click the field and press your shortcut. Must include Cmd, Ctrl, or Opt. Press Esc "
            "to cancel.");
  EXPECT_EQ(explanation->frame(), NSMakeRect(24, 80, 360, 36));
  EXPECT_EQ(explanation->font(), NSFont::systemFontOfSize(11));
  EXPECT_EQ(explanation->textColor(), NSColor::secondaryLabelColor());
  EXPECT_EQ(explanation->lineBreakMode(), NSLineBreakByWordWrapping);
  EXPECT_EQ(explanation->maximumNumberOfLines(), 2);

  EXPECT_EQ(box->kind(), NSButton::Kind::Checkbox);
  EXPECT_EQ(box->title(), "Start Pendulumware at login");
  EXPECT_EQ(box->frame(), NSMakeRect(24, 48, 300, 22));
  EXPECT_EQ(box->action(), "toggleLogin:");
  EXPECT_EQ(box->state(), NSControlStateValueOff);

  EXPECT_EQ(done->kind(), NSButton::Kind::Push);
  EXPECT_EQ(done->frame(), NSMakeRect(300, 12, 80, 28));
  EXPECT_EQ(done->bezelStyle(), NSBezelStyleRounded);
  EXPECT_EQ(done->keyEquivalent(), "\r");
  EXPECT_EQ(done->action(), "closeWindow");
  EXPECT_EQ(done->target().lock(), box->target().lock()) << "both report to the controller";
  EXPECT_TRUE(done->target().lock());
}

TEST_F(PrefsWindow, TwoChoicesGiveOneWindowBroughtToTheFront) {
  start();
  openPrefs();
  const auto first = prefsWindow();
  ASSERT_TRUE(first);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  desktop.activate(kAlpha);
  desktop.pump();

  openPrefs();
  EXPECT_EQ(desktop.programWindows(), std::vector<std::shared_ptr<NSWindow>>{first});
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  const auto number = desktop.windowNumberOf(*first);
  ASSERT_TRUE(number) << "the window is in the desktop's window list";
  EXPECT_EQ(desktop.windowOrder().front(), *number);
}

TEST_F(PrefsWindow, ARecordingGoesOnWhenTheWindowIsOpenedAgain) {
  start();
  openPrefs();
  click(recorder());
  openPrefs();
  EXPECT_TRUE(recorder().isRecording);
  press(vk::K, controlKey);
  EXPECT_EQ(stored("hotKeyCode"), vk::K);
}

TEST_F(PrefsWindow, IsSwitchedToLikeAnyOtherWindow) {
  start();
  openPrefs();
  const CGWindowID prefs = *desktop.windowNumberOf(*prefsWindow());
  desktop.activate(kAlpha);
  desktop.pump();
  press(vk::W, controlKey);
  EXPECT_EQ(desktop.raisedWindows(), std::vector<CGWindowID>{prefs});
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
}

// The three ways to close the window, which all end the same way.
enum class Closer { CloseButton, Done, Return };
const char* const kCloserNames[] = {"CloseButton", "Done", "Return"};
void PrintTo(Closer closer, std::ostream* os) {
  *os << kCloserNames[int(closer)];
}

class PrefsWindowClosing : public PrefsWindow, public ::testing::WithParamInterface<Closer> {
 protected:
  void close() {
    switch (GetParam()) {
      case Closer::CloseButton:
        desktop.pressCloseButton(prefsWindow());
        desktop.pump();
        break;
      case Closer::Done:
        click(done());
        break;
      case Closer::Return:
        press(vk::Return, 0);
        break;
    }
  }
};

TEST_P(PrefsWindowClosing, ReleasesEverythingAndTheNextChoiceBuildsAnew) {
  start();
  openPrefs();
  std::weak_ptr<NSWindow> first = prefsWindow();
  const NSRect placed = first.lock()->contentRect();
  const CGWindowID number = *desktop.windowNumberOf(*first.lock());

  close();
  EXPECT_TRUE(first.expired()) << "the controller, its window and controls are released";
  EXPECT_TRUE(desktop.programWindows().empty());
  const std::vector<CGWindowID> order = desktop.windowOrder();
  EXPECT_EQ(std::count(order.begin(), order.end(), number), 0) << "it left the window list";
  EXPECT_FALSE(desktop.terminated()) << "the program stays in the menu bar";
  EXPECT_EQ(desktop.statusItems().size(), 1u);

  // What the new window shows is read when it is built.
  desktop.setLoginItemStatus(SMAppServiceStatusEnabled);
  desktop.setStoredValue("hotKeyCode", Value::integer(vk::K));
  openPrefs();
  ASSERT_TRUE(prefsWindow());
  EXPECT_EQ(prefsWindow()->contentRect(), placed) << "centred again";
  EXPECT_EQ(placed.origin, (NSPoint{520, (875.0 - 180) * 2 / 3}));
  EXPECT_EQ(checkbox().state(), NSControlStateValueOn);
  EXPECT_EQ(recorder().label->stringValue(), "Ctrl+K");
}

std::string closerName(const ::testing::TestParamInfo<Closer>& info) {
  return kCloserNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachWay, PrefsWindowClosing,
                         ::testing::Values(Closer::CloseButton, Closer::Done, Closer::Return),
                         closerName);

TEST_F(PrefsWindow, ReturnClosesOnlyWhileNotRecording) {
  start();
  openPrefs();
  click(recorder());
  press(vk::Return, 0);
  ASSERT_TRUE(prefsWindow()) << "the recorder takes Return";
  EXPECT_EQ(recorder().label->stringValue(), "Need Cmd, Ctrl, or Opt");
  press(vk::Escape, 0);
  EXPECT_FALSE(recorder().isRecording);
  press(vk::Return, 0);
  EXPECT_FALSE(prefsWindow());
}

TEST_F(PrefsWindow, ClosingWhileRecordingKeepsTheShortcut) {
  start();
  openPrefs();
  click(recorder());
  ASSERT_TRUE(desktop.globalMonitoringActive());
  const size_t attempts = desktop.hotKeyAttempts().size();

  desktop.pressCloseButton(prefsWindow());
  desktop.pump();
  EXPECT_FALSE(prefsWindow());
  EXPECT_FALSE(desktop.globalMonitoringActive()) << "the recording ended with the window";
  press(vk::K, controlKey);  // would have been recorded
  EXPECT_FALSE(stored("hotKeyCode"));
  EXPECT_FALSE(stored("hotKeyModifiers"));
  EXPECT_EQ(hotKeys(), (Pairs{{vk::W, 0x1000}}));
  EXPECT_EQ(desktop.hotKeyAttempts().size(), attempts);
}

TEST_F(PrefsWindow, ARecordedShortcutIsStoredAndRegisteredAtOnce) {
  start();
  openPrefs();
  record(vk::K, controlKey | shiftKey);
  EXPECT_EQ(recorder().label->stringValue(), "Ctrl+Shift+K");
  EXPECT_EQ(stored("hotKeyCode"), 40);
  EXPECT_EQ(stored("hotKeyModifiers"), 0x1200);
  EXPECT_EQ(hotKeys(), (Pairs{{40, 0x1200}})) << "the new hot key replaced the old one";
  click(done());
  EXPECT_EQ(stored("hotKeyCode"), 40) << "closing undoes nothing";
  EXPECT_EQ(hotKeys(), (Pairs{{40, 0x1200}}));
}

TEST_F(PrefsWindow, ARefusedShortcutIsShownUnavailableUntilOneIsAccepted) {
  desktop.holdCombinationElsewhere(vk::K, controlKey | shiftKey);
  start();
  openPrefs();
  record(vk::K, controlKey | shiftKey);
  EXPECT_EQ(recorder().label->stringValue(), "Ctrl+Shift+K (unavailable)");
  EXPECT_EQ(stored("hotKeyCode"), 40) << "stored all the same";
  EXPECT_TRUE(hotKeys().empty());

  click(done());
  openPrefs();
  EXPECT_EQ(recorder().label->stringValue(), "Ctrl+Shift+K (unavailable)");

  record(vk::J, cmdKey);
  EXPECT_EQ(recorder().label->stringValue(), "Cmd+J");
  EXPECT_EQ(hotKeys(), (Pairs{{vk::J, 0x100}}));
}

TEST_F(PrefsWindow, AShortcutRefusedAtLaunchIsShownUnavailable) {
  desktop.holdCombinationElsewhere(vk::W, controlKey);
  start();
  openPrefs();
  EXPECT_EQ(recorder().label->stringValue(), "Ctrl+W (unavailable)");
}

TEST_F(PrefsWindow, ClosingReleasesTheControllerOnlyAfterItsCallback) {
  // A recording ended by the close: the window's close, the controller's callback and the
  // recorder's monitors all unwind while the last owner lets go; the sanitizer run checks it.
  start();
  openPrefs();
  click(recorder());
  std::weak_ptr<NSObject> field = recorder().shared_from_this();
  press(vk::Return, 0);
  click(done());
  EXPECT_TRUE(field.expired());
  openPrefs();
  record(vk::J, cmdKey);
  press(vk::Return, 0);
  EXPECT_FALSE(prefsWindow());
  EXPECT_EQ(hotKeys(), (Pairs{{vk::J, 0x100}}));
}

}  // namespace
