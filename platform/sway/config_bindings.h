#pragma once
// The key bindings of sway's configuration, read the way sway reads its configuration: lines
// continued with a backslash, blocks (`mode "resize" { ... }`, a brace on a line of its own too),
// `set` variables, binding modes and included files. sway lets a binding made at run time
// replace the configuration's binding of the same combination without a word, and unbinding it
// then leaves the combination bound to nothing until sway reloads: the program takes no
// combination the configuration binds.
//
// sway answers GET_CONFIG with the text of its main configuration file only; the files it
// includes are read here from disk, as they are now.

#include <optional>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace sway {

// A bindsym or bindcode of the configuration.
struct ConfiguredBinding {
  std::string mode;     // its binding mode: "default" outside every mode block
  bool byCode = false;  // bindcode: the keys are key codes, not key symbols
  std::string keys;     // the combination as written, variables replaced ("Mod4+Return")
  std::string command;  // what it runs
  friend bool operator==(const ConfiguredBinding&, const ConfiguredBinding&) = default;
};

// Every binding of the configuration `text`. `folder` is the folder of its file, which included
// files named by a relative path are found from; empty when it is not known (such files are left
// out then). Included paths are expanded as a shell expands words, but never by running a
// command; a file that cannot be read, or one past a few levels of includes or a few dozen files,
// adds nothing.
std::vector<ConfiguredBinding> configuredBindings(const std::string& text,
                                                  const std::string& folder);

// The folder of the file sway read `text` from, when it is one of the files sway looks for when
// it is started without `-c` ($XDG_CONFIG_HOME/sway/config and the others) and holds exactly
// that text; empty otherwise.
std::string mainConfigurationFolder(const std::string& text);

// The first binding of `mode` that takes the combination: the same key, by key symbol (upper or
// lower case alike, as sway reads it) or by key code, with exactly the same modifiers. Its flags
// do not matter: a --release binding runs beside the program's, and a device's own or a locked
// binding competes with it. A combination with Shift is also taken by a binding of the symbol
// Shift types on that key without Shift ("Ctrl+exclam" takes Ctrl+Shift+1).
std::optional<ConfiguredBinding> bindingTaking(const std::vector<ConfiguredBinding>& bindings,
                                               const std::string& mode,
                                               platform::KeyCombination combination);

// Why the program does not take a combination the binding takes, as the user reads it:
// "sway's configuration binds it (ctrl+w nop mine)", on one line and cut short.
std::string configuredRefusal(const ConfiguredBinding& binding);

}  // namespace sway
