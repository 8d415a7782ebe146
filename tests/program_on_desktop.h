#pragma once
// The whole program on a simulated desktop with two other applications, driven the way a user
// drives it: the status-bar menu, clicks and key presses. Each test runs in a process of its own,
// as the program does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/button.h"
#include "platform/sim/desktop.h"
#include "platform/window.h"
#include "prefs/shortcut_field.h"
#include "tests/test_support.h"

// The program's entry, built into the test under another name.
int pendulumwareMain();

class ProgramOnDesktop : public ::testing::Test {
 protected:
  static constexpr pid_t kAlpha = 100;
  static constexpr pid_t kBeta = 200;
  static constexpr const char* kPrefsTitle = "Pendulumware Preferences";

  void SetUp() override {
    desktop.launchApplication(kAlpha, "Alpha");
    alphaWindow = desktop.openWindow(kAlpha);
    desktop.launchApplication(kBeta, "Beta");
    betaWindow = desktop.openWindow(kBeta);
  }

  // Runs the entry; the simulated loop returns once it has nothing left to deliver.
  void start() { ASSERT_EQ(pendulumwareMain(), 0); }

  // Opens the status item's menu and chooses the row of that title.
  void choose(const std::string& title) {
    desktop.clickStatusItem();
    desktop.chooseMenuRow(title);
    desktop.pump();
  }
  void openPrefs() { choose("Preferences..."); }

  // The preferences window on screen, or null.
  std::shared_ptr<NSWindow> prefsWindow() const {
    for (const auto& window : desktop.programWindows()) {
      if (window->title() == kPrefsTitle)
        return window;
    }
    return nullptr;
  }
  NSView& content() const { return *prefsWindow()->contentView(); }
  ShortcutField& recorder() const { return *findView<ShortcutField>(content()); }
  NSButton& checkbox() const { return *findButton(content(), "Start Pendulumware at login"); }
  NSButton& done() const { return *findButton(content(), "Done"); }

  void click(const NSView& view) {
    desktop.click(view);
    desktop.pump();
  }
  void press(uint16_t keyCode, uint32_t modifiers) {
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
  CGWindowID alphaWindow = 0;
  CGWindowID betaWindow = 0;
};
