#pragma once
// The keys that are shown by name rather than by the character the layout gives them.

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::string_view> keyName(uint32_t keyCode);
