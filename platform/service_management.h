#pragma once
// The login-item service: whether the desktop starts this program when the user logs in.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/object.h"

// An error with a domain, a code and a message.
class NSError : public NSObject {
 public:
  NSError(std::string domain, int64_t code, std::string localizedDescription)
      : domain_(std::move(domain)),
        code_(code),
        localizedDescription_(std::move(localizedDescription)) {}
  const std::string& domain() const { return domain_; }
  int64_t code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }
  // The whole error as text: Error Domain=<domain> Code=<code> "<message>".
  std::string description() const;

 private:
  std::string domain_;
  int64_t code_;
  std::string localizedDescription_;
};

using SMAppServiceStatus = int64_t;
constexpr SMAppServiceStatus SMAppServiceStatusNotRegistered = 0;
constexpr SMAppServiceStatus SMAppServiceStatusEnabled = 1;
constexpr SMAppServiceStatus SMAppServiceStatusRequiresApproval = 2;
constexpr SMAppServiceStatus SMAppServiceStatusNotFound = 3;

class SMAppService : public NSObject {
 public:
  // The login item of the running program itself. A fresh object each time; it holds no state
  // of its own, the desktop does.
  static std::shared_ptr<SMAppService> mainAppService();

  // Registers the program to start at login. On failure returns false and sets *error (when
  // given) to the reason.
  bool registerAndReturnError(std::shared_ptr<NSError>* error);
  // Removes the registration. On failure returns false and sets *error.
  bool unregisterAndReturnError(std::shared_ptr<NSError>* error);
  // The current status; SMAppServiceStatusEnabled exactly when the program starts at login.
  SMAppServiceStatus status();
};
