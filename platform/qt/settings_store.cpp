#include "platform/qt/settings_store.h"

#include <charconv>

#include "platform/qt/ini_store.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/xdg_paths.h"

namespace qtkit {

namespace {

std::optional<int64_t> parseInteger(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty())
    return std::nullopt;
  return value;
}

}  // namespace

std::string settingsFilePath() {
  // With no configuration folder known there is no file: everything reads as unset and nothing
  // is stored, rather than a folder made at the top of the file system.
  const std::string config = xdgConfigHome();
  if (config.empty())
    return {};
  return config + "/" + kProgramFileName + "/" + kProgramFileName + ".ini";
}

std::optional<int64_t> storedInteger(const std::string& key) {
  const std::string path = settingsFilePath();
  if (path.empty())
    return std::nullopt;
  const std::optional<std::string> text = IniStore(path).value(key);
  return text ? parseInteger(*text) : std::nullopt;
}

platform::ChangeResult storeInteger(const std::string& key, int64_t value) {
  IniStore store(settingsFilePath());
  if (store.path().empty()) {
    return platform::ChangeResult::failure(
        "no configuration folder: neither XDG_CONFIG_HOME nor HOME is set");
  }
  const FileChange stored = store.setValue(key, std::to_string(value));
  if (stored.succeeded)
    return platform::ChangeResult::success();
  return platform::ChangeResult::failure(stored.errorDescription);
}

}  // namespace qtkit
