/*
 * Turns raw property bytes into checked values, giving an empty result when a check fails. A
 * process identifier passes through values32() and then validProcessId(); a class name is cut out
 * of its bytes and then converted to UTF-8.
 */
#include "platform/x11/property_values.h"

#include <cstring>
#include <limits>

namespace x11 {

namespace {

// The core protocol's predefined atoms; the same on every server.
constexpr uint32_t kCardinalAtom = 6;
constexpr uint32_t kStringAtom = 31;

std::string utf8FromLatin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  // Unsigned, because a signed char from 0x80 up would be negative and pass the ASCII test.
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // 0xE9 becomes 0xC3 0xA9: the top two bits go in the first byte, the low six in the second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::vector<uint32_t> values32(const PropertyValue& value) {
  if (value.format != 32 || !value.data)
    return {};
  std::vector<uint32_t> items(value.bytes / sizeof(uint32_t));
  if (!items.empty())
    std::memcpy(items.data(), value.data, items.size() * sizeof(uint32_t));
  return items;
}

std::optional<pid_t> validProcessId(uint32_t value) {
  // A larger value would turn negative in the cast to pid_t.
  if (value == 0 || value > static_cast<uint32_t>(std::numeric_limits<pid_t>::max()))
    return std::nullopt;
  return static_cast<pid_t>(value);
}

std::optional<pid_t> processIdValue(const PropertyValue& value) {
  if (value.type != kCardinalAtom)
    return std::nullopt;
  const std::vector<uint32_t> items = values32(value);
  if (items.size() != 1)
    return std::nullopt;
  return validProcessId(items.front());
}

std::optional<std::string> classNameValue(const PropertyValue& value) {
  if (value.type != kStringAtom || value.format != 8 || !value.data)
    return std::nullopt;
  // Two NUL-terminated texts: instance, then class.
  const std::string both(static_cast<const char*>(value.data), value.bytes);
  // For "xterm\0XTerm\0" the split is at 5, leaving "XTerm\0", which is cut at its NUL; a missing
  // final NUL is accepted.
  const size_t split = both.find('\0');
  if (split == std::string::npos)
    return std::nullopt;
  std::string cls = both.substr(split + 1);
  if (const size_t end = cls.find('\0'); end != std::string::npos)
    cls.resize(end);
  if (cls.empty())
    return std::nullopt;
  return utf8FromLatin1(cls);
}

}  // namespace x11
