#include "platform/sway/binding_record.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

#include "platform/sway/text_file.h"

namespace sway {

namespace {

constexpr char kHeader[] = "pendulumware sway bindings 1";
constexpr char kPrefix[] = "sway-bindings.";
// A record holds a few lines; anything longer is no record of ours.
constexpr size_t kMaxRecordBytes = 4096;

// The bits a record writes a combination's modifiers as.
constexpr std::pair<platform::Modifiers, unsigned> kModifierBits[] = {
    {platform::kCtrl, 1}, {platform::kAlt, 2}, {platform::kSuper, 4}, {platform::kShift, 8}};

unsigned bitsOf(platform::Modifiers modifiers) {
  unsigned bits = 0;
  for (const auto& [modifier, bit] : kModifierBits)
    bits |= modifiers.has(modifier) ? bit : 0;
  return bits;
}

platform::Modifiers modifiersOf(unsigned bits) {
  platform::Modifiers modifiers;
  for (const auto& [modifier, bit] : kModifierBits) {
    if (bits & bit)
      modifiers |= modifier;
  }
  return modifiers;
}

// A process by its number and its start (clock ticks after boot), which a later process that
// gets the same number does not share.
struct Owner {
  pid_t pid = 0;
  unsigned long long started = 0;
  friend bool operator==(const Owner&, const Owner&) = default;
};

std::optional<std::string> smallFile(const std::string& path) {
  return readTextFile(path, kMaxRecordBytes, Links::Refuse);
}

std::optional<Owner> runningProcess(pid_t pid) {
  // /proc/<pid>/stat is small and not a regular file of fixed size: read it plainly.
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* file = std::fopen(path.c_str(), "re");
  if (!file)
    return std::nullopt;
  char buffer[1024] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  const std::string stat(buffer, n);
  // The name in parentheses may hold anything; the fields after the last parenthesis are
  // numbered from 3, and the start time is the 22nd.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int number = 3; number <= 22 && fields >> field; ++number) {
    if (number == 22)
      return Owner{pid, std::strtoull(field.c_str(), nullptr, 10)};
  }
  return std::nullopt;
}

bool running(const Owner& owner) {
  return runningProcess(owner.pid) == owner;
}

template <typename Number>
bool readNumber(std::istringstream& in, Number& number) {
  std::string word;
  if (!(in >> word))
    return false;
  const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), number);
  return fault == std::errc() && end == word.data() + word.size();
}

struct Record {
  std::string socketPath;
  Owner owner;
  std::vector<platform::KeyCombination> held;
};

std::optional<Record> parsedRecord(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader)
    return std::nullopt;
  Record record;
  if (!std::getline(lines, line) || line.rfind("socket ", 0) != 0)
    return std::nullopt;
  record.socketPath = line.substr(7);
  std::getline(lines, line);
  std::istringstream owner(line);
  std::string word;
  if (!(owner >> word) || word != "owner" || !readNumber(owner, record.owner.pid) ||
      !readNumber(owner, record.owner.started) || record.owner.pid <= 0)
    return std::nullopt;
  while (std::getline(lines, line)) {
    std::istringstream bound(line);
    platform::KeyCombination combination;
    unsigned bits = 0;
    if ((bound >> word) && word == "bind" && readNumber(bound, combination.keyCode) &&
        readNumber(bound, bits) && bits < 16 && !(bound >> word)) {
      combination.modifiers = modifiersOf(bits);
      record.held.push_back(combination);
    }
  }
  return record;
}

bool socketExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The folder, made if missing, when it is a folder of this user's that no one else can write.
bool usableFolder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/')
    return false;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat status {};
  return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid() && (status.st_mode & 022) == 0;
}

}  // namespace

BindingRecord::BindingRecord(std::string folder, std::string socketPath)
    : folder_(std::move(folder)), socketPath_(std::move(socketPath)) {
  // A path the record cannot hold on its line is not recorded.
  if (socketPath_.find('\n') != std::string::npos)
    folder_.clear();
}

std::string BindingRecord::path() const {
  return folder_ + "/" + kPrefix + std::to_string(getpid());
}

std::vector<platform::KeyCombination> BindingRecord::takeLeftBehind() {
  if (!usableFolder(folder_))
    return {};
  DIR* dir = opendir(folder_.c_str());
  if (!dir)
    return {};
  std::vector<platform::KeyCombination> left, heldByRunning;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kPrefix, 0) != 0 || name == kPrefix + std::to_string(getpid()))
      continue;
    const std::string file = folder_ + "/" + name;
    const std::optional<std::string> text = smallFile(file);
    const std::optional<Record> record = text ? parsedRecord(*text) : std::nullopt;
    if (!record)
      continue;
    if (running(record->owner)) {
      if (record->socketPath == socketPath_)
        heldByRunning.insert(heldByRunning.end(), record->held.begin(), record->held.end());
      continue;
    }
    if (record->socketPath == socketPath_) {
      left.insert(left.end(), record->held.begin(), record->held.end());
      unlink(file.c_str());
    } else if (!socketExists(record->socketPath)) {
      unlink(file.c_str());
    }
  }
  closedir(dir);
  std::vector<platform::KeyCombination> once;
  for (const platform::KeyCombination& combination : left) {
    if (std::find(once.begin(), once.end(), combination) == once.end() &&
        std::find(heldByRunning.begin(), heldByRunning.end(), combination) == heldByRunning.end())
      once.push_back(combination);
  }
  return once;
}

bool BindingRecord::write(const std::vector<platform::KeyCombination>& held) {
  if (folder_.empty())
    return true;
  if (held.empty()) {
    unlink(path().c_str());
    return true;
  }
  const std::optional<Owner> self = runningProcess(getpid());
  std::string text = std::string(kHeader) + "\nsocket " + socketPath_ + "\nowner " +
                     std::to_string(getpid()) + " " + std::to_string(self ? self->started : 0) +
                     "\n";
  for (const platform::KeyCombination& combination : held)
    text += "bind " + std::to_string(combination.keyCode) + " " +
            std::to_string(bitsOf(combination.modifiers)) + "\n";
  // Written whole beside it, then put in its place: a copy killed meanwhile leaves the old one.
  const std::string temporary = path() + ".new";
  bool written = false;
  int fault = 0;
  if (usableFolder(folder_)) {
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      written = close(fd) == 0 && written && rename(temporary.c_str(), path().c_str()) == 0;
      fault = errno;
      if (!written)
        unlink(temporary.c_str());
    } else {
      fault = errno;
    }
  } else {
    fault = errno ? errno : ENOTDIR;
  }
  if (!written && !reportedFailure_) {
    reportedFailure_ = true;
    std::fprintf(stderr,
                 "Pendulumware: cannot keep the record of its sway bindings in %s (%s); should "
                 "the program be killed, its shortcut stays bound until sway reloads.\n",
                 folder_.c_str(), std::strerror(fault));
  }
  return written;
}

}  // namespace sway
