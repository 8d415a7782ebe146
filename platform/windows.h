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

// Where the next switch goes: the previous window's application, and between windows the window.
struct SwitchTarget {
  ProcessId pid = 0;
  // The window itself when the switch goes to exactly that window (between windows); kNoWindow
  // when it goes to the application's first window as processWindows() lists it (between
  // applications, or a record without a window).
  WindowNumber window = kNoWindow;
  friend bool operator==(const SwitchTarget&, const SwitchTarget&) = default;
};

// A window that became the active one, with its application.
struct Activation {
  ProcessId pid = 0;                         // the application's process
  std::optional<std::string> localizedName;  // the application's display name, when it has one
  WindowNumber window = kNoWindow;           // the window, in the window list's numbering
};

}  // namespace platform
