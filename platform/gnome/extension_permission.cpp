#include "platform/gnome/extension_permission.h"

#include <string>

#include "platform/gnome/extension_names.h"

namespace gnome {

namespace {

const char* const kHeadline = "GNOME Shell Extension Required";
// Has no full stop because callers continue the sentence, with ", and it is turned off." for
// example.
const std::string kNeeds =
    "Pendulumware needs its GNOME Shell extension, \"Pendulumware\", to track and switch windows";
// The Shell's error can be long; the alert shows its first line's beginning.
constexpr size_t kDetailShown = 160;

// The extension turned on, the running copy takes its shortcut: nothing to start again.
const std::string kCarriesOn = "Pendulumware starts switching as soon as it is on.";

// Without a newline, find returns npos and substr keeps the whole text. A first line of 200 bytes
// becomes 160 plus three dots, 163 in all; one of exactly 160 is left as it is.
std::string shortened(const std::string& detail) {
  std::string shown = detail.substr(0, detail.find('\n'));
  if (shown.size() > kDetailShown)
    shown = shown.substr(0, kDetailShown) + "...";
  return shown;
}

platform::WindowAccessHelp withTheApp(std::string informative) {
  return {kHeadline, std::move(informative), "Open Extensions", "Later", kExtensionsAppAddress};
}

platform::WindowAccessHelp withoutTheApp(std::string informative) {
  return {kHeadline, std::move(informative), "OK", "Later", ""};
}

// The extension is known to the Shell and switched off: the user turns it on, in the app where
// there is one.
platform::WindowAccessHelp turnedOff(bool extensionsApp) {
  const std::string why = kNeeds + ", and it is turned off.\n\n";
  if (extensionsApp)
    return withTheApp(why + "Turn on Pendulumware in the Extensions app. " + kCarriesOn);
  return withoutTheApp(why + "Turn it on with this command:\n" + kEnableCommand + "\n\n" +
                       kCarriesOn);
}

platform::WindowAccessHelp allExtensionsOff(bool extensionsApp) {
  const std::string why = kNeeds + ", and all extensions are switched off.\n\n";
  if (extensionsApp)
    return withTheApp(why +
                      "Switch extensions on in the Extensions app and turn on Pendulumware "
                      "there. " +
                      kCarriesOn);
  return withoutTheApp(why + "Switch them on with these commands:\n" + kUserExtensionsOnCommand +
                       "\n" + kEnableCommand + "\n\n" + kCarriesOn);
}

// The Shell looks for extensions at login only: the Extensions app does not list one installed
// since, but the command turns it on for the next login.
platform::WindowAccessHelp notLoaded() {
  return withoutTheApp(kNeeds +
                       ", and GNOME Shell has not loaded it.\n\nIf you have just installed "
                       "Pendulumware, turn the extension on with this command, then log out and "
                       "log in again:\n" +
                       kEnableCommand + "\n\nOtherwise, reinstall Pendulumware.");
}

}  // namespace

platform::WindowAccessHelp windowAccessHelp(const ExtensionState& state, bool extensionsApp) {
  switch (state.status) {
    case ExtensionStatus::Answering:
      // Never shown while the extension answers; should it be, the app is where to look.
      return extensionsApp ? withTheApp(kNeeds + ".") : withoutTheApp(kNeeds + ".");
    case ExtensionStatus::Disabled:
      return turnedOff(extensionsApp);
    case ExtensionStatus::ExtensionsOff:
      return allExtensionsOff(extensionsApp);
    case ExtensionStatus::NotInstalled:
      return notLoaded();
    case ExtensionStatus::OutOfDate:
      return withoutTheApp(kNeeds +
                           ", and this version of GNOME Shell does not run it: it was made for "
                           "another one.\n\nInstall the Pendulumware made for your version of "
                           "GNOME Shell, then log out and log in again.");
    case ExtensionStatus::Failed:
      return withoutTheApp(kNeeds + ", and GNOME Shell could not start it" +
                           (state.detail.empty() ? "" : " (" + shortened(state.detail) + ")") +
                           ".\n\nReinstall Pendulumware, then log out and log in again.");
    case ExtensionStatus::NotAnswering:
      return withoutTheApp(kNeeds +
                           ", and GNOME Shell still runs an older copy of it.\n\nTo load the new "
                           "one, log out and log in again.");
    case ExtensionStatus::NoShell:
      break;
  }
  return withoutTheApp(
      "Pendulumware needs GNOME Shell to track and switch windows, and GNOME Shell does not "
      "answer.\n\nPendulumware starts switching as soon as GNOME Shell answers with the "
      "extension on.");
}

}  // namespace gnome
