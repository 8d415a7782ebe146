// The login item as the program's XDG autostart entry.

#include "platform/service_management.h"
#include "platform/x11/autostart_entry.h"

namespace {

constexpr const char* kErrorDomain = "PendulumwareLoginItem";
// Both codes share one domain, so the code alone tells which operation failed.
constexpr int64_t kRegisterFailed = 1;
constexpr int64_t kUnregisterFailed = 2;

// Writes `*error` only on failure, so after a success it still holds whatever the caller had
// there. With a null `error` the description is dropped and the result is still false.
bool report(const x11::AutostartOutcome& outcome, int64_t code, std::shared_ptr<NSError>* error) {
  if (outcome.succeeded)
    return true;
  if (error)
    *error = std::make_shared<NSError>(kErrorDomain, code, outcome.errorDescription);
  return false;
}

}  // namespace

std::shared_ptr<SMAppService> SMAppService::mainAppService() {
  return std::make_shared<SMAppService>();
}

bool SMAppService::registerAndReturnError(std::shared_ptr<NSError>* error) {
  return report(x11::AutostartEntry::forThisProgram().enable(), kRegisterFailed, error);
}

bool SMAppService::unregisterAndReturnError(std::shared_ptr<NSError>* error) {
  return report(x11::AutostartEntry::forThisProgram().disable(), kUnregisterFailed, error);
}

// Asked of the autostart entry at each call; any status other than Enabled reads as not
// registered.
SMAppServiceStatus SMAppService::status() {
  return x11::AutostartEntry::forThisProgram().status() == x11::AutostartStatus::Enabled
             ? SMAppServiceStatusEnabled
             : SMAppServiceStatusNotRegistered;
}
