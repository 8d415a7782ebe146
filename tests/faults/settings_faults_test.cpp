// Bad settings files under the running program, and writes that cannot land. Permission checks run
// in a child that gives up root's rights, since root reads and writes whatever it likes.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/qt/ini_store.h"
#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SettingsFaults : public ProgramOnPrivateDesktop {};

TEST_F(SettingsFaults, ACorruptFileGivesTheDefaultShortcutAndIsLeftAsItWas) {
  const std::string corrupt = "[General]\nhotKeyCode=40\n\x01\xff no equals sign\n";
  e2e::writeFile(settingsPath(), corrupt);
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(startProgram());
  EXPECT_TRUE(toggleWorks(a.window, b.window)) << "Ctrl+W, the default, switches";
  program.stop();
  EXPECT_EQ(e2e::readFile(settingsPath()), corrupt);
  EXPECT_EQ(entriesOf(fs::path(settingsPath()).parent_path()),
            std::vector<std::string>{"pendulumware.ini"});
}

// Runs `check` in a child process without root's rights; its exit status is the check's answer.
int asUnprivilegedUser(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

class SettingsPermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reachable for the unprivileged child; the settings folder is its own.
    ASSERT_EQ(chmod(home.path().c_str(), 0711), 0);
    fs::create_directories(folder());
    ASSERT_EQ(chown(folder().c_str(), 65534, 65534), 0);
    e2e::writeFile(file(), kOld);
    ASSERT_EQ(chown(file().c_str(), 65534, 65534), 0);
  }
  fs::path folder() const { return home.path() / "pendulumware"; }
  std::string file() const { return (folder() / "pendulumware.ini").string(); }

  static constexpr const char* kOld = "[General]\nhotKeyCode=40\nhotKeyModifiers=4608\n";
  e2e::TempFolder home;
};

TEST_F(SettingsPermissions, AnUnreadableFileReadsAsEmptyAndIsNeverOverwritten) {
  ASSERT_EQ(chmod(file().c_str(), 0200), 0);
  const int outcome = asUnprivilegedUser([this] {
    qtkit::IniStore store(file());
    if (store.value("hotKeyCode"))
      return 1;  // read what it cannot read
    if (store.setValue("hotKeyCode", "13").succeeded)
      return 2;  // replaced a file it could not read
    return 0;
  });
  EXPECT_EQ(outcome, 0);
  chmod(file().c_str(), 0600);
  EXPECT_EQ(e2e::readFile(file()), kOld);
}

TEST_F(SettingsPermissions, ASaveIntoAReadOnlyFolderFailsAndLeavesTheOldFileWhole) {
  ASSERT_EQ(chmod(folder().c_str(), 0500), 0);
  const int outcome = asUnprivilegedUser([this] {
    qtkit::IniStore store(file());
    if (store.value("hotKeyCode") != "40")
      return 1;
    const qtkit::FileChange saved = store.setValue("hotKeyCode", "13");
    if (saved.succeeded)
      return 2;  // reported a save that cannot have landed
    if (saved.errorDescription.find(std::strerror(EACCES)) == std::string::npos)
      return 4;  // the reason is not the system's
    if (store.value("hotKeyCode") != "40" || store.value("hotKeyModifiers") != "4608")
      return 3;
    return 0;
  });
  chmod(folder().c_str(), 0700);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(e2e::readFile(file()), kOld);
  EXPECT_EQ(entriesOf(folder()), std::vector<std::string>{"pendulumware.ini"})
      << "no half-written file is left beside it";
}

}  // namespace
}  // namespace faults
