// The simulated desktop keeps the port's contracts where the program relies on them: it is
// driven here through platform::Desktop, as the program drives it.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"

namespace {

using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

// Records what the preferences window reports.
struct Events : platform::PrefsWindowEvents {
  std::vector<std::string> calls;
  std::function<void()> onClose;
  void recorderClicked() override { calls.push_back("recorder"); }
  void loginCheckboxClicked(bool checked) override {
    calls.push_back(checked ? "checked" : "unchecked");
  }
  void switchWindowsCheckboxClicked(bool checked) override {
    calls.push_back(checked ? "windows" : "applications");
  }
  void doneClicked() override { calls.push_back("done"); }
  void windowWillClose() override {
    calls.push_back("close");
    if (onClose)
      onClose();
  }
};

// The smallest model the tests need. Done is made the default button so that Return has something
// to press.
platform::PrefsWindowModel prefsModel() {
  platform::PrefsWindowModel model;
  model.contentWidth = 400;
  model.contentHeight = 180;
  model.done.isDefault = true;
  return model;
}

TEST(SimulatedDesktop, ReportsAnActivationWhenTheActiveWindowChanges) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  using Report = std::pair<platform::ProcessId, platform::WindowNumber>;
  std::vector<Report> reports;
  port.observeActivations(
      [&](const platform::Activation& a) { reports.emplace_back(a.pid, a.window); });
  desktop.launchApplication(100, "Alpha");
  desktop.launchApplication(200, "Beta");
  EXPECT_TRUE(desktop.activate(100));
  EXPECT_TRUE(port.activateApplication(100));
  EXPECT_FALSE(port.activateApplication(300)) << "no such application";
  port.showAlert({"Pendulumware", "text", {}}, nullptr);  // the program's own alert is not reported
  EXPECT_TRUE(port.activateApplication(200));
  const platform::WindowNumber b1 = desktop.openWindow(200), b2 = desktop.openWindow(200);
  EXPECT_TRUE(desktop.clickWindow(b1));
  EXPECT_TRUE(port.activateWindow(b2)) << "another window of the same application";
  EXPECT_TRUE(port.activateWindow(b2));
  EXPECT_FALSE(port.activateWindow(999)) << "no such window";
  desktop.pump();
  EXPECT_EQ(reports, (std::vector<Report>{{100, 0}, {200, 0}, {200, b1}, {200, b2}}));
  EXPECT_EQ(desktop.activatedWindows(), (std::vector<platform::WindowNumber>{b2, b2, 999}));
}

TEST(SimulatedDesktop, QuittingTheFrontmostApplicationActivatesTheNextOne) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  desktop.launchApplication(100, "Alpha");
  desktop.openWindow(100);
  desktop.launchApplication(200, "Beta");
  desktop.openWindow(200);
  // Beta must be in front first, or quitting it would not show that the front passes on to Alpha.
  desktop.activate(200);
  desktop.quitApplication(200);
  EXPECT_EQ(desktop.frontmostApplication(), 100);
  // Once it has quit, an application can neither be activated nor list windows, although its
  // window was not closed separately.
  EXPECT_FALSE(port.activateApplication(200));
  EXPECT_TRUE(port.processWindows(200).empty());
}

// Four windows cover the cases: an ordinary one, one that is off screen, one in layer 25 and one
// in layer -1. The last belongs to the desktop itself by its layer, even though it was opened
// under Alpha's process.
TEST(SimulatedDesktop, ListsWindowsFrontToBackWithoutTheDesktopsOwn) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  desktop.launchApplication(100, "Alpha");
  const auto back = desktop.openWindow(100);
  const auto hidden = desktop.openWindow(100);
  desktop.setWindowOnScreen(hidden, false);
  const auto panel = desktop.openWindow(100, 25);
  desktop.openWindow(100, -1);
  // The window in layer 25 comes first, then the two in layer 0 with the newer in front. The
  // hidden window keeps its place and is marked as off screen; the window in layer -1 is missing.
  EXPECT_EQ(port.windowList(), (std::vector<platform::ListedWindow>{
                                   {100, panel, 25, true},
                                   {100, hidden, 0, false},
                                   {100, back, 0, true},
                               }));
  // The windows of a process are a narrower list: the panel in layer 25 is left out too, while the
  // hidden window stays, since it can still be raised.
  EXPECT_EQ(port.processWindows(100), (std::vector<platform::WindowNumber>{hidden, back}));
}

TEST(SimulatedDesktop, RaisingPutsAWindowInFrontOfItsApplicationsOthersOnly) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  desktop.launchApplication(100, "Alpha");
  const auto back = desktop.openWindow(100);
  const auto front = desktop.openWindow(100);
  desktop.launchApplication(200, "Beta");
  const auto beta = desktop.openWindow(200);
  EXPECT_TRUE(port.raiseWindow(back));
  // Beta's window stays in front. Raising changes the order from beta, front, back to beta, back,
  // front, so bringing a window before everything also takes an activation of its application.
  EXPECT_EQ(desktop.windowOrder(), (std::vector<platform::WindowNumber>{beta, back, front}));
  EXPECT_FALSE(port.raiseWindow(9999)) << "no such window";
  // Without the permission, raising fails even for a window that exists, and the process appears
  // to have no windows at all.
  desktop.setTrusted(false);
  EXPECT_FALSE(port.raiseWindow(front));
  EXPECT_TRUE(port.processWindows(100).empty()) << "without the permission";
}

TEST(SimulatedDesktop, AHotKeyPressCallsOnceAndRefusalsSayWhy) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  int calls = 0;
  const auto accepted = port.registerHotKey({vk::W, kCtrl}, [&] { ++calls; });
  ASSERT_TRUE(accepted.accepted());
  desktop.holdCombinationElsewhere(vk::S, kSuper);
  const std::pair<platform::KeyCombination, const char*> refused[] = {
      {{vk::W, kCtrl}, "the program holds it already"},
      {{vk::S, kSuper}, "another program holds it"},
      {{0x80, kCtrl}, "the keyboard has no such key"},
      {{vk::K, kShift}, "a shortcut needs Cmd, Ctrl, or Opt"},
  };
  for (const auto& [combination, why] : refused) {
    const auto result = port.registerHotKey(combination, [&] { ++calls; });
    EXPECT_FALSE(result.accepted());
    EXPECT_EQ(result.refusal, why);
  }
  desktop.pressKey(vk::W, kCtrl);
  desktop.pressKey(vk::W, {});
  desktop.pump();
  EXPECT_EQ(calls, 1);
  port.unregisterHotKey(accepted.id);
  port.unregisterHotKey(accepted.id);  // ignored
  desktop.pressKey(vk::W, kCtrl);
  desktop.pump();
  EXPECT_EQ(calls, 1);
}

// A virtual key code names a place on the keyboard, not a letter, so the answer depends on the
// layout. The key that gives "z" on the first layout gives "y" on the German one.
TEST(SimulatedDesktop, ShowsKeysAsTheLayoutInUseDoes) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  EXPECT_EQ(port.keyCharacter(vk::Z), "z");
  desktop.selectLayout(sim::Layout::German);
  EXPECT_EQ(port.keyCharacter(vk::Z), "y");
  EXPECT_EQ(port.keyCharacter(vk::Equal), "\u00b4") << "a dead key shows its accent";
  EXPECT_EQ(port.keyCharacter(vk::Command), "");
  // Cut to 16 bits, 65536 + vk::Z would be vk::Z again and give "y". The empty answer shows that
  // the code is not shortened on the way.
  EXPECT_EQ(port.keyCharacter(65536 + vk::Z), "");
  // With no layout to translate by, even a letter key has no character.
  desktop.removeKeyboardLayout();
  EXPECT_EQ(port.keyCharacter(vk::Z), "");
}

TEST(SimulatedDesktop, RoutesKeyPressesAsADesktopDoes) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  desktop.launchApplication(100, "Alpha");
  Events events;
  auto view = port.openPrefsWindow(prefsModel(), events);
  view->bringToFront();
  port.activateProgram();
  desktop.pressKey(vk::Return, {});
  desktop.pump();
  EXPECT_EQ(events.calls, std::vector<std::string>{"done"}) << "Return presses the default button";

  std::vector<platform::KeyEvent> captured;
  const auto scope =
      port.startKeyCapture([&](const platform::KeyEvent& e) { captured.push_back(e); });
  EXPECT_TRUE(scope.ownWindows && scope.otherApplications);
  desktop.pressKey(vk::Return, {});
  desktop.pressKey(vk::F5, kSuper);
  desktop.pump();
  EXPECT_EQ(events.calls.size(), 1u) << "the capture kept Return from the window";
  desktop.activate(100);
  desktop.pressKey(vk::K, kCtrl | kShift);
  desktop.pump();
  ASSERT_EQ(captured.size(), 3u) << "another application's press is seen too";
  EXPECT_EQ(captured[1].modifiers, platform::kSuper);
  EXPECT_EQ(captured[2].keyCode, vk::K);
  EXPECT_EQ(captured[2].modifiers, platform::kCtrl | platform::kShift);
  port.stopKeyCapture();
  desktop.pressKey(vk::K, kCtrl);
  desktop.pump();
  EXPECT_EQ(captured.size(), 3u);

  desktop.refuseCapturingOwnWindows(true);
  desktop.refuseCapturingOtherApplications(true);
  const auto none = port.startKeyCapture([](const platform::KeyEvent&) {});
  EXPECT_FALSE(none.ownWindows || none.otherApplications);
}

TEST(SimulatedDesktop, ThePreferencesWindowIsAWindowLikeAnyOther) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  Events events;
  auto view = port.openPrefsWindow(prefsModel(), events);
  // Opening creates the view and its callbacks, but nothing is on screen yet.
  EXPECT_FALSE(desktop.prefsWindow()) << "not shown before bringToFront()";
  view->bringToFront();
  ASSERT_TRUE(desktop.prefsWindow());
  const auto number = *desktop.prefsWindow()->number;
  EXPECT_EQ(port.processWindows(sim::Desktop::kOwnPid),
            std::vector<platform::WindowNumber>{number});
  // The window is also at the front of the list, so code that looks for the frontmost window can
  // meet the program's own.
  EXPECT_EQ(port.windowList().front().window, number);

  desktop.clickLoginCheckbox();
  desktop.clickRecorder();
  desktop.pump();
  // Clicks take effect when the queue is pumped, in the order they were made. The box was off in
  // the model, so its first click reports "checked".
  EXPECT_EQ(events.calls, (std::vector<std::string>{"checked", "recorder"}));
  EXPECT_TRUE(desktop.prefsWindow()->model.loginCheckbox.checked) << "a click toggles the box";
  // Setting the box from the program changes what is shown and reports no click; the count of
  // three calls at the end would catch one.
  view->showLoginCheckbox(false);
  EXPECT_FALSE(desktop.prefsWindow()->model.loginCheckbox.checked);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid) << "a click activates";

  view->close();
  // Closing reports at once, without a pump, so the program must be ready for windowWillClose()
  // inside its own call to close().
  EXPECT_EQ(events.calls.back(), "close");
  EXPECT_FALSE(desktop.prefsWindow());
  EXPECT_TRUE(port.processWindows(sim::Desktop::kOwnPid).empty());
  // A click on the close button of a window already gone must not produce a second "close".
  desktop.pressCloseButton();
  desktop.pump();
  EXPECT_EQ(events.calls.size(), 3u) << "windowWillClose is the last call";
}

TEST(SimulatedDesktop, AWindowDestroyedFromOutsideSaysSoOnce) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  Events events;
  std::unique_ptr<platform::PrefsWindowView> view = port.openPrefsWindow(prefsModel(), events);
  // The view is destroyed while it is still reporting. The desktop must therefore not touch the
  // view after windowWillClose() returns.
  events.onClose = [&] { view.reset(); };  // the program may let the view go from within
  view->bringToFront();
  desktop.destroyPrefsWindowFromOutside();
  // The click comes after the destruction and must not reach the events object: "close" stays the
  // single call.
  desktop.clickDone();
  desktop.pump();
  EXPECT_EQ(events.calls, std::vector<std::string>{"close"});
  // The desktop holds no view either, so nothing is left that could report later.
  EXPECT_EQ(desktop.prefsWindowViews(), 0u);

  // A view let go takes its window away without a word.
  Events quiet;
  auto other = port.openPrefsWindow(prefsModel(), quiet);
  other->bringToFront();
  other.reset();
  EXPECT_FALSE(desktop.prefsWindow());
  EXPECT_TRUE(quiet.calls.empty());
}

TEST(SimulatedDesktop, ChoosesMenuRowsOnlyWhileTheMenuIsOpen) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  int actions = 0;
  platform::TrayMenu menu;
  menu.rows = {{platform::MenuRow::Kind::Action, "Off", false, "", [&] { ++actions; }},
               {platform::MenuRow::Kind::Action, "On", true, "o", [&] { ++actions; }}};
  auto item = port.showTrayIcon(std::move(menu));

  desktop.chooseMenuRow(1);
  desktop.clickTrayIcon();
  desktop.chooseMenuRow("Off");
  desktop.pump();
  EXPECT_EQ(actions, 0);
  desktop.clickTrayIcon();
  desktop.chooseMenuRow("On");
  desktop.pump();
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(desktop.menuOpen());
  desktop.clickTrayIcon();
  desktop.pressKey(vk::O, kSuper);
  desktop.pump();
  EXPECT_EQ(actions, 2) << "a row's key chooses it while the menu is open";

  item.reset();
  EXPECT_TRUE(desktop.trayIcons().empty()) << "the icon goes with its item";
}

TEST(SimulatedDesktop, StoredIntegersAndLoginItemChangesCanFail) {
  sim::Desktop desktop;
  platform::Desktop& port = desktop;
  EXPECT_TRUE(port.storeInteger("k", 0).ok);
  EXPECT_EQ(port.storedInteger("k"), 0) << "a stored 0 is there";
  desktop.refuseStoring("k", "read-only");
  const auto refused = port.storeInteger("k", 5);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, "read-only");
  EXPECT_EQ(port.storedInteger("k"), 0);

  desktop.failNextLoginItemChange("No");
  EXPECT_EQ(port.setStartsAtLogin(true).error, "No");
  EXPECT_FALSE(port.startsAtLogin());
  EXPECT_TRUE(port.setStartsAtLogin(true).ok);
  EXPECT_TRUE(port.startsAtLogin());
  EXPECT_TRUE(port.setStartsAtLogin(false).ok);
  EXPECT_EQ(desktop.loginItemRequests(),
            (std::vector<sim::LoginItemRequest>{sim::LoginItemRequest::Register,
                                                sim::LoginItemRequest::Register,
                                                sim::LoginItemRequest::Unregister}));
}

}  // namespace
