#include "platform/qt/autostart_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "platform/control/program_file.h"
#include "platform/qt/desktop_entry_exec.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/small_file.h"
#include "platform/qt/utf8_text.h"
#include "platform/qt/xdg_paths.h"

namespace qtkit {

namespace {

std::string entryText(const std::string& execValue) {
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += std::string("Name=") + kProgramDisplayName + "\n";
  text += "Comment=Switch back to the previous window with one keyboard shortcut\n";
  text += "Exec=" + execValue + "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Hidden=true in the [Desktop Entry] group means the entry counts as deleted.
bool declaresHidden(std::string_view text) {
  bool inMainGroup = false;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.starts_with('[')) {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    const size_t eq = line.find('=');
    if (inMainGroup && eq != std::string_view::npos && eq > 0 &&
        trimmed(line.substr(0, eq)) == "Hidden" && trimmed(line.substr(eq + 1)) == "true") {
      return true;
    }
  }
  return false;
}

// Why `program`, refused for an entry's Exec value, was refused.
std::string whyNotWritable(const std::string& program) {
  if (program.empty())
    return "this program's own path is unknown";
  if (!isValidUtf8(program)) {
    return "the program's path is not valid UTF-8, which an autostart entry cannot hold: " +
           printableBytes(program);
  }
  return "the program's path cannot be written into an autostart entry: " + printableBytes(program);
}

AutostartOutcome outcomeOf(FileChange change) {
  return {change.succeeded, std::move(change.errorDescription)};
}

}  // namespace

AutostartEntry AutostartEntry::forThisProgram() {
  const std::string config = xdgConfigHome();
  std::string path;
  if (!config.empty())
    path = config + "/autostart/" + kProgramFileName + ".desktop";
  return AutostartEntry(std::move(path), control::runningProgramFile());
}

AutostartEntry::Reading AutostartEntry::read() const {
  const SmallFile file = readSmallFile(entryPath_, kMaxSize);
  switch (file.outcome) {
    case SmallFileRead::Read:
      return {
          declaresHidden(file.contents) ? AutostartStatus::NotRegistered : AutostartStatus::Enabled,
          {}};
    case SmallFileRead::Missing:
      return {};
    case SmallFileRead::TooLarge:
    case SmallFileRead::NotAFile:
    case SmallFileRead::Unreadable:
      break;
  }
  return {AutostartStatus::NotRegistered, file.problem};
}

AutostartOutcome AutostartEntry::enable() const {
  if (entryPath_.empty()) {
    return {false, "no configuration folder: neither XDG_CONFIG_HOME nor HOME is set"};
  }
  const std::optional<std::string> exec = execValueForProgram(executablePath_);
  if (!exec)
    return {false, whyNotWritable(executablePath_)};
  if (const Reading now = read(); !now.problem.empty())
    return {false, "the autostart entry is left as it is: " + now.problem};
  return outcomeOf(replaceFile(entryPath_, entryText(*exec)));
}

AutostartOutcome AutostartEntry::disable() const {
  // Whatever is there without being an entry is not removed: it may be something of the user's.
  if (const Reading now = read(); !now.problem.empty())
    return {false, "the autostart entry is left as it is: " + now.problem};
  return outcomeOf(removeFile(entryPath_));
}

AutostartStatus AutostartEntry::status() const {
  return read().status;
}

}  // namespace qtkit
