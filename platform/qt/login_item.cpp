#include "platform/qt/login_item.h"

#include <string>

#include "platform/qt/autostart_entry.h"

namespace qtkit {

namespace {

// A failure as one line names it: what was asked, and what went wrong with which file.
constexpr const char* kLoginItemDomain = "PendulumwareLoginItem";
constexpr int kEnableFailed = 1;
constexpr int kDisableFailed = 2;

// The code tells which request failed: a failed enable reads `Error Domain=PendulumwareLoginItem
// Code=1 "reason"`, and a failed disable has Code=2. The description goes between the quotes as it
// is, without escaping.
platform::ChangeResult asChangeResult(const AutostartOutcome& outcome, int code) {
  if (outcome.succeeded)
    return platform::ChangeResult::success();
  return platform::ChangeResult::failure(std::string("Error Domain=") + kLoginItemDomain +
                                         " Code=" + std::to_string(code) + " \"" +
                                         outcome.errorDescription + "\"");
}

}  // namespace

bool startsAtLogin() {
  return AutostartEntry::forThisProgram().status() == AutostartStatus::Enabled;
}

platform::ChangeResult setStartsAtLogin(bool startAtLogin) {
  const AutostartEntry entry = AutostartEntry::forThisProgram();
  return startAtLogin ? asChangeResult(entry.enable(), kEnableFailed)
                      : asChangeResult(entry.disable(), kDisableFailed);
}

}  // namespace qtkit
