/*
 * Turns dotted text into a list of 32-bit parts and back, and orders two such lists. parse cuts
 * the text at each dot and hands the piece to parsePart, whose refusal refuses the whole text.
 * Trailing zero parts are kept as written; only the comparison evens out different lengths.
 */
#include "platform/qt/update/version_number.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxParts = 8;
constexpr std::size_t kMaxDigitsPerPart = 9;  // fits in 32 bits without overflow checks

std::optional<std::uint32_t> parsePart(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxDigitsPerPart) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<VersionNumber> VersionNumber::parse(std::string_view text) {
  std::vector<std::uint32_t> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    // With no dot left, npos takes the whole rest. A trailing dot leaves an empty rest, which
    // parsePart refuses on the next round.
    const auto part = parsePart(text.substr(0, dot));
    // Tested before the push, so an eighth part is accepted and a ninth refuses the text.
    if (!part || parts.size() == kMaxParts) {
      return std::nullopt;
    }
    parts.push_back(*part);
    if (dot == std::string_view::npos) {
      return VersionNumber(std::move(parts));
    }
    text.remove_prefix(dot + 1);
  }
}

std::string VersionNumber::toString() const {
  std::string text;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (i > 0) {
      text += '.';
    }
    text += std::to_string(parts_[i]);
  }
  return text;
}

std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b) {
  const std::size_t count = std::max(a.parts_.size(), b.parts_.size());
  for (std::size_t i = 0; i < count; ++i) {
    // For 1.1 against 1.1.2 the third round compares 0 with 2, so 1.1 is older.
    const std::uint32_t left = i < a.parts_.size() ? a.parts_[i] : 0;
    const std::uint32_t right = i < b.parts_.size() ? b.parts_[i] : 0;
    if (left != right) {
      return left <=> right;
    }
  }
  return std::strong_ordering::equal;
}
