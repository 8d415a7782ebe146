// The settings file and the autostart entry, written into a temporary configuration folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/x11/autostart_entry.h"
#include "platform/x11/desktop_entry_exec.h"
#include "platform/x11/ini_store.h"
#include "platform/x11/x11_desktop.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::readFile;
using e2e::TempFolder;
using e2e::writeFile;

class ConfigFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path().empty());
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  }
  std::string settingsPath() const { return folder.file("pendulumware/pendulumware.ini"); }
  TempFolder folder;
  // Its settings and login item need no X server.
  x11::X11Desktop desktop;
};

TEST_F(ConfigFolder, IntegersRoundTripThroughTheSettingsFile) {
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
  EXPECT_TRUE(desktop.storeInteger("hotKeyCode", 49).ok);
  EXPECT_TRUE(desktop.storeInteger("hotKeyModifiers", 0x1100).ok);
  EXPECT_TRUE(desktop.storeInteger("zero", 0).ok);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 49);
  EXPECT_EQ(desktop.storedInteger("hotKeyModifiers"), 0x1100);
  EXPECT_EQ(desktop.storedInteger("zero"), 0) << "a stored 0 is a stored value";
  EXPECT_EQ(readFile(settingsPath()), "[General]\nhotKeyCode=49\nhotKeyModifiers=4352\nzero=0\n");
}

TEST_F(ConfigFolder, ExtremeAndForeignValuesReadBackAsStored) {
  writeFile(settingsPath(),
            "# edited by hand\n[General]\nbig=9223372036854775807\nneg=-5\nword=abc\n"
            "over=9223372036854775808\nhalf=12x\nspaced=1 2\nempty=\n");
  EXPECT_EQ(desktop.storedInteger("big"), INT64_MAX);
  EXPECT_EQ(desktop.storedInteger("neg"), -5);
  for (const char* notAnInteger : {"word", "over", "half", "spaced", "empty"})
    EXPECT_EQ(desktop.storedInteger(notAnInteger), std::nullopt) << notAnInteger;
}

TEST_F(ConfigFolder, CorruptFileReadsAsEmptyAndIsKeptUntilTheNextSave) {
  const std::string corrupt = "[General]\nhotKeyCode=17\n\x01garbage without equals\n";
  writeFile(settingsPath(), corrupt);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
  EXPECT_EQ(readFile(settingsPath()), corrupt) << "a read must not rewrite the file";
  EXPECT_TRUE(desktop.storeInteger("hotKeyCode", 13).ok);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 13);
  EXPECT_EQ(readFile(settingsPath() + ".corrupt"), corrupt);
}

TEST_F(ConfigFolder, UnreadableFileIsLeftAloneByWritesAndTheRefusalNamesIt) {
  // Something that cannot be read as a file, whoever runs the test.
  std::filesystem::create_directories(settingsPath() + "/inside");
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
  const platform::ChangeResult stored = desktop.storeInteger("hotKeyCode", 13);
  EXPECT_FALSE(stored.ok);
  EXPECT_NE(stored.error.find(settingsPath()), std::string::npos) << stored.error;
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath() + "/inside"));
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
}

TEST_F(ConfigFolder, AWriteThatCannotLandLeavesTheOldFileWhole) {
  x11::IniStore store(settingsPath());
  ASSERT_TRUE(store.setValue("hotKeyCode", "17"));
  // The new file is made beside the old one and renamed over it: with the folder read-only the
  // write fails and the old file stays.
  chmod(folder.file("pendulumware").c_str(), 0500);
  const bool stored = store.setValue("hotKeyCode", "13");
  chmod(folder.file("pendulumware").c_str(), 0700);
  if (geteuid() != 0) {
    EXPECT_FALSE(stored);
    EXPECT_EQ(store.value("hotKeyCode"), "17");
  }
  EXPECT_FALSE(store.setValue("bad key", "1"));
  // Values that would not read back as written are refused rather than stored changed.
  const auto before = store.value("hotKeyCode");
  for (const std::string& bad :
       {std::string("two\nlines"), std::string(" x"), std::string("x\t"), std::string("a\0b", 3),
        std::string("\xff"), std::string("[\xc7")}) {
    EXPECT_FALSE(store.setValue("key", bad)) << "value " << testing::PrintToString(bad);
  }
  EXPECT_EQ(store.value("hotKeyCode"), before) << "and the file stays readable";
}

TEST_F(ConfigFolder, AFifoInPlaceOfTheFileNeitherBlocksNorIsReplaced) {
  std::filesystem::create_directories(folder.file("pendulumware"));
  ASSERT_EQ(mkfifo(settingsPath().c_str(), 0600), 0);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
  EXPECT_FALSE(desktop.storeInteger("hotKeyCode", 13).ok);
  EXPECT_TRUE(std::filesystem::is_fifo(settingsPath()));
}

TEST(DesktopEntryExec, PathsStayOneArgument) {
  struct Row {
    const char* path;
    const char* exec;
  };
  const Row rows[] = {
      {"/usr/bin/pendulumware", R"("/usr/bin/pendulumware")"},
      {"/opt/my apps/pendulumware", R"("/opt/my apps/pendulumware")"},
      {R"(/tmp/a"b)", R"("/tmp/a\\"b")"},
      {"/tmp/$HOME/`id`", R"("/tmp/\\$HOME/\\`id\\`")"},
      {R"(/tmp/back\slash)", R"("/tmp/back\\\\slash")"},
      {"/tmp/100%/p", R"("/tmp/100%%/p")"},
      {"/tmp/semi;colon&amp", R"("/tmp/semi;colon&amp")"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(x11::execValueForProgram(row.path), row.exec) << row.path;
  }
  EXPECT_FALSE(x11::execValueForProgram("relative/pendulumware"));
  EXPECT_FALSE(x11::execValueForProgram("/tmp/line\nbreak"));
  EXPECT_FALSE(x11::execValueForProgram(""));
}

TEST_F(ConfigFolder, AutostartEntryIsWrittenAndRemoved) {
  const std::string program = folder.file("my \"apps\"/pendulumware");
  x11::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), program);
  EXPECT_EQ(entry.status(), x11::AutostartStatus::NotRegistered);
  ASSERT_TRUE(entry.enable().succeeded);
  EXPECT_EQ(entry.status(), x11::AutostartStatus::Enabled);
  const std::string text = readFile(entry.path());
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=" + *x11::execValueForProgram(program) + "\n"), std::string::npos);
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.path() + "'").c_str()), 0);
  }
  ASSERT_TRUE(entry.disable().succeeded);
  EXPECT_EQ(entry.status(), x11::AutostartStatus::NotRegistered);
  EXPECT_TRUE(entry.disable().succeeded) << "removing an absent entry is no failure";
}

TEST_F(ConfigFolder, HiddenEntryCountsAsNotRegistered) {
  x11::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), "/usr/bin/p");
  writeFile(entry.path(), "[Desktop Entry]\nType=Application\nExec=p\nHidden=true\n");
  EXPECT_EQ(entry.status(), x11::AutostartStatus::NotRegistered);
  writeFile(entry.path(), "[Desktop Entry]\nType=Application\nExec=p\nHidden=false\n");
  EXPECT_EQ(entry.status(), x11::AutostartStatus::Enabled);
}

TEST_F(ConfigFolder, AutostartFailuresCarryADescription) {
  writeFile(folder.file("autostart"), "a file where the folder should be");
  x11::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), "/usr/bin/p");
  const x11::AutostartOutcome outcome = entry.enable();
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_NE(outcome.errorDescription.find(folder.file("autostart")), std::string::npos)
      << outcome.errorDescription;
  x11::AutostartEntry unsafe(folder.file("autostart2/p.desktop"), "/tmp/line\nbreak");
  EXPECT_FALSE(unsafe.enable().succeeded);
}

TEST_F(ConfigFolder, TheLoginItemIsTheAutostartEntry) {
  EXPECT_EQ(desktop.loginItemStatus(), platform::LoginItemStatus::NotRegistered);
  const platform::ChangeResult enabled = desktop.setLoginItemEnabled(true);
  EXPECT_TRUE(enabled.ok);
  EXPECT_EQ(enabled.error, "");
  EXPECT_EQ(desktop.loginItemStatus(), platform::LoginItemStatus::Enabled);
  EXPECT_NE(readFile(folder.file("autostart/pendulumware.desktop")).find("Exec=\""),
            std::string::npos);
  EXPECT_TRUE(desktop.setLoginItemEnabled(false).ok);
  EXPECT_EQ(desktop.loginItemStatus(), platform::LoginItemStatus::NotRegistered);
  std::filesystem::remove_all(folder.file("autostart"));
  writeFile(folder.file("autostart"), "in the way");
  const platform::ChangeResult refused = desktop.setLoginItemEnabled(true);
  EXPECT_FALSE(refused.ok);
  // As the program's line on standard output has always said it.
  EXPECT_EQ(refused.error.rfind("Error Domain=PendulumwareLoginItem Code=1 \"", 0), 0u)
      << refused.error;
  EXPECT_NE(refused.error.find(folder.file("autostart")), std::string::npos) << refused.error;
}

}  // namespace
