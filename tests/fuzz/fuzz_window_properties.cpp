// The readers of window properties over values any client could set: whatever the type, format
// and bytes, a process id is one a process can have, a class name is non-empty UTF-8 without a
// NUL, and nothing is read beyond the value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/qt/utf8_text.h"
#include "platform/x11/property_values.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "window properties: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // Mostly the types the readers expect (CARDINAL, STRING, WINDOW, ATOM), sometimes any.
  const uint32_t types[] = {6, 31, 33, 4, in.ConsumeIntegral<uint32_t>()};
  const uint32_t type = in.PickValueInArray(types);
  const uint8_t formats[] = {8, 16, 32, in.ConsumeIntegral<uint8_t>()};
  const uint8_t format = in.PickValueInArray(formats);
  // A copy of exactly the value's bytes, so AddressSanitizer sees any read beyond them.
  const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
  const auto* start = bytes.empty() ? nullptr : bytes.data();
  const x11::PropertyValue value{type, format, start, bytes.size()};

  if (const auto pid = x11::processIdValue(value); pid && *pid <= 0)
    fail("a process id that no process can have");
  if (const auto name = x11::classNameValue(value)) {
    if (name->empty() || name->find('\0') != std::string::npos || !qtkit::isValidUtf8(*name))
      fail("a class name that is empty, holds a NUL or is no UTF-8");
  }
  if (x11::values32(value).size() != (format == 32 && start ? bytes.size() / 4 : 0))
    fail("32-bit items that are not the value's whole items");
  return 0;
}
