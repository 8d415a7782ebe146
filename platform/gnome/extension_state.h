#pragma once
// Whether the program's GNOME Shell extension can serve it, and when not, why: what the program
// tells the user, and what it offers to open.

#include <string>

namespace gnome {

enum class ExtensionStatus {
  Answering,      // enabled, and its interface answers in the version this program speaks
  NoShell,        // no GNOME Shell answers on the session bus
  NotInstalled,   // the Shell knows no extension of this uuid
  Disabled,       // installed and not enabled
  ExtensionsOff,  // installed, with every extension switched off in the Extensions app
  OutOfDate,      // the Shell will not run it: it names other Shell versions
  Failed,         // the Shell tried to run it and it failed; `detail` has the Shell's error
  NotAnswering,   // enabled, but its interface does not answer or speaks another version: the
                  // Shell runs an older copy, installed or updated during this session (on
                  // Wayland it loads the new one at the next login)
};

struct ExtensionState {
  ExtensionStatus status = ExtensionStatus::NoShell;
  std::string detail;  // the Shell's or the bus's own words, for the log; may be empty
  bool answering() const { return status == ExtensionStatus::Answering; }
};

}  // namespace gnome
