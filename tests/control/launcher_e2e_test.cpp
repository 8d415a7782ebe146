// The launcher and the program proper it loads: a copy of the launcher in a layout of the test's
// own finds the module only where an installed one would, checks it before loading it, and
// names what is wrong in one line; the module offers nothing but its entry.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::ChildOptions;
using e2e::ChildProcess;

std::string programPath() {
  if (const char* path = std::getenv("PENDULUM_PROGRAM"); path && *path)
    return path;
  return PENDULUM_PROGRAM_BUILT;
}

// The built program proper: beside the built launcher, or in an installed layout's libexec folder.
std::string modulePath() {
  const fs::path program = programPath();
  const fs::path beside = program.parent_path() / "pendulumware-desktop.so";
  if (fs::exists(beside))
    return beside.string();
  return (program.parent_path().parent_path() / "libexec/pendulumware/pendulumware-desktop.so")
      .string();
}

// A copy of the launcher at <folder>/bin/pendulumware, as installed, with what each row puts in
// its libexec folder or beside it.
class InstalledLayout {
 public:
  InstalledLayout() {
    fs::create_directories(folder_.file("bin"));
    fs::create_directories(folder_.file("libexec/pendulumware"));
    fs::copy_file(programPath(), launcher());
    // Open to an unprivileged user, for the row that needs one.
    for (const fs::path& each : {folder_.path(), fs::path(folder_.file("bin")),
                                 fs::path(folder_.file("libexec")), fs::path(installedFolder())})
      fs::permissions(each, fs::perms(0755));
  }
  std::string launcher() const { return folder_.file("bin/pendulumware"); }
  std::string installedFolder() const { return folder_.file("libexec/pendulumware"); }
  std::string installedModule() const { return installedFolder() + "/pendulumware-desktop.so"; }
  std::string besideLauncher() const { return folder_.file("bin/pendulumware-desktop.so"); }

 private:
  e2e::TempFolder folder_;
};

struct Outcome {
  std::optional<int> status;
  std::string errors;
};

Outcome runLauncher(const std::vector<std::string>& argv) {
  ChildOptions options;
  options.captureOutput = true;
  // The program proper, when it is loaded, ends at once without a desktop or a bus.
  options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/bus";
  ChildProcess launcher;
  Outcome outcome;
  if (!launcher.start(argv, options))
    return outcome;
  outcome.status = launcher.waitForExit(e2e::kDeadline);
  outcome.errors = launcher.readAllErrors();
  return outcome;
}

TEST(Launcher, ChecksTheProgramProperBeforeLoadingItAndNamesWhatIsWrong) {
  const std::string whole = e2e::readFile(modulePath());
  ASSERT_GT(whole.size(), 100000u);
  const std::string cutAt = std::to_string(whole.size() / 2);
  struct Row {
    const char* what;
    std::function<void(const InstalledLayout&)> make;
    std::string said;  // after "<installed module> "; a start when it ends with "..."
    bool asNobody = false;
  };
  const Row rows[] = {
      {"missing", [](const InstalledLayout&) {}, "is missing"},
      {"a folder", [](const InstalledLayout& l) { fs::create_directory(l.installedModule()); },
       "is not a regular file but a folder"},
      {"a FIFO, which must not block the launcher",
       [](const InstalledLayout& l) { mkfifo(l.installedModule().c_str(), 0644); },
       "is not a regular file but a FIFO"},
      {"empty", [](const InstalledLayout& l) { e2e::writeFile(l.installedModule(), ""); },
       "is empty"},
      {"not ELF",
       [](const InstalledLayout& l) { e2e::writeFile(l.installedModule(), "#!/bin/sh\n"); },
       "is not an ELF file"},
      {"cut in half",
       [&](const InstalledLayout& l) {
         e2e::writeFile(l.installedModule(), whole.substr(0, whole.size() / 2));
       },
       "is cut short: " + cutAt + " of its " + std::to_string(whole.size()) + " bytes are there"},
      {"one byte short",
       [&](const InstalledLayout& l) {
         e2e::writeFile(l.installedModule(), whole.substr(0, whole.size() - 1));
       },
       "is cut short: " + std::to_string(whole.size() - 1) + " of its " +
           std::to_string(whole.size()) + " bytes are there"},
      {"cut inside its header",
       [&](const InstalledLayout& l) { e2e::writeFile(l.installedModule(), whole.substr(0, 20)); },
       "is cut short: 20 of its " + std::to_string(sizeof(ElfW(Ehdr))) + " bytes are there"},
      {"a program rather than the module",
       [](const InstalledLayout& l) { fs::copy_file(programPath(), l.installedModule()); }, "..."},
      {"unreadable",
       [&](const InstalledLayout& l) {
         e2e::writeFile(l.installedModule(), whole);
         fs::permissions(l.installedModule(), fs::perms::none);
       },
       "cannot be read (Permission denied)", true},
      // A stray copy beside an installed launcher is never loaded, whatever it is.
      {"missing, a whole copy beside the launcher",
       [&](const InstalledLayout& l) { e2e::writeFile(l.besideLauncher(), whole); }, "is missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const InstalledLayout layout;
    row.make(layout);
    std::vector<std::string> argv{layout.launcher()};
    if (row.asNobody)
      argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const Outcome run = runLauncher(argv);
    EXPECT_EQ(run.status, 1);
    const std::string start = "pendulumware: cannot load the program: " + layout.installedModule();
    if (row.said == "...") {
      EXPECT_EQ(run.errors.rfind(start + " ", 0), 0u) << run.errors;
    } else {
      EXPECT_EQ(run.errors, start + " " + row.said + "\n");
    }
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
  }
}

// The command line needs no program proper.
TEST(Launcher, AnswersTheCommandLineWithoutTheProgramProper) {
  const InstalledLayout layout;
  EXPECT_EQ(runLauncher({layout.launcher(), "--help"}).status, 0);
  EXPECT_EQ(runLauncher({layout.launcher(), "--toggle"}).status, 1);
}

// The check lets a whole module through: the program proper runs, and ends for want of a
// desktop.
TEST(Launcher, LoadsAWholeProgramProperFromTheInstalledLayout) {
  const InstalledLayout layout;
  fs::copy_file(modulePath(), layout.installedModule());
  const Outcome run = runLauncher({layout.launcher()});
  EXPECT_EQ(run.errors.find("cannot load the program"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("display"), std::string::npos) << run.errors;
}

// The names the module's dynamic symbol table defines for other files to bind to.
std::set<std::string> exportedNames(const std::string& path) {
  const std::string file = e2e::readFile(path);
  std::set<std::string> names;
  if (file.size() < sizeof(ElfW(Ehdr)))
    return names;
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(file.data());
  const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(file.data() + header->e_shoff);
  for (ElfW(Half) i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM)
      continue;
    const char* strings = file.data() + sections[sections[i].sh_link].sh_offset;
    const auto* symbols = reinterpret_cast<const ElfW(Sym)*>(file.data() + sections[i].sh_offset);
    for (size_t s = 0; s < sections[i].sh_size / sizeof(ElfW(Sym)); ++s) {
      const unsigned char binding = ELF64_ST_BIND(symbols[s].st_info);
      if (symbols[s].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
        names.insert(strings + symbols[s].st_name);
    }
  }
  return names;
}

TEST(Launcher, TheProgramProperExportsItsEntryAlone) {
  EXPECT_EQ(exportedNames(modulePath()), std::set<std::string>{"pendulumware_run_program"});
}

}  // namespace
