#include "tests/control/private_bus.h"

#include <chrono>

namespace control_test {

namespace {

// The session bus's own policy and its limits: above all 50000 pending replies per connection,
// which a burst of calls relies on.
std::string configuration(const std::string& socket) {
  return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" +
         socket + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="max_replies_per_connection">50000</limit>
  <limit name="max_names_per_connection">50000</limit>
  <limit name="max_match_rules_per_connection">50000</limit>
</busconfig>
)";
}

}  // namespace

PrivateBus::PrivateBus() {
  if (folder_.path().empty())
    return;
  e2e::writeFile(folder_.file("bus.conf"), configuration(folder_.file("bus")));
  start();
}

bool PrivateBus::start() {
  e2e::ChildOptions options;
  options.captureOutput = true;
  if (!daemon_.start({"dbus-daemon", "--config-file=" + folder_.file("bus.conf"), "--print-address",
                      "--nofork"},
                     options))
    return false;
  // The daemon prints its address once it listens. Without its guid, which a new daemon changes,
  // the address stays the same through a restart, as a session's usual address does.
  address_.clear();
  if (daemon_.readLine(std::chrono::seconds(20)))
    address_ = "unix:path=" + folder_.file("bus");
  return !address_.empty();
}

bool PrivateBus::restart() {
  daemon_.stop(std::chrono::milliseconds(0));
  return start();
}

}  // namespace control_test
