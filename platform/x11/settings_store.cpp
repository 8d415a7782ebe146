/*
 * Keeps integer settings as decimal text in the program's ini file. Each call opens its own
 * IniStore on the same path, so nothing is cached here between a write and the next read.
 */
#include "platform/x11/settings_store.h"

#include <charconv>

#include "platform/x11/ini_store.h"
#include "platform/x11/program_identity.h"
#include "platform/x11/xdg_paths.h"

namespace x11 {

namespace {

std::optional<int64_t> parseInteger(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12px" leaves ptr short of end and
  // is refused, as are "+12" and values beyond int64_t.
  if (ec != std::errc() || ptr != end || text.empty())
    return std::nullopt;
  return value;
}

}  // namespace

std::string settingsFilePath() {
  return xdgConfigHome() + "/" + kProgramFileName + "/" + kProgramFileName + ".ini";
}

std::optional<int64_t> storedInteger(const std::string& key) {
  const std::optional<std::string> text = IniStore(settingsFilePath()).value(key);
  return text ? parseInteger(*text) : std::nullopt;
}

platform::ChangeResult storeInteger(const std::string& key, int64_t value) {
  IniStore store(settingsFilePath());
  if (store.setValue(key, std::to_string(value)))
    return platform::ChangeResult::success();
  return platform::ChangeResult::failure("could not write the settings file " + store.path());
}

}  // namespace x11
