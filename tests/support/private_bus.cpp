#include "tests/support/private_bus.h"

#include <chrono>
#include <filesystem>

#include "tests/support/unprivileged_user.h"

namespace test_support {

namespace {

// The session bus's own policy and its limits: above all 50000 pending replies per connection,
// which a burst of calls relies on. `allow user="*"`: the daemon accepts every user of the
// machine, not only its own.
std::string configuration(const std::string& type, const std::string& listen) {
  return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>)" +
         type + R"(</type>
  <listen>)" +
         listen + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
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

PrivateBus::PrivateBus(const BusOptions& options) {
  if (folder_.path().empty())
    return;
  // A daemon of the unprivileged user reads its configuration here.
  std::filesystem::permissions(folder_.path(), std::filesystem::perms(0755));
  const std::string listen = options.socketPath.empty() ? "unix:dir=" + folder_.path().string()
                                                        : "unix:path=" + options.socketPath;
  const std::string config = folder_.file(options.type + "-bus.conf");
  e2e::writeFile(config, configuration(options.type, listen));
  std::vector<std::string> argv = {"dbus-daemon", "--config-file=" + config, "--print-address",
                                   "--nofork"};
  if (options.asUnprivilegedUser)
    argv = asUnprivilegedUser(argv);
  e2e::ChildOptions child;
  child.captureOutput = true;
  if (!daemon_.start(argv, child))
    return;
  // The daemon prints its address once it listens.
  address_ = daemon_.readLine(std::chrono::seconds(20)).value_or("");
}

}  // namespace test_support
