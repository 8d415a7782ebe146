// The recorder's key capture as it reads the X events: each press reaches it once, in the
// program's numbering with the modifiers XKB reports, and nothing else in the program acts on it.

#include <gtest/gtest.h>

#include <xcb/xinput.h>
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/modifier_masks.h"
#include "platform/x11/ui/key_capture.h"
#include "platform/x11/ui/key_capture_filter.h"
#include "tests/ui/ui_test_support.h"

namespace {

using platform::KeyEvent;
using x11::ui::KeyCaptureFilter;

constexpr uint8_t kXiOpcode = 131;
constexpr uint8_t kXkbEventBase = 85;
constexpr xcb_window_t kRoot = 0x100, kOwnWindow = 0x2000005;
// X key codes (evdev + 8) and the program's key codes of the keys pressed.
constexpr xcb_keycode_t kXK = 45, kXW = 25, kXReturn = 36, kXControlL = 37, kXUnknown = 8;
constexpr uint16_t kK = 40, kW = 13, kReturn = 36;

// A captured press as its key code and flags.
using Press = std::pair<uint16_t, platform::Modifiers>;

class KeyCapture : public ::testing::Test {
 protected:
  void begin(bool rawPresses = true, uint16_t modifiers = 0) {
    filter.begin({kXiOpcode, kXkbEventBase, rawPresses, modifiers}, [this](const KeyEvent& event) {
      captured.emplace_back(event.keyCode, event.modifiers);
      if (onCapture)
        onCapture();
    });
  }
  // What the filter makes of the event: true when nothing else may see it.
  template <class Event>
  bool feed(Event event) {
    qintptr result = 0;
    return filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, &result);
  }
  bool raw(xcb_keycode_t keycode, xcb_timestamp_t time, uint32_t flags = 0) {
    xcb_input_raw_key_press_event_t event{};
    event.response_type = XCB_GE_GENERIC;
    event.extension = kXiOpcode;
    event.event_type = XCB_INPUT_RAW_KEY_PRESS;
    event.detail = keycode;
    event.time = time;
    event.flags = flags;
    return feed(event);
  }
  bool core(xcb_window_t window, xcb_keycode_t keycode, xcb_timestamp_t time, uint16_t state = 0) {
    xcb_key_press_event_t event{};
    event.response_type = XCB_KEY_PRESS;
    event.event = window;
    event.root = kRoot;
    event.detail = keycode;
    event.time = time;
    event.state = state;
    return feed(event);
  }
  void modifiersNow(uint8_t mods) {
    xcb_xkb_state_notify_event_t event{};
    event.response_type = kXkbEventBase;
    event.xkbType = XCB_XKB_STATE_NOTIFY;
    event.mods = mods;
    EXPECT_FALSE(feed(event));
  }

  KeyCaptureFilter filter;
  std::vector<Press> captured;
  std::function<void()> onCapture;
};

TEST(KeyEvents, XModifierStatesBecomeTheModifiersHeld) {
  struct Row {
    uint16_t state;
    platform::Modifiers flags;
  };
  const Row rows[] = {
      {XCB_MOD_MASK_CONTROL, platform::kCtrl},
      {XCB_MOD_MASK_1, platform::kAlt},
      {XCB_MOD_MASK_4, platform::kSuper},
      {XCB_MOD_MASK_SHIFT, platform::kShift},
      // Caps Lock and Num Lock (Mod2) are no modifiers.
      {XCB_MOD_MASK_LOCK, {}},
      {XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, platform::kCtrl | platform::kShift},
      {XCB_MOD_MASK_2, {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(x11::modifiersOfXState(row.state), row.flags) << row.state;
}

TEST_F(KeyCapture, ARawPressReachesTheCaptureOnceWithTheModifiersHeld) {
  begin();
  modifiersNow(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
  EXPECT_FALSE(raw(kXK, 1000));
  // Delivered from the event loop, not inside Qt's reading of the event.
  EXPECT_TRUE(captured.empty());
  // Its core press in the program's window goes nowhere else.
  EXPECT_TRUE(core(kOwnWindow, kXK, 1000, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
  ui_test::settle();
  const Press expected{kK, platform::kCtrl | platform::kShift};
  EXPECT_EQ(captured, std::vector<Press>{expected});
}

TEST_F(KeyCapture, ReturnAndEveryOtherPressInTheProgramsWindowsGoToTheCaptureAlone) {
  begin();
  EXPECT_FALSE(raw(kXReturn, 1000));
  EXPECT_TRUE(core(kOwnWindow, kXReturn, 1000));
  // A press its raw report did not announce (a modifier, or one sent by another client).
  EXPECT_TRUE(core(kOwnWindow, kXControlL, 1010));
  EXPECT_TRUE(core(kOwnWindow, kXK, 1020));
  ui_test::settle();
  EXPECT_EQ(captured, std::vector<Press>{(Press{kReturn, {}})});
}

// Recording the shortcut in use: the hot-key grab sees the press too, after the raw report has
// ended the capture. The grab's press is the capture's; the next one switches again.
TEST_F(KeyCapture, TheHotKeyPressTheCaptureTookDoesNotSwitchEvenAfterItEnds) {
  begin(true, XCB_MOD_MASK_CONTROL);
  onCapture = [this] { filter.end(); };
  EXPECT_FALSE(raw(kXW, 2000));
  ui_test::settle();
  EXPECT_EQ(captured, std::vector<Press>{(Press{kW, platform::kCtrl})});
  EXPECT_FALSE(filter.capturing());
  EXPECT_TRUE(core(kRoot, kXW, 2000, XCB_MOD_MASK_CONTROL));
  EXPECT_FALSE(core(kRoot, kXW, 2500, XCB_MOD_MASK_CONTROL));
  EXPECT_FALSE(core(kOwnWindow, kXReturn, 2600));
}

TEST_F(KeyCapture, RepeatsModifierKeysAloneAndUnknownKeysAreNoPresses) {
  begin();
  modifiersNow(XCB_MOD_MASK_CONTROL);
  raw(kXK, 1000, XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT);
  raw(kXControlL, 1010);
  raw(kXUnknown, 1020);
  ui_test::settle();
  EXPECT_TRUE(captured.empty());
}

TEST_F(KeyCapture, WithoutRawPressesTheCorePressesAreCaptured) {
  begin(false);
  EXPECT_TRUE(core(kOwnWindow, kXK, 1000, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(core(kRoot, kXW, 1010, XCB_MOD_MASK_4));
  ui_test::settle();
  EXPECT_EQ(captured, (std::vector<Press>{{kK, platform::kCtrl}, {kW, platform::kSuper}}));
}

TEST_F(KeyCapture, APressStillQueuedWhenTheCaptureEndsIsDropped) {
  begin();
  raw(kXK, 1000);
  filter.end();
  ui_test::settle();
  EXPECT_TRUE(captured.empty());
  // Nor does one queued before a new capture reach the new one.
  begin();
  raw(kXK, 1100);
  begin();
  ui_test::settle();
  EXPECT_TRUE(captured.empty());
  // Once ended, presses go where they always go.
  filter.end();
  EXPECT_FALSE(raw(kXK, 1200));
  EXPECT_FALSE(core(kOwnWindow, kXK, 1300));
  ui_test::settle();
  EXPECT_TRUE(captured.empty());
}

TEST(KeyCaptureOnThisDisplay, WithoutAnXServerNoPressCanArrive) {
  const x11::XConnection none = x11::XConnection::ofApplication();
  x11::ServerWrites writes(none);
  x11::ui::KeyCapture capture(none, writes);
  const platform::KeyCaptureScope scope = capture.start([](const KeyEvent&) {});
  EXPECT_FALSE(scope.ownWindows);
  EXPECT_FALSE(scope.otherApplications);
  capture.stop();
}

}  // namespace
