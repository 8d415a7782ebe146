/*
 * Turns an Exec value into an argument list in three passes, each of which can refuse the whole
 * value by returning nullopt. parseExecValue undoes the string escapes, then splitCommandLine cuts
 * the result at spaces, unquotes each piece and passes it through expandFieldCodes. The functions
 * share no state; the scan position passes by reference between splitCommandLine and readQuoted.
 */
#include "tests/fuzz/exec_line_parser.h"

#include <cstring>

namespace fuzzcheck {

namespace {

// Characters that must not appear in an unquoted argument.
bool reservedOutsideQuotes(char c) {
  // strchr also matches the terminating NUL, so a zero byte counts as reserved.
  return std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr;
}

bool escapableInsideQuotes(char c) {
  return c == '"' || c == '`' || c == '$' || c == '\\';
}

// "%%" is a literal percent sign; every other field code is refused.
std::optional<std::string> expandFieldCodes(const std::string& argument) {
  std::string out;
  for (size_t i = 0; i < argument.size(); ++i) {
    if (argument[i] != '%') {
      out += argument[i];
      continue;
    }
    // Pairs are taken from the left: "%%%" yields one "%" and then fails on the last.
    if (i + 1 >= argument.size() || argument[i + 1] != '%')
      return std::nullopt;
    out += '%';
    ++i;
  }
  return out;
}

// One quoted argument starting after its opening quote at `i`; `i` ends after the closing quote.
std::optional<std::string> readQuoted(const std::string& line, size_t& i) {
  std::string argument;
  while (i < line.size() && line[i] != '"') {
    char c = line[i];
    if (c == '\\') {
      if (i + 1 >= line.size() || !escapableInsideQuotes(line[i + 1]))
        return std::nullopt;
      c = line[++i];
    }
    argument += c;
    ++i;
  }
  // The loop also stops at the end of the line, which means the quote was never closed.
  if (i >= line.size())
    return std::nullopt;
  ++i;
  return argument;
}

}  // namespace

std::optional<std::string> unescapeString(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    if (i + 1 >= value.size())
      return std::nullopt;
    // Stepping past the escaped character keeps a doubled backslash followed by n from becoming a
    // newline.
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> splitCommandLine(const std::string& line) {
  std::vector<std::string> arguments;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string argument;
    if (line[i] == '"') {
      ++i;
      std::optional<std::string> quoted = readQuoted(line, i);
      // A closing quote must end the argument: "a"b is refused, while "" gives an empty argument.
      if (!quoted || (i < line.size() && line[i] != ' '))
        return std::nullopt;
      argument = *quoted;
    } else {
      while (i < line.size() && line[i] != ' ') {
        if (reservedOutsideQuotes(line[i]))
          return std::nullopt;
        argument += line[i++];
      }
    }
    std::optional<std::string> expanded = expandFieldCodes(argument);
    if (!expanded)
      return std::nullopt;
    arguments.push_back(*expanded);
  }
  return arguments;
}

std::optional<std::vector<std::string>> parseExecValue(const std::string& value) {
  std::optional<std::string> line = unescapeString(value);
  if (!line)
    return std::nullopt;
  // Inside quotes, four backslashes in the value become two here and one in the argument.
  return splitCommandLine(*line);
}

}  // namespace fuzzcheck
