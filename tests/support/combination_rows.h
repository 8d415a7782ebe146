#pragma once
// What the key table tests of the desktops share: a row that gives a combination with what the
// desktop makes of it (nothing where the desktop cannot take it), named for its test's name and
// messages, and the modifiers by their short names (`using namespace test_support::modifiers;`).

#include <optional>
#include <ostream>
#include <string>

#include "platform/keys.h"

namespace test_support {

template <class Result>
struct CombinationRow {
  const char* name;
  platform::KeyCombination combination;
  std::optional<Result> expected;
  friend void PrintTo(const CombinationRow& row, std::ostream* out) { *out << row.name; }
};

// For INSTANTIATE_TEST_SUITE_P: a row's name as its test's name.
inline constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

namespace modifiers {
using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;
}  // namespace modifiers

}  // namespace test_support
