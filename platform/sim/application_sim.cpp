// The application object, alerts, running applications and the workspace on the simulated
// desktop.
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/running_application.h"
#include "platform/sim/desktop_state.h"
#include "platform/workspace.h"

using sim::Desktop;
using sim::DesktopAccess;

void NSApplication::run() {
  Desktop& desktop = Desktop::current();
  // Terminating before the first run means the delegate never hears of a launch.
  if (DesktopAccess::terminated(desktop))
    return;
  if (!DesktopAccess::launched(desktop)) {
    // Set before the delegate is called, so a run() entered from its handler does not announce the
    // launch again.
    DesktopAccess::launched(desktop) = true;
    auto note = std::make_shared<NSNotification>("NSApplicationDidFinishLaunchingNotification",
                                                 nullptr, std::nullopt);
    sendAction(delegate_, "applicationDidFinishLaunching:", note);
  }
  desktop.pump();
}

void NSApplication::activateIgnoringOtherApps(bool /*flag*/) {
  Desktop::current().activate(Desktop::kOwnPid);
}

void NSApplication::terminate(const id& /*sender*/) {
  // Just sets the flag and returns to the caller; a later run() then returns at once.
  DesktopAccess::terminated(Desktop::current()) = true;
}

// Returns without waiting for anyone: the next scripted answer is matched against the button
// titles, and with none queued the first button counts as pressed. With buttons "Open" and
// "Later", the answer "Later" gives NSAlertFirstButtonReturn + 1.
NSModalResponse NSAlert::runModal() {
  Desktop& desktop = Desktop::current();
  sim::ShownAlert shown{messageText_, informativeText_, buttonTitles_, NSAlertFirstButtonReturn};
  auto& answers = DesktopAccess::alertAnswers(desktop);
  if (!answers.empty()) {
    // An alert without buttons is matched as if it had "OK", while its record keeps the empty
    // list.
    const std::vector<std::string> buttons =
        buttonTitles_.empty() ? std::vector<std::string>{"OK"} : buttonTitles_;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i] == answers.front())
        shown.response = NSAlertFirstButtonReturn + NSModalResponse(i);
    }
    // The answer is used up even when no title matched, which leaves the first button's response.
    answers.pop_front();
  }
  // The observer runs before the alert joins the recorded ones, so it does not find this one there
  // yet.
  if (const auto& observer = DesktopAccess::alertObserver(desktop))
    observer(shown);
  DesktopAccess::alerts(desktop).push_back(shown);
  return shown.response;
}

std::shared_ptr<NSRunningApplication> NSRunningApplication::runningApplicationWithProcessIdentifier(
    pid_t pid) {
  return Desktop::current().runningApplication(pid);
}

// Compares objects, not identifiers: a separately made object with the same identifier is refused.
bool NSRunningApplication::activateWithOptions(NSApplicationActivationOptions /*options*/) {
  Desktop& desktop = Desktop::current();
  // Another process that got the same identifier later is not this application.
  if (desktop.runningApplication(processIdentifier_).get() != this)
    return false;
  return desktop.activate(processIdentifier_);
}

bool NSWorkspace::openURL(const NSURL& url) {
  Desktop& desktop = Desktop::current();
  // A refused address is not recorded as opened.
  if (DesktopAccess::refuseURLs(desktop))
    return false;
  DesktopAccess::openedURLs(desktop).push_back(url.absoluteString());
  return true;
}
