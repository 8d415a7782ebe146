#pragma once
// The private desktop the benchmarks run on: Xvfb and openbox from the end-to-end harness, sample
// clients, windows that only fill the screen, and the program itself.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"
#include "tests/faults/active_window_watcher.h"

namespace bench {

class BenchDesktop {
 public:
  // Starts the server and window manager; exits the benchmark with a message when it cannot.
  // Openbox reads a configuration of the benchmark's own, which binds kNextWindowKey, a bare key,
  // to its NextWindow action without the interactive cycle: the window manager's own switch,
  // timed next to the program's.
  BenchDesktop();
  ~BenchDesktop();

  e2e::PrivateDesktop& desktop() { return desktop_; }
  faults::ActiveWindowWatcher& watcher() { return *watcher_; }

  // Opens `count` more managed windows of one process, none of them focused; waits until the
  // window manager manages them all.
  void fillWithWindows(int count);
  // Starts the program with a configuration folder of its own and waits until it has read its
  // shortcut. Its process id, or -1. Between windows (`switchWindows`) rather than applications
  // when the settings say so.
  pid_t startProgram(const std::string& path, bool switchWindows = false);
  e2e::ChildProcess& program() { return program_; }
  // The environment of every process on this desktop, with private config and runtime folders.
  e2e::ChildOptions options() const;

  // Asks the window manager to activate `window` and waits until it is active.
  bool activate(xcb_window_t window);
  // Activates a, then b, then presses the shortcut until a comes back.
  bool warmUpToggle(xcb_window_t a, xcb_window_t b);

  // Presses `modifier` (when not 0) and then, once the server has it and `lead` later, `key`
  // through XTest, and gives the milliseconds from the key's press until the watcher sees the
  // switch from `from` to `expected`; `from` is made active first when it is not. The keys go up
  // `hold` after the press, or at once when it is 0. Ends the benchmark when the press does not
  // switch.
  double timedPress(xcb_keycode_t modifier, xcb_keycode_t key, std::chrono::milliseconds hold,
                    xcb_window_t from, xcb_window_t expected,
                    std::chrono::milliseconds lead = std::chrono::milliseconds(0));

 private:
  e2e::PrivateDesktop desktop_;
  e2e::TempFolder home_;
  e2e::ChildProcess program_;
  std::list<e2e::ChildProcess> fillers_;
  std::unique_ptr<faults::ActiveWindowWatcher> watcher_;
};

// The X key codes of Control_L, W and Escape on the server's keymap.
inline constexpr xcb_keycode_t kCtrl = 37;
inline constexpr xcb_keycode_t kWKey = 25;
inline constexpr xcb_keycode_t kEscapeKey = 9;
// F12, bound to openbox's NextWindow.
inline constexpr xcb_keycode_t kNextWindowKey = 96;

}  // namespace bench
