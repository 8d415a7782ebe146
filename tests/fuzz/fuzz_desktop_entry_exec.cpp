// The autostart entry's Exec value for arbitrary program paths: every path it accepts is read
// back by the desktop as exactly that one program and nothing else, and it refuses exactly the
// paths the format cannot carry (relative ones, control characters, bytes that are not UTF-8, as
// Qt's own decoder judges them).
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/qt/desktop_entry_exec.h"
#include "tests/fuzz/exec_line_parser.h"

namespace {

bool utf8ForQt(const std::string& path) {
  // Stateless: a sequence cut off at the end is an error, not a wait for more bytes.
  auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  // The decoder only decodes when its result is taken.
  const QString text = decoder.decode(QByteArray::fromStdString(path));
  return !decoder.hasError();
}

bool representable(const std::string& path) {
  if (path.empty() || path[0] != '/' || !utf8ForQt(path))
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
  const std::optional<std::string> exec = qtkit::execValueForProgram(path);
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
