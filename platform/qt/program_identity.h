#pragma once
// How the program names itself on the desktop: window titles, the settings folder, the autostart
// entry.

namespace qtkit {
// Shown to the user (alert titles, the autostart entry's name).
inline constexpr const char* kProgramDisplayName = "Pendulumware";
// Used in file and folder names.
inline constexpr const char* kProgramFileName = "pendulumware";
}  // namespace qtkit
