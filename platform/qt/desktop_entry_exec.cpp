#include "platform/qt/desktop_entry_exec.h"

#include "platform/qt/utf8_text.h"

namespace qtkit {

namespace {

bool hasControlCharacter(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F)
      return true;
  }
  return false;
}

// Inside double quotes, '"', '`', '$' and '\' are preceded by a backslash; '%' is a field code
// and is written twice.
std::string quoted(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      out += '\\';
    if (c == '%')
      out += '%';
    out += c;
  }
  out += '"';
  return out;
}

// The string escapes apply to the whole value after quoting: each backslash is written twice.
std::string escapedAsString(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> execValueForProgram(const std::string& program) {
  // A desktop entry is UTF-8 text: other bytes would be read back as some other path.
  if (program.empty() || program.front() != '/' || hasControlCharacter(program) ||
      !isValidUtf8(program)) {
    return std::nullopt;
  }
  return escapedAsString(quoted(program));
}

}  // namespace qtkit
