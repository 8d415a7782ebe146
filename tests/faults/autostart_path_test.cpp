// The autostart entry of a program installed under a path full of characters that mean something
// to a shell or to the entry's own format.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/qt/autostart_entry.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"
#include "tests/e2e/x_probe.h"
#include "tests/fuzz/exec_line_parser.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

std::string execValueIn(const std::string& entry) {
  const std::string key = "\nExec=";
  const size_t at = entry.find(key);
  if (at == std::string::npos)
    return {};
  const size_t start = at + key.size();
  return entry.substr(start, entry.find('\n', start) - start);
}

// Says how it was started, in place of the program.
fs::path installStandIn(const fs::path& folder, const std::string& name) {
  fs::create_directories(folder);
  const fs::path program = folder / name;
  e2e::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" > \"$MARKER\"\n");
  chmod(program.c_str(), 0755);
  return program;
}

// Starts the entry the way a desktop does, from a folder where an injected command would leave
// its mark, and gives what the started program wrote. The launcher gets a session of its own, so
// the program it starts outlives the launcher's process group, which goes once the command has
// ended. setsid waits for the launcher (--wait): a group leader's setsid forks, and without the
// wait the fork could still be in that group when it goes.
std::string launch(const std::string& entryPath, const fs::path& from) {
  const fs::path marker = from / "started";
  fs::remove(marker);
  e2e::ChildOptions options;
  options.environment["MARKER"] = marker.string();
  if (e2e::runCommand({"sh", "-c", "cd \"$1\" && exec setsid --wait gio launch \"$2\"", "sh",
                       from.string(), entryPath},
                      options) != 0)
    return "gio could not launch the entry";
  std::string said;
  e2e::waitUntil(
      [&] {
        said = fs::exists(marker) ? e2e::readFile(marker) : "";
        return said.size() > 2 && said.substr(said.size() - 2) == "0\n";
      },
      e2e::kDeadline);
  return said;
}

TEST(AutostartPath, AwkwardPathsValidateAndStartExactlyThatProgram) {
  struct Row {
    const char* folder;
    const char* name;
  };
  const Row rows[] = {
      {"my \"apps\" it's $HOME `touch injected` $(touch injected) a\\b ~;&|*#", "pendulum ware $1"},
      {"100% sure", "pendulum %f %%u"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.folder);
    e2e::TempFolder home;
    const fs::path program = installStandIn(home.path() / row.folder, row.name);
    const std::string entryPath = (home.path() / "autostart" / "pendulumware.desktop").string();
    const qtkit::AutostartOutcome outcome = qtkit::AutostartEntry(entryPath, program).enable();
    ASSERT_TRUE(outcome.succeeded) << outcome.errorDescription;

    EXPECT_EQ(e2e::runCommand({"desktop-file-validate", entryPath}), 0);
    const auto arguments = fuzzcheck::parseExecValue(execValueIn(e2e::readFile(entryPath)));
    ASSERT_TRUE(arguments);
    EXPECT_EQ(*arguments, std::vector<std::string>{program.string()});

    // GLib looks for the program before it turns "%%" into "%", so it cannot start a path with a
    // percent sign from any correct entry; the other characters it must handle.
    if (program.string().find('%') != std::string::npos)
      continue;
    EXPECT_EQ(launch(entryPath, home.path()), program.string() + "\n0\n");
    EXPECT_FALSE(fs::exists(home.path() / "injected"));
    EXPECT_FALSE(fs::exists(program.parent_path() / "injected"));
  }
}

// A folder whose name is not UTF-8 cannot be named in an entry, which is UTF-8 text: rather than
// an entry that starts nothing, the login item reports why it is off.
TEST(AutostartPath, AProgramUnderAFolderNamedWithBytesThatAreNotUtf8IsRefusedOutLoud) {
  e2e::TempFolder home;
  const fs::path folder = home.path() / "apps \xff";
  fs::create_directories(folder);
  const fs::path probe = folder / "pendulumware";
  fs::copy_file(PENDULUM_LOGIN_ITEM_PROBE, probe);
  e2e::ChildOptions options;
  options.environment["XDG_CONFIG_HOME"] = (home.path() / "config").string();
  options.captureOutput = true;
  e2e::ChildProcess child;
  ASSERT_TRUE(child.start({probe.string()}, options));
  const std::optional<std::string> error = child.readLine(e2e::kDeadline);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("Login item error: ", 0), 0u) << *error;
  EXPECT_NE(error->find("not valid UTF-8"), std::string::npos) << *error;
  EXPECT_NE(error->find("apps \\xFF/pendulumware"), std::string::npos) << *error;
  EXPECT_EQ(child.readLine(e2e::kDeadline), "enabled=0") << "the checkbox shows it off";
  EXPECT_EQ(child.waitForExit(e2e::kDeadline), 0);
  EXPECT_FALSE(fs::exists(home.path() / "config"));
}

}  // namespace
}  // namespace faults
