#include "platform/sway/config_bindings.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wordexp.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>

#include "platform/keycodes/key_table.h"
#include "platform/sway/text_file.h"

namespace sway {

namespace {

// sway itself stops at include loops; these only keep a configuration that includes a great
// deal from costing the program much.
constexpr int kMaxIncludeDepth = 8;
constexpr size_t kMaxFiles = 64;
constexpr size_t kMaxFileBytes = 1 << 20;

bool equalsIgnoringCase(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

// sway's arguments: split at blanks outside quotes and outside a leading criteria bracket; a
// backslash escapes the next character. The quotes stay in the arguments.
std::vector<std::string> splitArguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::string token;
  bool inToken = false, inDouble = false, inSingle = false, inBrackets = false, escaped = false;
  for (const char c : line) {
    if (escaped) {
      escaped = false;
    } else if (c == '"' && !inSingle) {
      inDouble = !inDouble;
    } else if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
    } else if (c == '[' && !inDouble && !inSingle && !inToken) {
      inBrackets = true;
    } else if (c == ']' && inBrackets && !inDouble && !inSingle) {
      inBrackets = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (std::isspace(static_cast<unsigned char>(c)) && !inDouble && !inSingle &&
               !inBrackets) {
      if (inToken)
        arguments.push_back(std::move(token));
      token.clear();
      inToken = false;
      continue;
    }
    token += c;
    inToken = true;
  }
  if (inToken)
    arguments.push_back(std::move(token));
  return arguments;
}

std::string joined(const std::vector<std::string>& arguments, size_t from,
                   size_t to = std::string::npos) {
  std::string text;
  for (size_t i = from; i < std::min(to, arguments.size()); ++i)
    text += (text.empty() ? "" : " ") + arguments[i];
  return text;
}

// The quotes that are not escaped go.
std::string withoutQuotes(const std::string& text) {
  std::string out;
  bool inDouble = false, inSingle = false, escaped = false;
  for (const char c : text) {
    if (!escaped && c == '\'' && !inDouble) {
      inSingle = !inSingle;
      continue;
    }
    if (!escaped && c == '"' && !inSingle) {
      inDouble = !inDouble;
      continue;
    }
    escaped = c == '\\' && !escaped;
    out += c;
  }
  return out;
}

std::string trimmed(const std::string& text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const auto begin = std::find_if_not(text.begin(), text.end(), blank);
  const auto end = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return begin < end ? std::string(begin, end) : std::string();
}

// The lines of a configuration as sway reads them: a line ending in a backslash goes on in the
// next; blank lines and comments are left out, the rest trimmed.
std::vector<std::string> configurationLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line, continued;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty() && line.back() == '\\') {
      line.pop_back();
      continued += line;
      continue;
    }
    line = trimmed(continued + line);
    continued.clear();
    if (!line.empty() && line.front() != '#')
      lines.push_back(line);
  }
  if (!trimmed(continued).empty())
    lines.push_back(trimmed(continued));
  return lines;
}

std::optional<std::string> fileText(const std::string& path) {
  return readTextFile(path, kMaxFileBytes, Links::Follow);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, std::max<size_t>(slash, 1));
}

// A word that a shell reads back as exactly `text`.
std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The files an include names, expanded as sway expands them (a shell's words: ~, variables,
// wildcards), but never by running a command.
std::vector<std::string> includedPaths(const std::string& pattern, const std::string& folder) {
  std::string words = pattern;
  const bool relative = !pattern.empty() && pattern.front() != '/' && pattern.front() != '~' &&
                        pattern.front() != '$';
  if (relative) {
    if (folder.empty())
      return {};
    words = shellQuoted(folder + "/") + pattern;
  }
  wordexp_t expansion{};
  std::vector<std::string> paths;
  if (wordexp(words.c_str(), &expansion, WRDE_NOCMD) == 0) {
    for (size_t i = 0; i < expansion.we_wordc; ++i)
      paths.emplace_back(expansion.we_wordv[i]);
  }
  wordfree(&expansion);
  return paths;
}

class ConfigurationReader {
 public:
  std::vector<ConfiguredBinding> bindings;

  void read(const std::string& text, const std::string& folder, int depth) {
    ++files_;
    std::vector<std::string> blocks;  // the innermost block's words first
    const std::vector<std::string> lines = configurationLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      // A brace on the line after opens a block as one at the end of the line does.
      if (line.back() != '{' && i + 1 < lines.size() && lines[i + 1] == "{") {
        line += " {";
        ++i;
      }
      if (!blocks.empty())
        line = blocks.front() + " " + line;
      std::vector<std::string> arguments = splitArguments(line);
      if (arguments.empty())
        continue;
      if (arguments.size() > 1 && arguments.back() == "{") {
        blocks.insert(blocks.begin(), joined(arguments, 0, arguments.size() - 1));
        continue;
      }
      if (arguments.back() == "}") {
        if (!blocks.empty())
          blocks.erase(blocks.begin());
        continue;
      }
      run(arguments, "default", folder, depth);
    }
  }

 private:
  void run(std::vector<std::string> arguments, const std::string& mode, const std::string& folder,
           int depth) {
    // A command may come from a variable.
    if (arguments.front().front() == '$') {
      arguments.front() = withVariables(arguments.front());
      arguments = splitArguments(joined(arguments, 0));
      if (arguments.empty())
        return;
    }
    const bool isSet = equalsIgnoringCase(arguments.front(), "set");
    // The name a set defines is not itself replaced ("$$" reads as "$").
    if (isSet && arguments.size() > 1 && arguments[1].front() == '$')
      arguments[1] = "$" + arguments[1];
    arguments = splitArguments(withVariables(joined(arguments, 0)));
    if (arguments.empty())
      return;
    const std::string& command = arguments.front();
    if (isSet)
      define(arguments);
    else if (equalsIgnoringCase(command, "bindsym") || equalsIgnoringCase(command, "bindcode"))
      bind(arguments, mode);
    else if (equalsIgnoringCase(command, "mode"))
      inMode(arguments, folder, depth);
    else if (equalsIgnoringCase(command, "include") && arguments.size() > 1)
      include(withoutQuotes(arguments[1]), folder, depth);
  }

  void define(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2)
      return;
    std::string name = arguments[1];
    if (name.front() != '$')
      name = "$" + name;
    const std::string value = joined(arguments, 2);
    const auto same = [&name](const auto& variable) { return variable.first == name; };
    if (auto at = std::find_if(variables_.begin(), variables_.end(), same); at != variables_.end())
      at->second = value;
    else
      variables_.emplace_back(name, value);
    // The longest name that fits is the one meant: $mod2 before $mod.
    std::stable_sort(variables_.begin(), variables_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  }

  void bind(const std::vector<std::string>& arguments, const std::string& mode) {
    size_t at = 1;
    while (at < arguments.size() && arguments[at].rfind("--", 0) == 0)
      ++at;
    if (at >= arguments.size())
      return;
    bindings.push_back({mode, equalsIgnoringCase(arguments.front(), "bindcode"),
                        withoutQuotes(arguments[at]), withoutQuotes(joined(arguments, at + 1))});
  }

  void inMode(const std::vector<std::string>& arguments, const std::string& folder, int depth) {
    size_t at = 1;
    if (at < arguments.size() && arguments[at] == "--pango_markup")
      ++at;
    if (at + 1 >= arguments.size())
      return;
    run(std::vector<std::string>(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                 arguments.end()),
        withoutQuotes(arguments[at]), folder, depth);
  }

  void include(const std::string& pattern, const std::string& folder, int depth) {
    if (depth >= kMaxIncludeDepth)
      return;
    for (const std::string& path : includedPaths(pattern, folder)) {
      char* real = realpath(path.c_str(), nullptr);
      const std::string key = real ? real : path;
      std::free(real);
      if (files_ >= kMaxFiles || !visited_.insert(key).second)
        continue;
      if (const std::optional<std::string> text = fileText(path))
        read(*text, folderOf(path), depth + 1);
    }
  }

  // sway's replacement of variables: at each `$` the longest variable named there, "$$" for a
  // plain `$`, and `\$` left alone.
  std::string withVariables(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '$' || (i > 0 && text[i - 1] == '\\')) {
        out += text[i];
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == '$') {
        out += '$';
        ++i;
        continue;
      }
      const auto named = std::find_if(variables_.begin(), variables_.end(), [&](const auto& v) {
        return text.compare(i, v.first.size(), v.first) == 0;
      });
      if (named == variables_.end()) {
        out += '$';
        continue;
      }
      out += named->second;
      i += named->first.size() - 1;
    }
    return out;
  }

  std::vector<std::pair<std::string, std::string>> variables_;  // longest name first
  std::set<std::string> visited_;
  size_t files_ = 0;
};

// sway's modifier names, in any case.
constexpr std::pair<const char*, uint32_t> kModifierNames[] = {
    {"Shift", 1 << 0}, {"Lock", 1 << 1},  {"Control", 1 << 2}, {"Ctrl", 1 << 2},
    {"Mod1", 1 << 3},  {"Alt", 1 << 3},   {"Mod2", 1 << 4},    {"Mod3", 1 << 5},
    {"Mod4", 1 << 6},  {"Super", 1 << 6}, {"Mod5", 1 << 7},
};
constexpr uint32_t kShiftBit = 1 << 0;

uint32_t modifierBits(platform::Modifiers modifiers) {
  return (modifiers.has(platform::kShift) ? kShiftBit : 0) |
         (modifiers.has(platform::kCtrl) ? 1 << 2 : 0) |
         (modifiers.has(platform::kAlt) ? 1 << 3 : 0) |
         (modifiers.has(platform::kSuper) ? 1 << 6 : 0);
}

// A combination as sway reads it: its modifiers and its one key, as written.
struct Combination {
  uint32_t modifiers = 0;
  std::string key;
};

std::optional<Combination> parsedCombination(const std::string& keys) {
  Combination combination;
  size_t keyCount = 0;
  std::istringstream parts(keys);
  std::string part;
  while (std::getline(parts, part, '+')) {
    if (part.rfind("Group", 0) == 0)
      continue;
    const auto named =
        std::find_if(std::begin(kModifierNames), std::end(kModifierNames),
                     [&part](const auto& m) { return equalsIgnoringCase(part, m.first); });
    if (named != std::end(kModifierNames)) {
      combination.modifiers |= named->second;
      continue;
    }
    combination.key = part;
    ++keyCount;
  }
  if (keyCount != 1)
    return std::nullopt;
  return combination;
}

xkb_keysym_t symbolNamed(const std::string& name) {
  return xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_CASE_INSENSITIVE);
}

bool takes(const ConfiguredBinding& binding, const keycodes::Key& key, uint32_t modifiers) {
  const std::optional<Combination> combination = parsedCombination(binding.keys);
  if (!combination)
    return false;
  if (binding.byCode) {
    uint32_t code = 0;
    const std::string& text = combination->key;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), code);
    return fault == std::errc() && end == text.data() + text.size() &&
           combination->modifiers == modifiers && code == key.evdev + keycodes::kXkbKeycodeOffset;
  }
  const xkb_keysym_t symbol = symbolNamed(combination->key);
  if (symbol == XKB_KEY_NoSymbol)
    return false;
  if (combination->modifiers == modifiers && symbol == symbolNamed(std::string(key.symbolName)))
    return true;
  // sway matches a symbol that Shift types with Shift held and not written.
  return (modifiers & kShiftBit) && key.shiftedSymbol != 0 &&
         combination->modifiers == (modifiers & ~kShiftBit) &&
         xkb_keysym_to_lower(symbol) == xkb_keysym_to_lower(key.shiftedSymbol);
}

}  // namespace

std::vector<ConfiguredBinding> configuredBindings(const std::string& text,
                                                  const std::string& folder) {
  ConfigurationReader reader;
  reader.read(text, folder, 0);
  return std::move(reader.bindings);
}

std::string mainConfigurationFolder(const std::string& text) {
  const char* home = std::getenv("HOME");
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string homeText = home ? home : "";
  const std::string config =
      configHome && *configHome ? configHome : (home && *home ? homeText + "/.config" : "");
  std::vector<std::string> candidates;
  if (!homeText.empty())
    candidates.push_back(homeText + "/.sway/config");
  if (!config.empty())
    candidates.push_back(config + "/sway/config");
  if (!homeText.empty())
    candidates.push_back(homeText + "/.i3/config");
  if (!config.empty())
    candidates.push_back(config + "/i3/config");
  candidates.insert(candidates.end(), {"/etc/sway/config", "/etc/i3/config"});
  for (const std::string& candidate : candidates) {
    if (fileText(candidate) == text)
      return folderOf(candidate);
  }
  return {};
}

std::string configuredRefusal(const ConfiguredBinding& binding) {
  constexpr size_t kShownBytes = 48;
  std::string shown;
  for (const char c : binding.keys + " " + binding.command)
    shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  if (shown.size() > kShownBytes) {
    size_t cut = kShownBytes;
    // Not inside a character of several bytes.
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xc0) == 0x80)
      --cut;
    shown = shown.substr(0, cut) + "...";
  }
  return "sway's configuration binds it (" + shown + ")";
}

std::optional<ConfiguredBinding> bindingTaking(const std::vector<ConfiguredBinding>& bindings,
                                               const std::string& mode,
                                               platform::KeyCombination combination) {
  const keycodes::Key* key = keycodes::keyOfCode(combination.keyCode);
  if (!key || key->modifier)
    return std::nullopt;
  const uint32_t modifiers = modifierBits(combination.modifiers);
  for (const ConfiguredBinding& binding : bindings) {
    if (binding.mode == mode && takes(binding, *key, modifiers))
      return binding;
  }
  return std::nullopt;
}

}  // namespace sway
