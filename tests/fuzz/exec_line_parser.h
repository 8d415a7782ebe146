#pragma once
// Reads a desktop entry's Exec value back into the command it runs, the way a desktop does:
// the string escapes of the value first, then the quoting of the command line, then the field
// codes. Written from the Desktop Entry rules on their own, so it can check what writes the value.

#include <optional>
#include <string>
#include <vector>

namespace fuzzcheck {

// The value as it stands after the string escapes (\s \n \t \r \\), or nothing when it holds an
// escape the rules do not name.
std::optional<std::string> unescapeString(const std::string& value);

// The arguments of an unescaped Exec command line, with "%%" made "%". Nothing when the line
// breaks the rules: an unclosed quote, a reserved character outside quotes, a backslash inside
// quotes before anything but '"', '`', '$' or '\', a quote inside an unquoted argument, or any
// field code (the program's entry uses none).
std::optional<std::vector<std::string>> splitCommandLine(const std::string& line);

// Both steps.
std::optional<std::vector<std::string>> parseExecValue(const std::string& value);

}  // namespace fuzzcheck
