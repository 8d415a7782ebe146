// Switching between windows: the whole program on the simulated desktop, with one process (Beta)
// holding two windows beside Alpha's one, as a terminal server or a browser does.
#include <gtest/gtest.h>

#include "platform/virtual_key_codes.h"
#include "tests/program_on_desktop.h"
#include "tracking/switch_mode_setting.h"
#include "tracking/window_tracker.h"

namespace {

class WindowMode : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    betaSecond = desktop.openWindow(kBeta);
  }
  void startSwitchingWindows() {
    desktop.setStoredInteger("switchWindows", 1);
    start();
  }
  void click(platform::WindowNumber window) {
    ASSERT_TRUE(desktop.clickWindow(window));
    desktop.pump();
  }
  void pressShortcut() { press(vk::W, platform::kCtrl); }
  bool switchCheckboxChecked() const { return prefsWindow()->model.switchWindowsCheckbox.checked; }

  platform::WindowNumber betaSecond = 0;
};

TEST_F(WindowMode, TwoWindowsOfOneProcessToggle) {
  startSwitchingWindows();
  click(betaWindow);
  click(betaSecond);
  for (int round = 0; round < 5; ++round) {
    pressShortcut();
    EXPECT_EQ(desktop.activeWindow(), betaWindow) << "round " << round;
    pressShortcut();
    EXPECT_EQ(desktop.activeWindow(), betaSecond) << "round " << round;
  }
  EXPECT_TRUE(desktop.raisedWindows().empty()) << "the window itself is activated, no raise";
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

// Alpha, then Beta's two windows: between windows the press goes back to Beta's first window,
// between applications to Alpha, as it always has.
TEST(WindowModeRows, ThreeWindowsGoBackByTheMode) {
  constexpr platform::ProcessId kAlpha = 100, kBeta = 200;
  struct Row {
    const char* mode;
    bool windows;
    platform::ProcessId frontmost;
    bool firstBetaWindowActive;
  };
  const Row rows[] = {{"between windows", true, kBeta, true},
                      {"between applications", false, kAlpha, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    sim::Desktop desktop;
    desktop.launchApplication(kAlpha, "Alpha");
    const platform::WindowNumber a = desktop.openWindow(kAlpha);
    desktop.launchApplication(kBeta, "Beta");
    const platform::WindowNumber w1 = desktop.openWindow(kBeta), w2 = desktop.openWindow(kBeta);
    const std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
    tracker->setSwitchesWindows(row.windows);
    tracker->start();
    for (platform::WindowNumber window : {a, w1, w2}) {
      desktop.clickWindow(window);
      desktop.pump();
    }
    tracker->toggleToPrevious();
    desktop.pump();
    EXPECT_EQ(desktop.frontmostApplication(), row.frontmost);
    EXPECT_EQ(desktop.activeWindow() == w1, row.firstBetaWindowActive);
  }
}

TEST_F(WindowMode, AClosedWindowFallsBackToItsApplicationsFirstWindow) {
  startSwitchingWindows();
  click(betaWindow);
  click(betaSecond);
  click(alphaWindow);
  desktop.closeWindow(betaSecond);
  pressShortcut();
  EXPECT_EQ(desktop.activatedWindows(), std::vector<platform::WindowNumber>{betaSecond});
  EXPECT_EQ(desktop.raisedWindows(), std::vector<platform::WindowNumber>{betaWindow});
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(desktop.activeWindow(), betaWindow);
  pressShortcut();
  EXPECT_EQ(desktop.activeWindow(), alphaWindow) << "and back";
}

TEST_F(WindowMode, AQuitApplicationMakesThePressDoNothing) {
  startSwitchingWindows();
  click(betaSecond);
  click(alphaWindow);
  desktop.quitApplication(kBeta);
  pressShortcut();
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_TRUE(desktop.raisedWindows().empty());
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

// The desktop hears where the next press goes after each change (a desktop may carry the press
// out by itself from that): the window itself between windows, the application between
// applications.
TEST_F(WindowMode, TheDesktopIsToldWhereTheNextSwitchGoes) {
  using Target = platform::SwitchTarget;
  startSwitchingWindows();
  click(betaWindow);
  click(betaSecond);
  EXPECT_EQ(desktop.preparedSwitch(), (Target{kBeta, betaWindow}));
  pressShortcut();
  EXPECT_EQ(desktop.preparedSwitch(), (Target{kBeta, betaSecond}));
  click(alphaWindow);
  EXPECT_EQ(desktop.preparedSwitch(), (Target{kBeta, betaWindow}));
  WindowTracker::shared().setSwitchesWindows(false);
  EXPECT_EQ(desktop.preparedSwitch(), (Target{kBeta, platform::kNoWindow}));
  pressShortcut();
  EXPECT_EQ(desktop.preparedSwitch(), (Target{kAlpha, platform::kNoWindow}));
}

TEST_F(WindowMode, TheCommandLinesToggleFollowsTheMode) {
  startSwitchingWindows();
  click(betaWindow);
  click(betaSecond);
  ASSERT_TRUE(desktop.sendControlRequest(sim::ControlRequest::Toggle));
  desktop.pump();
  EXPECT_EQ(desktop.activeWindow(), betaWindow);
}

TEST_F(WindowMode, TheCheckboxSwitchesTheModeAtOnceAndStoresIt) {
  start();
  click(betaWindow);
  click(betaSecond);
  openPrefs();
  ASSERT_TRUE(prefsWindow());
  EXPECT_FALSE(switchCheckboxChecked()) << "between applications until the user says otherwise";
  desktop.clickSwitchWindowsCheckbox();
  desktop.pump();
  EXPECT_EQ(desktop.storedInteger("switchWindows"), 1);
  EXPECT_FALSE(desktop.storedInteger("hotKeyCode")) << "the shortcut's keys are left alone";
  clickDone();

  // Beta's windows again, now that each one counts.
  click(betaWindow);
  click(betaSecond);
  pressShortcut();
  EXPECT_EQ(desktop.activeWindow(), betaWindow);

  openPrefs();
  EXPECT_TRUE(switchCheckboxChecked());
  desktop.clickSwitchWindowsCheckbox();
  desktop.pump();
  EXPECT_EQ(desktop.storedInteger("switchWindows"), 0);
  clickDone();
  click(alphaWindow);
  click(betaSecond);
  click(betaWindow);
  pressShortcut();
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha) << "between applications again";
}

TEST_F(WindowMode, OnlyAStoredOneSwitchesBetweenWindows) {
  const std::pair<std::optional<int64_t>, bool> rows[] = {
      {std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& [stored, windows] : rows) {
    sim::Desktop fresh;
    if (stored)
      fresh.setStoredInteger("switchWindows", *stored);
    EXPECT_EQ(loadSwitchWindows(), windows) << (stored ? *stored : 999);
  }
}

TEST_F(WindowMode, ASettingsFileWithOnlyTheShortcutReadsAsBefore) {
  desktop.setStoredInteger("hotKeyCode", vk::K);
  desktop.setStoredInteger("hotKeyModifiers", 0x1200);
  start();
  EXPECT_FALSE(WindowTracker::shared().switchesBetweenWindows());
  EXPECT_EQ(desktop.registeredHotKeys(),
            (std::vector<platform::KeyCombination>{{vk::K, platform::kCtrl | platform::kShift}}));
  click(betaWindow);
  click(betaSecond);
  click(alphaWindow);
  press(vk::K, platform::kCtrl | platform::kShift);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_FALSE(desktop.storedInteger("switchWindows")) << "nothing is written until chosen";
}

TEST_F(WindowMode, ARefusedSaveIsToldAndTheModeHoldsForThisRun) {
  start();
  desktop.refuseStoring("switchWindows", "the settings folder is read-only");
  openPrefs();
  testing::internal::CaptureStderr();
  desktop.clickSwitchWindowsCheckbox();
  desktop.pump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Pendulumware: switching between windows could not be saved (the settings folder is "
            "read-only); it is lost when the program ends.\n");
  EXPECT_TRUE(WindowTracker::shared().switchesBetweenWindows());
  EXPECT_TRUE(switchCheckboxChecked());
}

}  // namespace
