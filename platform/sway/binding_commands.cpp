#include "platform/sway/binding_commands.h"

#include <charconv>
#include <cstdio>
#include <random>

namespace sway {

namespace {

constexpr const char* kLayoutGroups[] = {"Group1+", "Group2+", "Group3+", "Group4+"};

// One command for each layout group, `;` between them.
std::string forEachGroup(const std::string& before, const std::string& combination,
                         const std::string& after) {
  std::string commands;
  for (const char* group : kLayoutGroups)
    commands += (commands.empty() ? "" : "; ") + before + group + combination + after;
  return commands;
}

// The whole of `text` as a decimal number.
template <typename Number>
bool wholeNumber(const char* begin, const char* end, Number& number) {
  const auto [stop, fault] = std::from_chars(begin, end, number);
  return fault == std::errc() && stop == end && begin != end;
}

}  // namespace

std::string newMarkerPrefix() {
  std::random_device device;
  const uint64_t nonce = (static_cast<uint64_t>(device()) << 32) ^ device();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(nonce));
  return std::string("pendulumware-") + hex + "-";
}

std::string focusCommand(platform::WindowNumber window) {
  return "[con_id=" + std::to_string(window) + "] focus";
}

std::string bindCommands(const std::string& combination, const std::string& markerPrefix,
                         uint64_t id, platform::WindowNumber focused) {
  const std::string marker = "nop " + markerPrefix + std::to_string(id);
  // Quoted, the two commands are the binding's: sway would take a bare `;` for the end of the
  // bindsym.
  const std::string command =
      focused == platform::kNoWindow ? marker : "\"" + focusCommand(focused) + "; " + marker + "\"";
  return forEachGroup("bindsym --no-repeat ", combination, " " + command);
}

std::string unbindCommands(const std::string& combination) {
  return forEachGroup("unbindsym --no-repeat ", combination, "");
}

std::optional<BindingPress> bindingPressOf(const std::string& command,
                                           const std::string& markerPrefix) {
  // "nop <marker><id>", or "[con_id=<window>] focus; nop <marker><id>", as sway gives the
  // command back (without the quotes).
  const std::string marker = "nop " + markerPrefix;
  const size_t at = command.rfind(marker);
  BindingPress press;
  if (at == std::string::npos ||
      !wholeNumber(command.data() + at + marker.size(), command.data() + command.size(), press.id))
    return std::nullopt;
  if (at == 0)
    return press;
  const std::string opening = "[con_id=", closing = "] focus; ";
  const std::string served = command.substr(0, at);
  if (served.size() <= opening.size() + closing.size() || served.rfind(opening, 0) != 0 ||
      served.compare(served.size() - closing.size(), closing.size(), closing) != 0 ||
      !wholeNumber(served.data() + opening.size(), served.data() + served.size() - closing.size(),
                   press.focused) ||
      press.focused == platform::kNoWindow)
    return std::nullopt;
  return press;
}

}  // namespace sway
