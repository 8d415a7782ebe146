#pragma once
// Byte strings that should be UTF-8 text: the settings file and desktop entries are UTF-8, while a
// file name is any bytes but '/' and NUL.

#include <string>
#include <string_view>

namespace qtkit {

// Well-formed UTF-8: no stray continuation bytes, no sequence cut off, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// The bytes for a person to read on one line: UTF-8 as it is, every byte that is not part of it
// and every ASCII control character written as \xNN.
std::string printableBytes(std::string_view bytes);

}  // namespace qtkit
