#pragma once
// GNOME's own form of the permission to control other applications' windows: GNOME Shell runs
// the program's extension. What the launch alert tells the user for each way the Shell can have
// it, and what it offers to open.

#include "platform/gnome/extension_state.h"
#include "platform/services.h"

namespace gnome {

// What the alert's first button hands to Desktop::openURL to open GNOME's Extensions app. Not a
// web address: the GNOME desktop starts the app for it and for nothing else of its kind.
inline constexpr const char* kExtensionsAppAddress = "gnome-extensions-app:";
// The Extensions app's program (Debian's gnome-shell-extension-prefs).
inline constexpr const char* kExtensionsAppProgram = "gnome-extensions-app";

// The program may control windows only while the Shell runs its extension and it answers.
inline bool extensionGrantsPermission(const ExtensionState& state) {
  return state.answering();
}

// The alert for a session where the extension does not answer, in plain words: what is wrong and
// what the user can do. It offers the Extensions app where turning the extension on there helps
// and the app is installed (`extensionsApp`); otherwise it names the command to run instead.
platform::WindowAccessHelp windowAccessHelp(const ExtensionState& state, bool extensionsApp);

}  // namespace gnome
