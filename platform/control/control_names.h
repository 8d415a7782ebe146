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

// How long a Toggle's switch counts as under way after its callback has returned: the Toggle
// calls that come meanwhile make one more switch once it is over (control_object.h). A flood of
// calls makes at most one switch in this time; a second call this soon after the first waits
// for the rest of it.
inline constexpr int kToggleSettleMs = 50;

// Toggle's error while the desktop cannot switch windows (see toggle_refusal.h); its message says
// why, for the user.
inline constexpr const char* kCannotSwitchError =
    "io.github.pendulumware.Pendulumware.CannotSwitch";

// What tells the program from another holder of its name: the object's introspection holds its
// interface. Only the program (or a stand-in playing it) answers with it.
inline constexpr const char* kInterfaceIntrospected =
    "<interface name=\"io.github.pendulumware.Pendulumware\">";

// The kind of session bus address the launcher leaves for the program when the session's bus does
// not answer, "pendulumware-no-session-bus:why=<the reason, escaped>": libdbus refuses it at once
// as of an unknown kind, so nothing in the process (Qt's tray icon, its platform theme, its
// accessibility bridge) waits on the bus, and the control service finds the reason there.
inline constexpr const char* kNoSessionBusKind = "pendulumware-no-session-bus";

}  // namespace control
