#pragma once
// Writing a program's path into the Exec key of a desktop entry so that it stays one argument,
// whatever characters the path holds.

#include <optional>
#include <string>

namespace qtkit {

// The Exec value that runs `program` with no arguments: quoted, with the characters the quoting
// reserves escaped, '%' doubled, and then the general string escapes applied. Nothing for a path
// that is not absolute, holds control characters or is not valid UTF-8, which the format cannot
// carry faithfully.
std::optional<std::string> execValueForProgram(const std::string& program);

}  // namespace qtkit
