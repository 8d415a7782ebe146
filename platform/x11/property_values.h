#pragma once
// Reading window properties as other clients set them: any client may set any property of any
// window to anything, so each value is checked for its type, format and length before it is used.
// Plain functions of the bytes, so they can be tried on any input without a server.

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11 {

// A property's value as the server's GetProperty reply carries it.
struct PropertyValue {
  uint32_t type = 0;   // the property's type atom; 0 (None) when the window has no such property
  uint8_t format = 0;  // bits per item: 8, 16 or 32
  const void* data = nullptr;
  size_t bytes = 0;  // the length of `data`
};

// The 32-bit items of a value of format 32; empty for any other format. Bytes that make no whole
// item are ignored.
std::vector<uint32_t> values32(const PropertyValue& value);

// A process identifier as the system can have it: 1 to the largest pid_t.
std::optional<pid_t> validProcessId(uint32_t value);

// _NET_WM_PID: one CARDINAL of format 32 naming a possible process; nothing for any other value.
std::optional<pid_t> processIdValue(const PropertyValue& value);

// The class part of WM_CLASS ("XTerm"), converted from Latin-1 (the STRING type's encoding) to
// UTF-8: the text after the first NUL, up to the next one. Nothing when the value is no STRING of
// format 8, lacks the NUL that ends the instance part, or names no class.
std::optional<std::string> classNameValue(const PropertyValue& value);

}  // namespace x11
