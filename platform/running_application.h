#pragma once
// Running applications, as activation reports carry them and as the switch looks them up.

#include <sys/types.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"

// Process identifiers are the system's pid_t: a signed 32-bit integer.

using NSApplicationActivationOptions = uint64_t;
constexpr NSApplicationActivationOptions NSApplicationActivateIgnoringOtherApps = 2;

class NSRunningApplication : public NSObject {
 public:
  NSRunningApplication(pid_t processIdentifier, std::optional<std::string> localizedName)
      : processIdentifier_(processIdentifier), localizedName_(std::move(localizedName)) {}

  pid_t processIdentifier() const { return processIdentifier_; }
  // The application's display name, or nothing when it has none.
  const std::optional<std::string>& localizedName() const { return localizedName_; }

  // The running application with that process identifier, or null when none runs.
  static std::shared_ptr<NSRunningApplication> runningApplicationWithProcessIdentifier(pid_t pid);

  // Brings the application to the front (its frontmost window becomes active). The activation is
  // then reported like any other. Returns false when the platform refused or the process is gone.
  bool activateWithOptions(NSApplicationActivationOptions options);

 private:
  pid_t processIdentifier_;
  std::optional<std::string> localizedName_;
};
