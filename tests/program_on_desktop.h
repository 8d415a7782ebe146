#pragma once
// The whole program on a simulated desktop with two other applications, driven the way a user
// drives it: the tray menu, clicks and key presses. Each test runs in a process of its own, as
// the program does.

#include <gtest/gtest.h>

#include <string>

#include "platform/sim/desktop.h"
#include "tests/test_support.h"

// The program's entry, built into the test under another name.
int pendulumwareMain();

class ProgramOnDesktop : public ::testing::Test {
 protected:
  static constexpr platform::ProcessId kAlpha = 100;
  static constexpr platform::ProcessId kBeta = 200;

  void SetUp() override {
    desktop.launchApplication(kAlpha, "Alpha");
    alphaWindow = desktop.openWindow(kAlpha);
    desktop.launchApplication(kBeta, "Beta");
    betaWindow = desktop.openWindow(kBeta);
  }

  // Runs the entry; the simulated loop returns once it has nothing left to deliver.
  void start() { ASSERT_EQ(pendulumwareMain(), 0); }

  // Opens the tray icon's menu and chooses the row of that title.
  void choose(const std::string& title) {
    desktop.clickTrayIcon();
    desktop.chooseMenuRow(title);
    desktop.pump();
  }
  void openPrefs() { choose("Preferences..."); }

  // The preferences window on screen, or null, and what it shows.
  const sim::PrefsWindow* prefsWindow() const { return desktop.prefsWindow(); }
  const platform::RecorderModel& recorder() const { return prefsWindow()->model.recorder; }
  bool checkboxChecked() const { return prefsWindow()->model.loginCheckbox.checked; }

  void clickRecorder() {
    desktop.clickRecorder();
    desktop.pump();
  }
  void clickCheckbox() {
    desktop.clickLoginCheckbox();
    desktop.pump();
  }
  void clickDone() {
    desktop.clickDone();
    desktop.pump();
  }
  void press(uint16_t keyCode, platform::Modifiers modifiers) {
    desktop.pressKey(keyCode, modifiers);
    desktop.pump();
  }
  // The user makes Beta, then Alpha the front application.
  void visitBetaThenAlpha() {
    desktop.activate(kBeta);
    desktop.pump();
    desktop.activate(kAlpha);
    desktop.pump();
  }

  sim::Desktop desktop;
  platform::WindowNumber alphaWindow = 0;
  platform::WindowNumber betaWindow = 0;
};
