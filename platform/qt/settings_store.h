#pragma once
// The program's stored integers, in its settings file under the XDG configuration folder.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services.h"

namespace qtkit {

// $XDG_CONFIG_HOME/pendulumware/pendulumware.ini (or under ~/.config); empty when no
// configuration folder is known.
std::string settingsFilePath();

// The integer stored under `key`: nothing when none is stored, when what is stored is no decimal
// integer of 64 bits, or when the file cannot be read.
std::optional<int64_t> storedInteger(const std::string& key);

// Stores `value` under `key`, keeping the other entries. On failure the file stays as it was and
// the result names it.
platform::ChangeResult storeInteger(const std::string& key, int64_t value);

}  // namespace qtkit
