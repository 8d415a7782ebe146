// The switch the hot keys' thread sends from the key event itself, on a private desktop: what it
// is prepared for, when a press is handed to the shortcut's handler instead, and the hot keys'
// own connection lost and made again.

#include <algorithm>
#include <vector>

#include "platform/virtual_key_codes.h"
#include "platform/x11/desktop_state.h"
#include "tests/e2e/backend_fixture.h"

namespace {

using e2e::BackendOnPrivateDesktop;
using x11::NextSwitch;

class PreparedSwitch : public BackendOnPrivateDesktop {
 protected:
  void SetUp() override {
    BackendOnPrivateDesktop::SetUp();
    if (HasFatalFailure())
      return;
    a = desktop.startXlogo();
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
    x11Desktop.observeActivations([this](const platform::Activation& activation) {
      events.push_back("activation of " + std::to_string(activation.window));
    });
    platform::HotKeyCallbacks callbacks;
    callbacks.pressed = [this] { events.push_back("pressed"); };
    callbacks.changed = [this](const platform::HotKeyRegistration& now) { changes.push_back(now); };
    registration = x11Desktop.registerHotKey({vk::W, platform::kCtrl}, std::move(callbacks));
    ASSERT_TRUE(registration.held);
  }

  x11::DesktopState& state() { return x11Desktop.state(); }

  // Aims the next switch and waits until its epoch is prepared; what it was prepared for.
  std::optional<xcb_window_t> aim(const std::optional<NextSwitch>& next) {
    // The reads the events handled so far called for come first.
    state().model.windows();
    state().preparedSwitch.aim(next);
    std::optional<xcb_window_t> prepared;
    eventually([&] { return (prepared = state().preparedSwitch.prepared()).has_value(); });
    return prepared;
  }

  // Activates `window` and waits until the program has heard of it and prepared anew.
  bool activate(xcb_window_t window) {
    return desktop.activate(window) && handledEventsSoFar() &&
           eventually([&] { return state().preparedSwitch.prepared().has_value(); });
  }

  bool pressShortcut() { return desktop.run({"xdotool", "key", "ctrl+w"}) == 0; }

  // Every press the thread read so far has been handed on and handled.
  void pressesHandled() {
    bool done = false;
    state().pressReader.afterPressesSoFar([&] { done = true; });
    ASSERT_TRUE(eventually([&] { return done; }));
  }

  e2e::SampleClient a, b;
  std::vector<std::string> events;
  std::vector<platform::HotKeyRegistration> changes;
  platform::HotKeyRegistration registration;
};

TEST_F(PreparedSwitch, APressSwitchesFromTheKeyEventAndCallsNoHandler) {
  struct Row {
    const char* what;
    bool window;  // the window itself, or its process's first window
  };
  for (const Row& row : {Row{"the window", true}, Row{"the process's first window", false}}) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(activate(a.window));
    ASSERT_TRUE(activate(b.window));
    const NextSwitch next{a.pid, row.window ? a.window : xcb_window_t{XCB_WINDOW_NONE}};
    ASSERT_EQ(aim(next), a.window);
    events.clear();
    ASSERT_TRUE(pressShortcut());
    ASSERT_TRUE(desktop.waitForActive(a.window));
    pressesHandled();
    // The activation the switch made is read from the event loop too.
    ASSERT_TRUE(handledEventsSoFar());
    state().model.windows();
    EXPECT_EQ(events, std::vector<std::string>{"activation of " + std::to_string(a.window)});
  }
}

TEST_F(PreparedSwitch, WhatTakesMoreThanTheActivationIsLeftToTheHandler) {
  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  EXPECT_EQ(aim(std::nullopt), xcb_window_t{XCB_WINDOW_NONE}) << "nothing tracked";
  EXPECT_EQ(aim(NextSwitch{a.pid, 0x7ffffff}), a.window)
      << "a window that is gone: its process's first window";
  state().preparedSwitch.suspend(true);
  EXPECT_EQ(aim(NextSwitch{a.pid, a.window}), xcb_window_t{XCB_WINDOW_NONE})
      << "the recorder recording";
  state().preparedSwitch.suspend(false);
  EXPECT_EQ(aim(NextSwitch{a.pid, a.window}), a.window);
  ASSERT_TRUE(desktop.moveToWorkspace(a.window, 1));
  ASSERT_TRUE(handledEventsSoFar());
  EXPECT_EQ(aim(NextSwitch{a.pid, a.window}), xcb_window_t{XCB_WINDOW_NONE})
      << "a window on another workspace";
  // Whatever is not prepared is the handler's, which switches as ever.
  events.clear();
  ASSERT_TRUE(pressShortcut());
  ASSERT_TRUE(eventually([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"pressed"});
}

// The active window changes while the program is busy (its event loop does not run): the press
// that follows is the handler's, once the program has heard of the change.
TEST_F(PreparedSwitch, AnActivationNotHandledYetLeavesThePressToTheHandlerAfterIt) {
  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  ASSERT_EQ(aim(NextSwitch{a.pid, a.window}), a.window);
  ASSERT_TRUE(desktop.activate(a.window));
  events.clear();
  ASSERT_TRUE(pressShortcut());
  pressesHandled();
  EXPECT_EQ(events,
            (std::vector<std::string>{"activation of " + std::to_string(a.window), "pressed"}));
}

// Any client may send the reader's marker window messages, and set its properties.
TEST_F(PreparedSwitch, AnotherClientsMessagesAndMarkersStopNothing) {
  e2e::XProbe& probe = desktop.probe();
  const xcb_window_t marker = state().pressReader.markerWindow();
  const xcb_atom_t epoch = probe.atom("_PENDULUMWARE_SWITCH_EPOCH");
  for (uint32_t what : {1u, 2u, 3u}) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = marker;
    message.type = epoch;
    message.data.data32[0] = what;
    xcb_send_event(probe.connection(), 0, marker, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
  }
  const uint32_t value = 99;
  xcb_change_property(probe.connection(), XCB_PROP_MODE_REPLACE, marker, epoch, XCB_ATOM_CARDINAL,
                      32, 1, &value);
  probe.sync();
  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  ASSERT_EQ(aim(NextSwitch{a.pid, a.window}), a.window);
  events.clear();
  ASSERT_TRUE(pressShortcut());
  ASSERT_TRUE(desktop.waitForActive(a.window));
  pressesHandled();
  EXPECT_EQ(std::count(events.begin(), events.end(), "pressed"), 0);
}

// Any client may destroy any other's window: the reader's marker gone, a press takes the handler's
// road, and what waits for the reader's thread waits no more.
TEST_F(PreparedSwitch, TheMarkerWindowDestroyedLeavesEveryPressToTheHandler) {
  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  ASSERT_EQ(aim(NextSwitch{a.pid, a.window}), a.window);
  desktop.probe().destroyWindow(state().pressReader.markerWindow());
  ASSERT_TRUE(handledEventsSoFar());
  pressesHandled();
  EXPECT_FALSE(state().preparedSwitch.prepared().has_value());
  events.clear();
  ASSERT_TRUE(pressShortcut());
  ASSERT_TRUE(eventually([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"pressed"});
}

// Any client may have the server close any other's connection.
TEST_F(PreparedSwitch, TheHotKeysConnectionClosedIsToldAndTheShortcutTakenAgain) {
  const xcb_window_t marker = state().pressReader.markerWindow();
  ASSERT_NE(marker, xcb_window_t{XCB_WINDOW_NONE});
  xcb_kill_client(desktop.probe().connection(), marker);
  desktop.probe().sync();
  ASSERT_TRUE(eventually([&] { return changes.size() >= 2; }));
  EXPECT_FALSE(changes[0].held);
  EXPECT_EQ(changes[0].problem, platform::HotKeyProblem::Unavailable);
  EXPECT_TRUE(changes[1].held);
  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  ASSERT_EQ(aim(NextSwitch{a.pid, a.window}), a.window);
  ASSERT_TRUE(pressShortcut());
  EXPECT_TRUE(desktop.waitForActive(a.window));
}

}  // namespace
