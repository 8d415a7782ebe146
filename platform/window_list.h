#pragma once
// The window list service: the on-screen windows of every application, as descriptions.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value.h"

using CGWindowID = uint32_t;
constexpr CGWindowID kCGNullWindowID = 0;

using CGWindowListOption = uint32_t;
constexpr CGWindowListOption kCGWindowListOptionAll = 0;
constexpr CGWindowListOption kCGWindowListOptionOnScreenOnly = 0x01;
constexpr CGWindowListOption kCGWindowListExcludeDesktopElements = 0x10;

// Keys of a window description.
extern const std::string kCGWindowOwnerPID;   // integer: the owning process
extern const std::string kCGWindowNumber;     // integer: the window's number
extern const std::string kCGWindowLayer;      // integer: 0 for ordinary application windows
extern const std::string kCGWindowOwnerName;  // text: the owning application's name, if known

// The window list, front to back, as a list of maps, or nothing when the service cannot answer.
// With kCGWindowListOptionOnScreenOnly only visible windows are listed; with
// kCGWindowListExcludeDesktopElements the desktop and its icons are left out. A window that
// vanishes while the list is made is left out.
std::optional<Value> CGWindowListCopyWindowInfo(CGWindowListOption option,
                                                CGWindowID relativeToWindow);
