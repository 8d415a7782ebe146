#pragma once
// Release numbers such as "1.10.2": numeric parts separated by dots, compared part by part.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VersionNumber {
 public:
  // Accepts 1 to 8 parts of 1 to 9 decimal digits each, separated by single dots, and nothing
  // else (no spaces, signs, letters or suffixes). Anything else gives no version.
  static std::optional<VersionNumber> parse(std::string_view text);

  // The parts without leading zeros, joined by dots: "01.2" reads back as "1.2".
  std::string toString() const;

  // Missing trailing parts count as 0, so 1.1 equals 1.1.0; 1.10 is newer than 1.9.
  friend std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b);
  friend bool operator==(const VersionNumber& a, const VersionNumber& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }

 private:
  explicit VersionNumber(std::vector<std::uint32_t> parts) : parts_(std::move(parts)) {}

  std::vector<std::uint32_t> parts_;
};
