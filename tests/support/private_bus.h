#pragma once
// A D-Bus bus of the test's own: a dbus-daemon with the session bus's policy and limits and no
// service folders, so nothing on it is started on demand (a service the test's desktop lacks
// stays missing). Any user of the machine may connect: a desktop that runs as the unprivileged
// user talks on it with the test, which may be root. Stopped with the object.

#include <sys/types.h>

#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"

namespace test_support {

struct BusOptions {
  // "session", or "system" for a bus that stands in for the system bus.
  std::string type = "session";
  // Where the bus listens; a socket in the bus's own folder when empty.
  std::string socketPath;
  // Runs the daemon as the unprivileged user (when the tests run as root), for a socket in a
  // folder only that user may enter.
  bool asUnprivilegedUser = false;
};

class PrivateBus {
 public:
  explicit PrivateBus(const BusOptions& options = {});
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // The address clients connect to; empty when the daemon could not be started.
  const std::string& address() const { return address_; }
  pid_t pid() const { return daemon_.pid(); }
  // A folder for the test's own files, removed with the bus.
  const e2e::TempFolder& folder() const { return folder_; }
  // Ends the daemon; its clients lose the bus.
  void stop() { daemon_.stop(); }

 private:
  e2e::TempFolder folder_;
  e2e::ChildProcess daemon_;
  std::string address_;
};

}  // namespace test_support
