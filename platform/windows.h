#pragma once
// What the desktop tells the program about applications and their windows.

#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A process identifier, the system's pid_t.
using ProcessId = pid_t;
// A window's number in the desktop's window list. 0 names no window.
using WindowNumber = uint32_t;
constexpr WindowNumber kNoWindow = 0;

// One entry of the window list.
struct ListedWindow {
  ProcessId pid = 0;        // the process that owns the window
  WindowNumber window = 0;  // its number
  int64_t layer = 0;     // 0 for ordinary application windows; panels, docks and menus sit higher
  bool onScreen = true;  // false while minimised, hidden or on no visible workspace
  friend bool operator==(const ListedWindow&, const ListedWindow&) = default;
};

// The application a desktop reports as newly active.
struct ActivatedApplication {
  ProcessId pid = 0;
  std::optional<std::string> localizedName;  // its display name; nothing when it has none
};

}  // namespace platform
