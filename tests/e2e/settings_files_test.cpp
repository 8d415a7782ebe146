// The settings file and the autostart entry, written into a temporary configuration folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/qt/autostart_entry.h"
#include "platform/qt/desktop_entry_exec.h"
#include "platform/qt/ini_store.h"
#include "platform/x11/x11_desktop.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::readFile;
using e2e::TempFolder;
using e2e::writeFile;

namespace fs = std::filesystem;

// Runs `check` in a child process and gives what it found wrong, empty when nothing. Reading a
// FIFO can wait forever and reading a device until memory runs out: in a child, a watchdog alarm
// or a crash fails the test instead of hanging or ending the whole run, and a cap on its memory
// keeps a runaway read from taking the machine's (the sanitizer's own reservations are too large
// for a cap, so there the cap is left out).
std::string inChild(const std::function<std::string()>& check) {
  // The child writes its finding to answer[1] and the parent reads it from answer[0]; how the
  // child ended is learned separately, from its wait status.
  int answer[2];
  if (pipe(answer) != 0)
    return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    // SIGALRM is left at its default action, which ends the process, so a check still waiting
    // after 60 seconds dies of that signal and the parent can tell it from a crash.
    alarm(60);
#ifndef __SANITIZE_ADDRESS__
    // 2 << 30 is 2147483648 bytes, 2 GiB, as both the soft and the hard limit. An allocation
    // beyond it fails, and the std::bad_alloc that follows is reported below as text.
    const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    // Nothing may leave the child but through _exit: an exception caught by the test framework
    // would go on to run the rest of the test (and its clean-up) in the child too.
    std::string found;
    try {
      found = check();
    } catch (const std::exception& e) {
      found = std::string("threw ") + e.what();
    }
    // An empty finding writes 0 bytes, which equals its size, so a clean check exits with 0. A
    // short or failed write exits with 1, so a lost finding can't pass for success.
    ssize_t written = write(answer[1], found.data(), found.size());
    _exit(written == ssize_t(found.size()) ? 0 : 1);
  }
  // The parent has to close its own copy of the write end: the read loop below sees the end of the
  // data only once no process holds that end open.
  close(answer[1]);
  std::string found;
  char buffer[256];
  // Reads until the child's end closes, before waiting for the child. In the other order, a
  // finding larger than the pipe's buffer would leave both processes waiting for each other.
  for (ssize_t n; (n = read(answer[0], buffer, sizeof buffer)) > 0;)
    found.append(buffer, size_t(n));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The watchdog's signal is looked at before signals in general, so that a read that blocked is
  // named as such.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
    return found + "blocked until the watchdog stopped it";
  if (WIFSIGNALED(status))
    return found + "died of signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0)
    return found + "ended with status " + std::to_string(WEXITSTATUS(status));
  return found;
}

// What stands at `path` itself, a link not followed, and how large it says it is.
std::string kindOf(const std::string& path) {
  // With an error code these calls don't throw, so a path where nothing stands is described too,
  // by the type for "not found".
  std::error_code ignored;
  const fs::file_status status = fs::symlink_status(path, ignored);
  // The type's number serves only to compare two descriptions taken in one run; its value is up to
  // the standard library.
  std::string kind = std::to_string(int(status.type()));
  if (status.type() == fs::file_type::symlink)
    kind += " to " + fs::read_symlink(path, ignored).string();
  // The size is added for regular files only, so a file of 5 bytes and one of 6 differ, while a
  // FIFO or a folder is told by its type alone.
  if (status.type() == fs::file_type::regular)
    kind += " of " + std::to_string(fs::file_size(path, ignored));
  return kind;
}

// Things that are no settings file or autostart entry, made at `path`.
struct NoFile {
  // Shown with a failure through SCOPED_TRACE, so that the thing at fault in a loop is known.
  const char* what;
  // Makes the parent folders as needed, but expects `path` itself to be free: the loops below
  // clear the folder before each call.
  std::function<void(const std::string& path)> make;
};

// Gives a file its size without writing data: truncate extends the empty file with a hole that
// reads as zeros. The assertion needs a function returning void, and a failure leaves this helper,
// not the test that called it.
void makeSparseFile(const std::string& path, off_t size) {
  fs::create_directories(fs::path(path).parent_path());
  e2e::writeFile(path, "");
  ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// Opening a FIFO for reading normally waits for a writer, and none ever comes here.
const NoFile kFifo{"a FIFO", [](const std::string& path) {
                     fs::create_directories(fs::path(path).parent_path());
                     ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                   }};
// A read through this link never reaches an end, so code that reads until the end of the file
// would go on until its memory ran out.
const NoFile kLinkToZero{"a link to /dev/zero", [](const std::string& path) {
                           fs::create_directories(fs::path(path).parent_path());
                           fs::create_symlink("/dev/zero", path);
                         }};
const NoFile kLinkToFifo{"a link to a FIFO", [](const std::string& path) {
                           kFifo.make(path + ".fifo");
                           // The link holds the bare file name, which resolves in the link's own
                           // folder: pendulumware.ini points to pendulumware.ini.fifo beside it.
                           fs::create_symlink(fs::path(path + ".fifo").filename(), path);
                         }};

// Gives each test a configuration folder of its own. The desktop member is constructed before
// SetUp sets XDG_CONFIG_HOME, so these tests rely on the variable being looked up when a setting
// or the login item is used, not at construction.
class ConfigFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is empty when the folder couldn't be made; a fatal failure here keeps the test's
    // body from running against some other place.
    ASSERT_FALSE(folder.path().empty());
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  }
  std::string settingsPath() const { return folder.file("pendulumware/pendulumware.ini"); }
  // Declared before the desktop, so it is destroyed after it, and the files outlast the object
  // that uses them.
  TempFolder folder;
  // Its settings and login item need no X server.
  x11::X11Desktop desktop;
};

// Goes through the desktop's interface and then compares the whole file, which fixes the format on
// disk: one [General] group with decimal numbers. 0x1100 is 4096 + 256, hence 4352.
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

// "big" is 2^63 - 1, the largest 64-bit integer, and "over" is one more: it must read as no value,
// not wrapped or cut to the limit. Likewise "12x" must not read as 12.
TEST_F(ConfigFolder, ExtremeAndForeignValuesReadBackAsStored) {
  writeFile(settingsPath(),
            "# edited by hand\n[General]\nbig=9223372036854775807\nneg=-5\nword=abc\n"
            "over=9223372036854775808\nhalf=12x\nspaced=1 2\nempty=\n");
  EXPECT_EQ(desktop.storedInteger("big"), INT64_MAX);
  EXPECT_EQ(desktop.storedInteger("neg"), -5);
  for (const char* notAnInteger : {"word", "over", "half", "spaced", "empty"})
    EXPECT_EQ(desktop.storedInteger(notAnInteger), std::nullopt) << notAnInteger;
}

// One line that can't be parsed makes the whole file read as empty, so even the well-formed
// hotKeyCode=17 above it is not returned.
TEST_F(ConfigFolder, CorruptFileReadsAsEmptyAndIsKeptUntilTheNextSave) {
  const std::string corrupt = "[General]\nhotKeyCode=17\n\x01garbage without equals\n";
  writeFile(settingsPath(), corrupt);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
  EXPECT_EQ(readFile(settingsPath()), corrupt) << "a read must not rewrite the file";
  // The save starts a new file holding only the new value; the old text moves to the name with
  // ".corrupt" added, where it is found below.
  EXPECT_TRUE(desktop.storeInteger("hotKeyCode", 13).ok);
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 13);
  EXPECT_EQ(readFile(settingsPath() + ".corrupt"), corrupt);
}

// Each damaged file found is kept, the newest under ".corrupt" and the ones before it numbered,
// three in all; a save over a sound file moves none of them.
TEST_F(ConfigFolder, DamagedFilesFoundOneAfterAnotherAreKeptTheNewestFirst) {
  const auto damaged = [](int n) { return "[General]\ndamage " + std::to_string(n) + "\n"; };
  for (int n = 1; n <= 4; ++n) {
    writeFile(settingsPath(), damaged(n));
    ASSERT_TRUE(desktop.storeInteger("hotKeyCode", n).ok) << n;
    ASSERT_TRUE(desktop.storeInteger("hotKeyModifiers", 4096).ok) << n;
  }
  EXPECT_EQ(readFile(settingsPath()), "[General]\nhotKeyCode=4\nhotKeyModifiers=4096\n");
  EXPECT_EQ(readFile(settingsPath() + ".corrupt"), damaged(4));
  EXPECT_EQ(readFile(settingsPath() + ".corrupt.1"), damaged(3));
  EXPECT_EQ(readFile(settingsPath() + ".corrupt.2"), damaged(2));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder.file("pendulumware")))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"pendulumware.ini", "pendulumware.ini.corrupt",
                                      "pendulumware.ini.corrupt.1", "pendulumware.ini.corrupt.2"}))
      << "the first damaged file is the one let go, and nothing else is left behind";
}

// A save that cannot land says which file and why, in the system's own words for the call that
// failed, and leaves what was there as it was.
TEST_F(ConfigFolder, ASaveThatFailsSaysWhyInTheSystemsWords) {
  writeFile(settingsPath(), "[General]\nhotKeyCode=17\n");
  struct Row {
    const char* what;
    std::function<void()> arrange;  // in the child, before the save
    std::string config;             // the configuration folder the save goes to
    int error;                      // the failing call's errno
  };
  writeFile(folder.file("a file"), "not a folder");
  const Row rows[] = {
      {"a file where a folder must be", [] {}, folder.file("a file/config"), ENOTDIR},
      // Every write of a file past the size limit fails, with SIGXFSZ ignored.
      {"no room for the new file",
       [] {
         signal(SIGXFSZ, SIG_IGN);
         const rlimit size{4, 4};
         setrlimit(RLIMIT_FSIZE, &size);
       },
       folder.path(), EFBIG},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    setenv("XDG_CONFIG_HOME", row.config.c_str(), 1);
    EXPECT_EQ(inChild([&]() -> std::string {
                row.arrange();
                const platform::ChangeResult stored = desktop.storeInteger("hotKeyCode", 13);
                if (stored.ok)
                  return "stored; ";
                if (stored.error.find(row.config + "/pendulumware") == std::string::npos)
                  return "the reason names no file: " + stored.error;
                if (stored.error.find(std::strerror(row.error)) == std::string::npos)
                  return "the reason is not the system's: " + stored.error;
                return {};
              }),
              "");
  }
  EXPECT_EQ(readFile(settingsPath()), "[General]\nhotKeyCode=17\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("pendulumware")), {}), 1)
      << "no half-written file is left beside it";
}

// Unlike a corrupt file, which a save sets aside, something that can't be read at all stops the
// save.
TEST_F(ConfigFolder, UnreadableFileIsLeftAloneByWritesAndTheRefusalNamesIt) {
  // Something that cannot be read as a file, whoever runs the test.
  std::filesystem::create_directories(settingsPath() + "/inside");
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
  const platform::ChangeResult stored = desktop.storeInteger("hotKeyCode", 13);
  EXPECT_FALSE(stored.ok);
  // The message has to hold the full path, so that whoever reads it knows what stands in the way.
  EXPECT_NE(stored.error.find(settingsPath()), std::string::npos) << stored.error;
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath() + "/inside"));
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), std::nullopt);
}

TEST_F(ConfigFolder, AWriteThatCannotLandLeavesTheOldFileWhole) {
  qtkit::IniStore store(settingsPath());
  ASSERT_TRUE(store.setValue("hotKeyCode", "17").succeeded);
  // The new file is made beside the old one and renamed over it: with the folder read-only the
  // write fails and the old file stays.
  chmod(folder.file("pendulumware").c_str(), 0500);
  const bool stored = store.setValue("hotKeyCode", "13").succeeded;
  chmod(folder.file("pendulumware").c_str(), 0700);
  if (geteuid() != 0) {
    EXPECT_FALSE(stored);
    EXPECT_EQ(store.value("hotKeyCode"), "17");
  }
  EXPECT_FALSE(store.setValue("bad key", "1").succeeded);
  // Values that would not read back as written are refused rather than stored changed.
  const auto before = store.value("hotKeyCode");
  for (const std::string& bad :
       {std::string("two\nlines"), std::string(" x"), std::string("x\t"), std::string("a\0b", 3),
        std::string("\xff"), std::string("[\xc7")}) {
    EXPECT_FALSE(store.setValue("key", bad).succeeded) << "value " << testing::PrintToString(bad);
  }
  EXPECT_EQ(store.value("hotKeyCode"), before) << "and the file stays readable";
}

TEST_F(ConfigFolder, ThingsThatAreNoFileInPlaceOfTheSettingsNeitherBlockNorAreReplaced) {
  for (const NoFile& thing : {kFifo, kLinkToZero, kLinkToFifo}) {
    SCOPED_TRACE(thing.what);
    fs::remove_all(folder.file("pendulumware"));
    thing.make(settingsPath());
    const std::string before = kindOf(settingsPath());
    EXPECT_EQ(inChild([&]() -> std::string {
                qtkit::IniStore store(settingsPath());
                if (store.value("hotKeyCode"))
                  return "read a value; ";
                if (store.setValue("hotKeyCode", "13").succeeded)
                  return "stored a value in its place; ";
                return {};
              }),
              "");
    EXPECT_EQ(kindOf(settingsPath()), before);
  }
}

TEST_F(ConfigFolder, AnOversizedSettingsFileIsKeptAsItIsAndNeverCopied) {
  // A gigabyte on paper, a few blocks on disk: copied, it would take all of its size.
  constexpr off_t kHuge = off_t(1) << 30;
  makeSparseFile(settingsPath(), kHuge);
  struct stat old {};
  ASSERT_EQ(stat(settingsPath().c_str(), &old), 0);
  qtkit::IniStore store(settingsPath());
  EXPECT_FALSE(store.value("hotKeyCode")) << "an oversized file reads as empty";
  ASSERT_TRUE(store.setValue("hotKeyCode", "13").succeeded);
  EXPECT_EQ(store.value("hotKeyCode"), "13");
  struct stat kept {};
  ASSERT_EQ(stat((settingsPath() + ".corrupt").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, old.st_ino) << "the old file itself is kept, not a copy of it";
  EXPECT_EQ(kept.st_size, kHuge);
  EXPECT_LE(kept.st_blocks, old.st_blocks);
  EXPECT_EQ(readFile(settingsPath()), "[General]\nhotKeyCode=13\n");
}

TEST_F(ConfigFolder, AConfigurationFolderNamedWithBytesThatAreNotUtf8IsUsedAsItIs) {
  const std::string config = folder.file("config \xff\xfe");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_TRUE(desktop.storeInteger("hotKeyCode", 40).ok);
  EXPECT_EQ(readFile(config + "/pendulumware/pendulumware.ini"), "[General]\nhotKeyCode=40\n");
  EXPECT_EQ(desktop.storedInteger("hotKeyCode"), 40);

  const platform::ChangeResult enabled = desktop.setStartsAtLogin(true);
  ASSERT_TRUE(enabled.ok) << enabled.error;
  EXPECT_TRUE(fs::is_regular_file(config + "/autostart/pendulumware.desktop"));
  EXPECT_TRUE(desktop.startsAtLogin());

  std::vector<std::string> made;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    made.push_back(entry.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"config \xff\xfe"}) << "nothing went to another folder";
}

// The expected values carry two layers of escaping. Inside the quotes a double quote becomes \",
// and the entry's string format then doubles that backslash, giving \\". A backslash goes from one
// to two to four. A percent sign is doubled because a single one starts a field code.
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
    EXPECT_EQ(qtkit::execValueForProgram(row.path), row.exec) << row.path;
  }
  // A path that can't be written as an Exec value gives an empty result, not a changed path: here
  // a relative one, one with a line break, one that isn't UTF-8 and an empty one.
  EXPECT_FALSE(qtkit::execValueForProgram("relative/pendulumware"));
  EXPECT_FALSE(qtkit::execValueForProgram("/tmp/line\nbreak"));
  EXPECT_FALSE(qtkit::execValueForProgram("/tmp/\xff/pendulumware")) << "entries are UTF-8 text";
  EXPECT_FALSE(qtkit::execValueForProgram(""));
}

// Follows one entry from absent to enabled and back. No program exists at the path given, so
// enabling doesn't depend on finding one.
TEST_F(ConfigFolder, AutostartEntryIsWrittenAndRemoved) {
  const std::string program = folder.file("my \"apps\"/pendulumware");
  qtkit::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), program);
  EXPECT_EQ(entry.status(), qtkit::AutostartStatus::NotRegistered);
  ASSERT_TRUE(entry.enable().succeeded);
  EXPECT_EQ(entry.status(), qtkit::AutostartStatus::Enabled);
  const std::string text = readFile(entry.path());
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("Exec=" + *qtkit::execValueForProgram(program) + "\n"), std::string::npos);
  // The validator is used only where it is installed; elsewhere the text checks above have to do.
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.path() + "'").c_str()), 0);
  }
  ASSERT_TRUE(entry.disable().succeeded);
  EXPECT_EQ(entry.status(), qtkit::AutostartStatus::NotRegistered);
  EXPECT_TRUE(entry.disable().succeeded) << "removing an absent entry is no failure";
}

// The file stays in place in both halves and only its Hidden line differs. The same object answers
// differently after the rewrite, so status has to look at the file on each call.
TEST_F(ConfigFolder, HiddenEntryCountsAsNotRegistered) {
  qtkit::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), "/usr/bin/p");
  writeFile(entry.path(), "[Desktop Entry]\nType=Application\nExec=p\nHidden=true\n");
  EXPECT_EQ(entry.status(), qtkit::AutostartStatus::NotRegistered);
  writeFile(entry.path(), "[Desktop Entry]\nType=Application\nExec=p\nHidden=false\n");
  EXPECT_EQ(entry.status(), qtkit::AutostartStatus::Enabled);
}

TEST_F(ConfigFolder, AutostartFailuresCarryADescription) {
  writeFile(folder.file("autostart"), "a file where the folder should be");
  qtkit::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), "/usr/bin/p");
  const qtkit::AutostartOutcome outcome = entry.enable();
  EXPECT_FALSE(outcome.succeeded);
  // The folder's path is also the start of the entry's path, so a description naming either one
  // passes.
  EXPECT_NE(outcome.errorDescription.find(folder.file("autostart")), std::string::npos)
      << outcome.errorDescription;
  // Nothing blocks this second folder, so the program path with its line break is the only reason
  // left to refuse.
  qtkit::AutostartEntry unsafe(folder.file("autostart2/p.desktop"), "/tmp/line\nbreak");
  EXPECT_FALSE(unsafe.enable().succeeded);
}

TEST_F(ConfigFolder, TheLoginItemIsTheAutostartEntry) {
  EXPECT_FALSE(desktop.startsAtLogin());
  const platform::ChangeResult enabled = desktop.setStartsAtLogin(true);
  EXPECT_TRUE(enabled.ok);
  EXPECT_EQ(enabled.error, "");
  EXPECT_TRUE(desktop.startsAtLogin());
  EXPECT_NE(readFile(folder.file("autostart/pendulumware.desktop")).find("Exec=\""),
            std::string::npos);
  EXPECT_TRUE(desktop.setStartsAtLogin(false).ok);
  EXPECT_FALSE(desktop.startsAtLogin());
  std::filesystem::remove_all(folder.file("autostart"));
  writeFile(folder.file("autostart"), "in the way");
  const platform::ChangeResult refused = desktop.setStartsAtLogin(true);
  EXPECT_FALSE(refused.ok);
  // As the program's line on standard output has always said it.
  EXPECT_EQ(refused.error.rfind("Error Domain=PendulumwareLoginItem Code=1 \"", 0), 0u)
      << refused.error;
  EXPECT_NE(refused.error.find(folder.file("autostart")), std::string::npos) << refused.error;
}

// What can't be taken for an entry reads as not registered, and both enabling and disabling refuse
// to touch it. The size cases go from one byte over kMaxSize to a gigabyte, so a file is also
// judged by how large it says it is.
TEST_F(ConfigFolder, AnAutostartEntryThatIsNoRegularFileReadsAsOffAndIsLeftAlone) {
  const std::string path = folder.file("autostart/pendulumware.desktop");
  const NoFile things[] = {
      kFifo,
      kLinkToZero,
      kLinkToFifo,
      {"a folder", [](const std::string& at) { fs::create_directories(at + "/inside"); }},
      {"a file one byte over the limit",
       [](const std::string& at) { makeSparseFile(at, qtkit::AutostartEntry::kMaxSize + 1); }},
      {"a sparse file of a gigabyte",
       [](const std::string& at) { makeSparseFile(at, off_t(1) << 30); }},
  };
  for (const NoFile& thing : things) {
    SCOPED_TRACE(thing.what);
    fs::remove_all(folder.file("autostart"));
    thing.make(path);
    const std::string before = kindOf(path);
    // The three calls run in one child in order, status, enable, disable, and the first wrong
    // answer ends the check. Disabling has to fail too: success would mean that something the
    // program didn't write had been deleted.
    EXPECT_EQ(inChild([&]() -> std::string {
                qtkit::AutostartEntry entry(path, "/usr/bin/pendulumware");
                if (entry.status() != qtkit::AutostartStatus::NotRegistered)
                  return "reads as enabled; ";
                const qtkit::AutostartOutcome outcome = entry.enable();
                if (outcome.succeeded)
                  return "was replaced; ";
                // The reason is what the login item's error line shows.
                if (outcome.errorDescription.find(path) == std::string::npos)
                  return "the error does not name the entry: " + outcome.errorDescription;
                if (entry.disable().succeeded)
                  return "was removed; ";
                return {};
              }),
              "");
    EXPECT_EQ(kindOf(path), before);
  }
}

// A link is no obstacle in itself: what counts is what it leads to, here a regular file, where the
// test above has links to a device and to a FIFO.
TEST_F(ConfigFolder, AnAutostartEntryLinkedFromElsewhereIsReadAndWrittenThroughTheLink) {
  // As someone who keeps their configuration in a folder of its own links it in.
  const std::string kept = folder.file("dotfiles/pendulumware.desktop");
  writeFile(kept, "[Desktop Entry]\nType=Application\nExec=p\n");
  const std::string path = folder.file("autostart/pendulumware.desktop");
  fs::create_directories(folder.file("autostart"));
  fs::create_symlink(kept, path);
  qtkit::AutostartEntry entry(path, "/usr/bin/pendulumware");
  EXPECT_EQ(entry.status(), qtkit::AutostartStatus::Enabled);
  ASSERT_TRUE(entry.enable().succeeded);
  // Writing a new file and renaming it over this path would have replaced the link and left the
  // kept file with its old Exec=p.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_NE(readFile(kept).find("Exec=\"/usr/bin/pendulumware\"\n"), std::string::npos);
  ASSERT_TRUE(entry.disable().succeeded);
  // Asks about the link itself, since a check that follows links would also report a dangling link
  // as absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_TRUE(fs::is_regular_file(kept)) << "removing the entry removes the link only";
}

// A refused path still has to be shown, so the description writes the bytes it can't hold as \x
// and two hex digits: the line break, byte 10, becomes \x0A.
TEST_F(ConfigFolder, AProgramPathAnEntryCannotHoldIsRefusedWithADescriptionOnOneLine) {
  struct Row {
    std::string program;
    std::string shown;  // how the description writes the path
  };
  // 0xff can't occur in UTF-8. 0xc3 opens a two-byte sequence, but the slash after it doesn't
  // continue one.
  const Row rows[] = {
      {folder.file("apps \xff/pendulumware"), folder.file("apps \\xFF/pendulumware")},
      {folder.file("cut \xc3/pendulumware"), folder.file("cut \\xC3/pendulumware")},
      {folder.file("line\nbreak/pendulumware"), folder.file("line\\x0Abreak/pendulumware")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    qtkit::AutostartEntry entry(folder.file("autostart/pendulumware.desktop"), row.program);
    const qtkit::AutostartOutcome outcome = entry.enable();
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_NE(outcome.errorDescription.find(row.shown), std::string::npos)
        << outcome.errorDescription;
    EXPECT_EQ(outcome.errorDescription.find('\n'), std::string::npos);
    // A refusal must come before anything is created, so not even an empty entry is left behind.
    EXPECT_FALSE(fs::exists(entry.path()));
    EXPECT_EQ(entry.status(), qtkit::AutostartStatus::NotRegistered);
  }
  // Here 0xc3 is followed by 0xa9, which completes the character, so the lead byte refused above
  // is accepted.
  qtkit::AutostartEntry utf8(folder.file("autostart/pendulumware.desktop"),
                             folder.file("caf\xc3\xa9/pendulumware"));
  EXPECT_TRUE(utf8.enable().succeeded) << "UTF-8 beyond ASCII is fine";
}

}  // namespace
