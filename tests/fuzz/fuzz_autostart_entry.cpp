// The autostart entry's reader and writer over arbitrary entries, as the settings target does for
// settings files, and over what else may stand at the entry's path: a link to an entry kept
// elsewhere, a file over the size limit, a FIFO, a link to /dev/zero, a folder. Reading never
// changes what is there and never blocks; an entry hidden in its main group reads as off, one that
// mentions no "Hidden" at all as on, anything that is not an entry as off. Enabling over something
// that is not an entry, or with a program path an entry cannot hold, is refused with a description
// on one line and changes nothing; enabling otherwise writes an entry whose Exec is exactly the
// program and reads as on. Disabling removes an entry (a link, never what it leads to) and leaves
// anything else.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/qt/autostart_entry.h"
#include "platform/qt/desktop_entry_exec.h"
#include "tests/fuzz/exec_line_parser.h"

namespace {

namespace fs = std::filesystem;
using qtkit::AutostartEntry;
using qtkit::AutostartStatus;

const std::string& folder() {
  static const std::string path = [] {
    char pattern[] = "/tmp/pendulum-fuzz-autostart-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
      std::abort();
    return std::string(made);
  }();
  return path;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "autostart entry: %s\n", what);
  std::abort();
}

enum class Kind { File, LinkToFile, AtTheLimit, OverTheLimit, Fifo, LinkToZero, Folder, Count };

bool isEntry(Kind kind) {
  return kind == Kind::File || kind == Kind::LinkToFile || kind == Kind::AtTheLimit;
}

std::optional<std::string> contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out)
    fail("the fixture could not write its file");
}

// The regular file holding the entry's text, for the kinds that have one.
std::string textFile(const std::string& entry, Kind kind) {
  return kind == Kind::LinkToFile ? folder() + "/kept.desktop" : entry;
}

void make(const std::string& entry, Kind kind, const std::string& contents, unsigned extra) {
  bool ok = true;
  switch (kind) {
    case Kind::File:
    case Kind::LinkToFile:
      writeFile(textFile(entry, kind), contents);
      if (kind == Kind::LinkToFile)
        ok = symlink("kept.desktop", entry.c_str()) == 0;
      break;
    case Kind::AtTheLimit:
    case Kind::OverTheLimit:
      // Sparse: as large as it says without the disk holding it.
      writeFile(entry, contents.substr(0, size_t(AutostartEntry::kMaxSize)));
      ok = truncate(entry.c_str(), AutostartEntry::kMaxSize +
                                       (kind == Kind::OverTheLimit ? 1 + off_t(extra) : 0)) == 0;
      break;
    case Kind::Fifo:
      ok = mkfifo(entry.c_str(), 0600) == 0;
      break;
    case Kind::LinkToZero:
      ok = symlink("/dev/zero", entry.c_str()) == 0;
      break;
    case Kind::Folder:
      ok = mkdir(entry.c_str(), 0700) == 0;
      break;
    case Kind::Count:
      break;
  }
  if (!ok)
    fail("the fixture could not make what stands at the entry's path");
}

// What stands at `path` without following a link, and what a regular file holds: the text itself
// when it is short, else (the files at the limit, all zeros past the text) when it was last
// written.
std::string snapshot(const std::string& path) {
  struct stat found {};
  if (lstat(path.c_str(), &found) != 0)
    return "nothing";
  std::string shot = std::to_string(found.st_ino) + " " + std::to_string(found.st_mode) + " " +
                     std::to_string(found.st_size);
  if (S_ISREG(found.st_mode) && found.st_size <= 65536)
    return shot + " " + contentsOf(path).value_or("?");
  return shot + " " + std::to_string(found.st_mtim.tv_sec) + "." +
         std::to_string(found.st_mtim.tv_nsec);
}

std::string snapshotOf(const std::string& entry, Kind kind) {
  return snapshot(entry) + "|" + snapshot(textFile(entry, kind));
}

bool oneLineOfText(const std::string& description) {
  if (description.empty())
    return false;
  for (unsigned char c : description) {
    if (c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

std::string execValueIn(const std::string& text) {
  const std::string key = "\nExec=";
  const size_t at = text.find(key);
  if (at == std::string::npos)
    return {};
  const size_t start = at + key.size();
  return text.substr(start, text.find('\n', start) - start);
}

std::string consumeProgram(FuzzedDataProvider& in) {
  if (in.ConsumeBool())
    return "/usr/bin/pendulumware";
  return in.ConsumeRandomLengthString(48);
}

void checkReading(const AutostartEntry& entry, Kind kind, bool hidden, const std::string& text) {
  const std::string before = snapshotOf(entry.path(), kind);
  const AutostartStatus status = entry.status();
  if (snapshotOf(entry.path(), kind) != before)
    fail("a read changed what is there");
  if (entry.status() != status)
    fail("two reads disagree");
  if (!isEntry(kind) && status != AutostartStatus::NotRegistered)
    fail("something that is not an entry reads as on");
  if (isEntry(kind) && hidden && status != AutostartStatus::NotRegistered)
    fail("an entry hidden in its main group reads as on");
  if (isEntry(kind) && text.find("Hidden") == std::string::npos &&
      status != AutostartStatus::Enabled) {
    fail("an entry that hides nothing reads as off");
  }
}

void checkRefused(const qtkit::AutostartOutcome& outcome, const std::string& before,
                  const std::string& after) {
  if (outcome.succeeded)
    fail("a change that had to be refused succeeded");
  if (!oneLineOfText(outcome.errorDescription))
    fail("a refusal has no description on one line");
  if (after != before)
    fail("a refused change touched what was there");
}

void checkEnabled(const AutostartEntry& entry, Kind kind, const std::string& program) {
  if (entry.status() != AutostartStatus::Enabled)
    fail("an entry just written reads as off");
  if (kind == Kind::LinkToFile && !fs::is_symlink(entry.path()))
    fail("the link to the entry was replaced rather than written through");
  const auto text = contentsOf(textFile(entry.path(), kind));
  const auto arguments = fuzzcheck::parseExecValue(execValueIn(text.value_or("")));
  if (!arguments || *arguments != std::vector<std::string>{program})
    fail("the entry written does not start exactly the program");
}

void checkDisable(const AutostartEntry& entry, Kind kind) {
  const std::string before = snapshotOf(entry.path(), kind);
  const qtkit::AutostartOutcome outcome = entry.disable();
  if (!isEntry(kind))
    return checkRefused(outcome, before, snapshotOf(entry.path(), kind));
  std::error_code ignored;
  if (!outcome.succeeded || fs::exists(fs::symlink_status(entry.path(), ignored)))
    fail("disabling left the entry");
  if (kind == Kind::LinkToFile && !fs::is_regular_file(textFile(entry.path(), kind)))
    fail("disabling removed what the link leads to");
  if (entry.status() != AutostartStatus::NotRegistered)
    fail("a removed entry reads as on");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto kind = Kind(in.ConsumeIntegralInRange<int>(0, int(Kind::Count) - 1));
  const bool hidden = in.ConsumeBool();
  const unsigned extra = in.ConsumeIntegralInRange<unsigned>(0, 4096);
  const std::string program = consumeProgram(in);
  std::string text = in.ConsumeRemainingBytesAsString();
  if (hidden)
    text = "[Desktop Entry]\nHidden=true\n" + text;

  std::error_code ignored;
  for (const auto& leftover : fs::directory_iterator(folder(), ignored))
    fs::remove_all(leftover.path(), ignored);
  const std::string path = folder() + "/pendulumware.desktop";
  make(path, kind, text, extra);
  const AutostartEntry entry(path, program);
  checkReading(entry, kind, hidden, text);

  const std::string before = snapshotOf(path, kind);
  const qtkit::AutostartOutcome outcome = entry.enable();
  if (!isEntry(kind) || !qtkit::execValueForProgram(program)) {
    checkRefused(outcome, before, snapshotOf(path, kind));
  } else {
    if (!outcome.succeeded)
      fail("enabling over an entry failed");
    checkEnabled(entry, kind, program);
  }
  checkDisable(entry, kind);
  return 0;
}
