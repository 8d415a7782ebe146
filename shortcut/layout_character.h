#pragma once
// The character a key shows on the keyboard layout in use.

#include <cstdint>
#include <string>

// The text the key shows with no modifier held, upper-cased, as UTF-8; empty when there is no
// input source, it has no layout data, or the key shows nothing.
std::string layoutCharacter(uint16_t keyCode);
