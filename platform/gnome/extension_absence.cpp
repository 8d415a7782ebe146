#include "platform/gnome/extension_absence.h"

#include "platform/gnome/extension_names.h"

namespace gnome {

namespace {

const char* const kGoneHeadline = "Pendulumware's GNOME Shell Extension Is Off";
const std::string kNoLongerWorks =
    "so the shortcut does nothing and Pendulumware cannot switch windows.";
const std::string kCarriesOn = "\n\nPendulumware carries on as soon as the extension is on.";

}  // namespace

platform::AlertContent extensionGoneNotice(const ExtensionState& state) {
  std::string body;
  switch (state.status) {
    case ExtensionStatus::ExtensionsOff:
      body = "All GNOME Shell extensions were switched off, Pendulumware's among them, " +
             kNoLongerWorks +
             "\n\nSwitch them back on in the Extensions app, or with these commands:\n" +
             kUserExtensionsOnCommand + "\n" + kEnableCommand + kCarriesOn;
      break;
    case ExtensionStatus::NotInstalled:
      body = "Pendulumware's extension was removed from GNOME Shell, " + kNoLongerWorks +
             "\n\nReinstall Pendulumware, turn the extension on with this command, then log out "
             "and log in again:\n" +
             kEnableCommand;
      break;
    case ExtensionStatus::NotAnswering:
    case ExtensionStatus::OutOfDate:
      body = "GNOME Shell no longer runs the extension Pendulumware speaks to, " + kNoLongerWorks +
             "\n\nLog out and log in again to load the extension installed with Pendulumware.";
      break;
    case ExtensionStatus::NoShell:
      body = "GNOME Shell does not answer, " + kNoLongerWorks +
             "\n\nPendulumware carries on as soon as GNOME Shell answers with the extension on.";
      break;
    case ExtensionStatus::Failed:
    case ExtensionStatus::Disabled:
    case ExtensionStatus::Answering:
      body = std::string("Pendulumware's extension in GNOME Shell was turned off") +
             (state.status == ExtensionStatus::Failed ? " after an error" : "") + ", " +
             kNoLongerWorks + "\n\nTurn it back on in the Extensions app, or with this command:\n" +
             kEnableCommand + kCarriesOn;
      break;
  }
  return {kGoneHeadline, body, {"OK"}};
}

namespace {

// What is wrong and what to do, in a line's words.
std::string whatIsWrong(const ExtensionState& state) {
  switch (state.status) {
    case ExtensionStatus::Answering:
      break;
    case ExtensionStatus::Disabled:
      return "its GNOME Shell extension is off; turn it on with: " + kEnableCommand;
    case ExtensionStatus::ExtensionsOff:
      return "GNOME Shell's extensions are switched off; switch them on with: " +
             std::string(kUserExtensionsOnCommand) + "; " + kEnableCommand;
    case ExtensionStatus::NotInstalled:
      return "GNOME Shell has not loaded its extension; turn it on with: " + kEnableCommand +
             ", then log out and log in again";
    case ExtensionStatus::OutOfDate:
      return "GNOME Shell does not run its extension, which was made for another version of "
             "GNOME Shell";
    case ExtensionStatus::Failed:
      return "its GNOME Shell extension failed; turn it on again with: " + kEnableCommand +
             ", or reinstall Pendulumware and log in again";
    case ExtensionStatus::NotAnswering:
      return "GNOME Shell runs an older copy of its extension; log out and log in again to load "
             "the new one";
    case ExtensionStatus::NoShell:
      return "GNOME Shell does not answer";
  }
  return "its GNOME Shell extension is off; turn it on with: " + kEnableCommand;
}

}  // namespace

std::string extensionGoneLine(const ExtensionState& state) {
  return "pendulumware: the shortcut and switching stopped working: " + whatIsWrong(state);
}

std::optional<std::string> switchingUnavailable(const ExtensionState& state) {
  if (state.answering())
    return std::nullopt;
  return "Pendulumware cannot switch windows: " + whatIsWrong(state);
}

}  // namespace gnome
