#pragma once
// Where the running program answers on the session bus. `pendulumware --toggle` and the
// running copy meet under these names; so does anyone who binds a key to a plain D-Bus call.

namespace control {

inline constexpr const char* kBusName = "io.github.pendulumware.Pendulumware";
inline constexpr const char* kObjectPath = "/io/github/pendulumware/Pendulumware";
inline constexpr const char* kInterface = "io.github.pendulumware.Pendulumware";

// The methods, none with arguments or results.
inline constexpr const char* kToggleMethod = "Toggle";
inline constexpr const char* kShowPreferencesMethod = "ShowPreferences";
inline constexpr const char* kQuitMethod = "Quit";
// What the GNOME Shell extension's top-bar row "Check for Updates..." calls; no option of the
// command line asks it.
inline constexpr const char* kCheckForUpdatesMethod = "CheckForUpdates";

}  // namespace control
