#pragma once
// The program itself, built as users run it, on a private X11 desktop (e2e::PrivateDesktop:
// Xvfb and a window manager; the behaviour tests' ProgramOnDesktop is the program on the
// simulated desktop): a home and configuration folder of its own, its standard error captured,
// and ways to drive it from outside as a user and the window manager would.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"
#include "tests/faults/active_window_watcher.h"

namespace faults {

// X key codes of the default shortcut on the server's keymap: Control_L and W.
inline constexpr xcb_keycode_t kCtrl = 37;
inline constexpr xcb_keycode_t kWKey = 25;
inline constexpr xcb_keycode_t kEscapeKey = 9;

class ProgramOnPrivateDesktop : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The settings file the program reads, and the text it holds unless a test writes another.
  std::string settingsPath() const;
  static std::string defaultSettings();

  // Starts the program and waits until it has read its shortcut, the step before it grabs it.
  bool startProgram();
  // Everything the program has written to standard error so far.
  const std::string& programErrors();
  // The program's resident memory now, in KiB; 0 when it cannot be read.
  long programResidentKiB();

  // Waits, woken by the server, until `window` is the active window.
  bool waitForActive(xcb_window_t window);
  // Asks the window manager to activate `window` as a pager does and waits until it is active and
  // the running program has seen it so.
  bool activate(xcb_window_t window);
  // Asks for the activation without waiting for it: the window manager handles requests in order.
  void requestActivation(xcb_window_t window);
  // Waits until a running program has handled everything it was told so far; a failure is
  // reported. True at once when the program does not run.
  bool programCaughtUp();
  // Presses the shortcut, once the program has caught up, and waits until `expected` is the active
  // window.
  bool pressLandsOn(xcb_window_t expected);
  // Activates `a`, then `b`, then presses until `a` comes back: the program tracks and switches.
  // Presses made before the program holds its grab go to `b` and do no harm.
  bool toggleWorks(xcb_window_t a, xcb_window_t b);

  e2e::PrivateDesktop desktop;
  e2e::TempFolder home;
  e2e::ChildProcess program;

 private:
  std::unique_ptr<ActiveWindowWatcher> watcher_;
  std::string errors_;
};

// This test process's children that run `command` (as /proc names it), e.g. "Xvfb".
std::vector<pid_t> childProcessesNamed(const std::string& command);

// True when this build runs under AddressSanitizer, whose allocator keeps freed memory aside.
bool underAddressSanitizer();

}  // namespace faults
