#include "tests/gnome/bus_forwarder.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "tests/support/unprivileged_user.h"

namespace gnome_test {

namespace {

// The socket's path in a "unix:path=" address; empty for any other address.
std::string socketPathOf(const std::string& address) {
  const std::string prefix = "unix:path=";
  if (address.rfind(prefix, 0) != 0)
    return {};
  return address.substr(prefix.size(), address.find(',') - prefix.size());
}

}  // namespace

BusForwarder::BusForwarder(const std::string& busAddress) {
  const std::string busSocket = socketPathOf(busAddress);
  if (busSocket.empty() || folder_.path().empty() ||
      !test_support::giveToUnprivilegedUser(folder_.path(), std::filesystem::perms::owner_all))
    return;
  const std::string socket = folder_.file("bus");
  e2e::ChildOptions options;
  options.captureOutput = true;
  if (!process_.start(
          test_support::asUnprivilegedUser({PENDULUM_GNOME_BUS_FORWARDER, socket, busSocket}),
          options))
    return;
  const std::optional<std::string> line = process_.readLine(std::chrono::seconds(30));
  if (line == "listening")
    address_ = "unix:path=" + socket;
}

bool BusForwarder::dropConnections() {
  return process_.running() && kill(process_.pid(), SIGUSR1) == 0;
}

}  // namespace gnome_test
