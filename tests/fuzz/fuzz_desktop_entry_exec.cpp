// The autostart entry's Exec value for arbitrary program paths: every path it accepts is read
// back by the desktop as exactly that one program and nothing else, and it refuses exactly the
// paths the format cannot carry (relative ones, control characters).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/x11/desktop_entry_exec.h"
#include "tests/fuzz/exec_line_parser.h"

namespace {

bool representable(const std::string& path) {
  if (path.empty() || path[0] != '/')
    return false;
  for (unsigned char c : path) {
    if (c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

bool oneLineOfPrintables(const std::string& value) {
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> exec = x11::execValueForProgram(path);
  if (exec.has_value() != representable(path))
    std::abort();
  if (!exec)
    return 0;
  if (!oneLineOfPrintables(*exec))
    std::abort();
  const auto arguments = fuzzcheck::parseExecValue(*exec);
  if (!arguments || arguments->size() != 1 || arguments->front() != path)
    std::abort();
  return 0;
}
