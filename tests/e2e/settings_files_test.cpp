// The settings file and the autostart entry, written into a temporary configuration folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/service_management.h"
#include "platform/user_defaults.h"
#include "platform/x11/autostart_entry.h"
#include "platform/x11/desktop_entry_exec.h"
#include "platform/x11/ini_store.h"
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
};

TEST_F(ConfigFolder, DefaultsRoundTripThroughTheSettingsFile) {
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 0);
  EXPECT_FALSE(defaults.objectForKey("hotKeyCode"));
  defaults.setInteger(49, "hotKeyCode");
  defaults.setInteger(0x1100, "hotKeyModifiers");
  defaults.setInteger(0, "zero");
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 49);
  EXPECT_EQ(defaults.integerForKey("hotKeyModifiers"), 0x1100);
  ASSERT_TRUE(defaults.objectForKey("zero"));
  EXPECT_EQ(defaults.objectForKey("zero")->asInteger(), 0);
  EXPECT_EQ(readFile(settingsPath()), "[General]\nhotKeyCode=49\nhotKeyModifiers=4352\nzero=0\n");
}

TEST_F(ConfigFolder, ExtremeAndForeignValuesReadBackAsStored) {
  writeFile(settingsPath(),
            "# edited by hand\n[General]\nbig=9223372036854775807\nneg=-5\nword=abc\n");
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.integerForKey("big"), INT64_MAX);
  EXPECT_EQ(defaults.integerForKey("neg"), -5);
  EXPECT_EQ(defaults.integerForKey("word"), 0);
  ASSERT_TRUE(defaults.objectForKey("word"));
  EXPECT_EQ(*defaults.objectForKey("word")->asText(), "abc");
}

TEST_F(ConfigFolder, CorruptFileReadsAsEmptyAndIsKeptUntilTheNextSave) {
  const std::string corrupt = "[General]\nhotKeyCode=17\n\x01garbage without equals\n";
  writeFile(settingsPath(), corrupt);
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 0);
  EXPECT_EQ(readFile(settingsPath()), corrupt) << "a read must not rewrite the file";
  defaults.setInteger(13, "hotKeyCode");
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 13);
  EXPECT_EQ(readFile(settingsPath() + ".corrupt"), corrupt);
}

TEST_F(ConfigFolder, UnreadableFileIsLeftAloneByWrites) {
  // Something that cannot be read as a file, whoever runs the test.
  std::filesystem::create_directories(settingsPath() + "/inside");
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 0);
  defaults.setInteger(13, "hotKeyCode");
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath() + "/inside"));
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 0);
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
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(defaults.integerForKey("hotKeyCode"), 0);
  defaults.setInteger(13, "hotKeyCode");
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

TEST_F(ConfigFolder, LoginItemServiceUsesTheAutostartEntry) {
  auto service = SMAppService::mainAppService();
  EXPECT_EQ(service->status(), SMAppServiceStatusNotRegistered);
  std::shared_ptr<NSError> error;
  ASSERT_TRUE(service->registerAndReturnError(&error));
  EXPECT_FALSE(error);
  EXPECT_EQ(SMAppService::mainAppService()->status(), SMAppServiceStatusEnabled);
  EXPECT_NE(readFile(folder.file("autostart/pendulumware.desktop")).find("Exec=\""),
            std::string::npos);
  ASSERT_TRUE(service->unregisterAndReturnError(&error));
  EXPECT_EQ(service->status(), SMAppServiceStatusNotRegistered);
  std::filesystem::remove_all(folder.file("autostart"));
  writeFile(folder.file("autostart"), "in the way");
  EXPECT_FALSE(service->registerAndReturnError(&error));
  ASSERT_TRUE(error);
  EXPECT_NE(error->description().find("Error Domain="), std::string::npos);
}

}  // namespace
