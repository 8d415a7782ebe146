#pragma once
// The desktop's services that answer with a status or an error: stored settings, the login item
// and the permission to control other applications' windows.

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

// Whether the desktop starts the program when the user logs in.
enum class LoginItemStatus {
  NotRegistered,
  Enabled,           // the only status in which the program starts at login
  RequiresApproval,  // registered, waiting for the user to allow it
  NotFound,          // the desktop does not know the program
};

// How this desktop grants the permission to raise other applications' windows, as the alert
// that asks the user for it says it, and where its settings are.
struct PermissionExplanation {
  std::string messageText;
  std::string informativeText;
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
