#pragma once
// The desktop's services that answer with a status or an error: stored settings, starting at
// login, the access to other applications' windows, and the control channel.

#include <functional>
#include <string>

namespace platform {

// The outcome of a change the desktop may refuse.
struct ChangeResult {
  bool ok = true;
  // Why it failed, as a text for the user or a log line; empty on success.
  std::string error;
  static ChangeResult success() { return {}; }
  static ChangeResult failure(std::string why) { return {false, std::move(why)}; }
};

// How the user lets the program see and control other applications' windows on this desktop, as
// the alert that asks for it says it, and where the desktop's settings for it are.
struct WindowAccessHelp {
  std::string headline;
  std::string body;
  std::string openSettingsButton;
  std::string laterButton;
  std::string settingsURL;  // empty when the desktop has no settings page for it
};

// What the program does for each request another process makes of the running copy through the
// desktop's control channel (`pendulumware --toggle`, `--preferences`, `--quit`, or the same call
// bound to a key). A callback left empty makes its request do nothing.
struct ControlRequests {
  std::function<void()> toggle;           // as a press of the shortcut does
  std::function<void()> showPreferences;  // as the tray menu's "Preferences..." does
  std::function<void()> quit;             // as the tray menu's "Quit Pendulumware" does
  std::function<void()> checkForUpdates;  // as the tray menu's "Check for Updates..." does
};

}  // namespace platform
