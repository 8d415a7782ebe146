// The defaults database as an INI file in the user's configuration folder.

#include "platform/user_defaults.h"

#include <charconv>

#include "platform/x11/ini_store.h"
#include "platform/x11/program_identity.h"
#include "platform/x11/xdg_paths.h"

namespace {

// With no configuration folder known there is no file: everything reads as unset and nothing is
// stored, rather than a folder made at the top of the file system.
x11::IniStore store() {
  const std::string config = x11::xdgConfigHome();
  if (config.empty())
    return x11::IniStore({});
  return x11::IniStore(config + "/" + x11::kProgramFileName + "/" + x11::kProgramFileName + ".ini");
}

std::optional<int64_t> parseInteger(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty())
    return std::nullopt;
  return value;
}

}  // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
  static NSUserDefaults defaults;
  return defaults;
}

int64_t NSUserDefaults::integerForKey(const std::string& key) {
  std::optional<Value> value = objectForKey(key);
  return value ? value->asInteger().value_or(0) : 0;
}

void NSUserDefaults::setInteger(int64_t value, const std::string& key) {
  store().setValue(key, std::to_string(value));
}

std::optional<Value> NSUserDefaults::objectForKey(const std::string& key) {
  std::optional<std::string> text = store().value(key);
  if (!text)
    return std::nullopt;
  if (std::optional<int64_t> integer = parseInteger(*text))
    return Value::integer(*integer);
  return Value::text(std::move(*text));
}
