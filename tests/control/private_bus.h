#pragma once
// A session bus of the test's own: a dbus-daemon with the session bus's limits and no service
// folders, so nothing on it is started on demand, listening on a socket in the bus's folder.
// Stopped with the object.

#include <sys/types.h>

#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"

namespace control_test {

class PrivateBus {
 public:
  PrivateBus();
  // Empty when the daemon could not be started.
  const std::string& address() const { return address_; }
  // Kills the daemon, as a crash would, and starts a new one at the same address. False when the
  // new one did not start.
  bool restart();
  pid_t pid() const { return daemon_.pid(); }
  // A folder for the test's own files, removed with the bus.
  const e2e::TempFolder& folder() const { return folder_; }

 private:
  bool start();
  e2e::TempFolder folder_;
  e2e::ChildProcess daemon_;
  std::string address_;
};

}  // namespace control_test
