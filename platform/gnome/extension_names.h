#pragma once
// Where the program and its GNOME Shell extension meet. The extension
// (platform/gnome/extension/) exports its interface on the Shell's own connection to the session
// bus, so it answers under the Shell's name. It serves only the current owner of the program's
// own name on the bus (control::kBusName): the program's connection to the extension is the one
// that owns that name.

#include <cstdint>
#include <string>

namespace gnome {

// The extension's uuid: the name of its folder under share/gnome-shell/extensions/ and what
// `gnome-extensions enable` takes.
inline constexpr const char* kExtensionUuid = "pendulumware@pendulumware.github.io";
// The commands that turn the extension on, and the user's extensions as a whole.
inline const std::string kEnableCommand = std::string("gnome-extensions enable ") + kExtensionUuid;
inline constexpr const char* kUserExtensionsOnCommand =
    "gsettings set org.gnome.shell disable-user-extensions false";

inline constexpr const char* kShellBusName = "org.gnome.Shell";
inline constexpr const char* kExtensionObjectPath = "/io/github/pendulumware/Shell";
inline constexpr const char* kExtensionInterface = "io.github.pendulumware.Shell";
// The interface version this program speaks; the extension says its own in the Version property.
inline constexpr uint32_t kExtensionInterfaceVersion = 3;

// The Shell's own interface for its extensions.
inline constexpr const char* kShellObjectPath = "/org/gnome/Shell";
inline constexpr const char* kShellExtensionsInterface = "org.gnome.Shell.Extensions";

}  // namespace gnome
