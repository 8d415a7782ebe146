#pragma once
// A socket that stands in for the session bus's, as the session's user
// (bus_forwarder_program.cpp): a client connected through it can lose its connection while the
// bus, and the Shell on it, go on.

#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"

namespace gnome_test {

class BusForwarder {
 public:
  // Forwards to the bus at `busAddress`, a "unix:path=" address.
  explicit BusForwarder(const std::string& busAddress);

  // The address to give clients instead of the bus's; empty when the forwarder did not start.
  const std::string& address() const { return address_; }
  // Drops every connection made through it so far; false when it could not be told to.
  bool dropConnections();

 private:
  e2e::TempFolder folder_;
  e2e::ChildProcess process_;
  std::string address_;
};

}  // namespace gnome_test
