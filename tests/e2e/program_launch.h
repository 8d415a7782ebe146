#pragma once
// The whole program started on a private desktop as a user starts it: its own configuration and
// runtime folders, its output captured, ready once it holds its shortcut.

#include <xcb/xcb.h>

#include <string>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"

namespace e2e {

// The X key codes of the default shortcut's W, and of T.
inline constexpr xcb_keycode_t kWKey = 25;
inline constexpr xcb_keycode_t kTKey = 28;

// The program as built here, or as installed (PENDULUM_PROGRAM names it).
std::string programPath();

// The options the program starts with on `desktop`: XDG_CONFIG_HOME is `home`/config and
// XDG_RUNTIME_DIR `home`/runtime (made here), and its output is captured.
ChildOptions programOptions(const PrivateDesktop& desktop, const TempFolder& home);

// Starts the program and waits until it holds `key` with `modifiers`, the last step of its
// launch. False when it could not start, ended, or took no grab in time.
bool startHoldingShortcut(ChildProcess& program, PrivateDesktop& desktop,
                          const ChildOptions& options, xcb_keycode_t key = kWKey,
                          uint16_t modifiers = XCB_MOD_MASK_CONTROL);

}  // namespace e2e
