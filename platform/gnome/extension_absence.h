#pragma once
// What the program tells while its GNOME Shell extension does not serve it, beyond the launch
// alert: the notice when an extension that served it goes away, and the one line with which a
// request to switch is refused.

#include <optional>
#include <string>

#include "platform/gnome/extension_state.h"
#include "platform/interface.h"

namespace gnome {

// Shown once when the extension stops serving the program: what no longer works, and the
// command that turns the extension back on.
platform::AlertContent extensionGoneNotice(const ExtensionState& state);

// The same as one line for standard error, with what to do.
std::string extensionGoneLine(const ExtensionState& state);

// Why nothing can switch windows now, in one line naming what to do; nothing while the extension
// serves the program.
std::optional<std::string> switchingUnavailable(const ExtensionState& state);

}  // namespace gnome
