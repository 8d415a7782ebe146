#pragma once
// Text from outside the program (an argument it does not know, a bus error's message, another
// process's name) made fit for one line on a terminal: nothing in it can move the cursor, change
// colours, reorder the line or start another one.

#include <cstddef>
#include <string>
#include <string_view>

namespace control {

// How many characters of a value from outside a line shows by default.
inline constexpr size_t kTerminalTextLimit = 200;

// `text` with each control character written as an escape (\n, \r, \t, \x1b, \x7f; \u0085 for
// one of Unicode's), each byte that is not part of a UTF-8 character as \xff, each direction or
// line mark (\u202e, \u2028, ...) as its code, and a backslash as \\. When the escaped text runs
// longer than `limit` characters it is cut there and ends "... (N bytes)", N the length of
// `text`. The result is UTF-8 and never holds a line break.
std::string terminalText(std::string_view text, size_t limit = kTerminalTextLimit);

}  // namespace control
