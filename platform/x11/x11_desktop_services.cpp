// Stored settings, the login item and the permission question.

#include "platform/x11/autostart_entry.h"
#include "platform/x11/settings_store.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

namespace {

// A failure as one line names it: what was asked, and what went wrong with which file.
constexpr const char* kLoginItemDomain = "PendulumwareLoginItem";
constexpr int kEnableFailed = 1;
constexpr int kDisableFailed = 2;

platform::ChangeResult asChangeResult(const AutostartOutcome& outcome, int code) {
  if (outcome.succeeded)
    return platform::ChangeResult::success();
  return platform::ChangeResult::failure(std::string("Error Domain=") + kLoginItemDomain +
                                         " Code=" + std::to_string(code) + " \"" +
                                         outcome.errorDescription + "\"");
}

}  // namespace

std::optional<int64_t> X11Desktop::storedInteger(const std::string& key) {
  return x11::storedInteger(key);
}

platform::ChangeResult X11Desktop::storeInteger(const std::string& key, int64_t value) {
  return x11::storeInteger(key, value);
}

platform::LoginItemStatus X11Desktop::loginItemStatus() {
  return AutostartEntry::forThisProgram().status() == AutostartStatus::Enabled
             ? platform::LoginItemStatus::Enabled
             : platform::LoginItemStatus::NotRegistered;
}

platform::ChangeResult X11Desktop::setLoginItemEnabled(bool startAtLogin) {
  const AutostartEntry entry = AutostartEntry::forThisProgram();
  return startAtLogin ? asChangeResult(entry.enable(), kEnableFailed)
                      : asChangeResult(entry.disable(), kDisableFailed);
}

bool X11Desktop::isTrusted(bool) {
  // Every X client may read the window manager's lists and ask it to raise and activate windows:
  // there is no permission to hold, and nothing to ask the user.
  return true;
}

platform::PermissionExplanation X11Desktop::permissionExplanation() {
  // Never shown while isTrusted() holds; true all the same. What the program does need on X11 is
  // a window manager that takes those requests.
  return {"Window Manager Support Required",
          "Pendulumware raises and activates windows through the window manager. It needs one "
          "that supports the Extended Window Manager Hints (EWMH), as most X11 window managers "
          "do.",
          "OK", "Later", ""};
}

}  // namespace x11
