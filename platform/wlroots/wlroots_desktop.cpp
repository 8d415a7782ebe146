// The event loop, the program itself, and the connection to the compositor.

#include "platform/wlroots/wlroots_desktop.h"

#include <iostream>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/application.h"
#include "platform/wlroots/keyboard_map.h"
#include "platform/wlroots/window_system.h"

namespace wlroots {

namespace {

void ensureApplication() {
  qtkit::ensureWaylandApplication(qtkit::CompositorCheck::Required);
}

}  // namespace

WlrootsDesktop::WlrootsDesktop() = default;
WlrootsDesktop::~WlrootsDesktop() = default;

WindowSystem* WlrootsDesktop::windows() {
  if (!triedConnecting_) {
    triedConnecting_ = true;
    ensureApplication();
    std::string failure;
    windows_ = WindowSystem::connect("", failure);
    if (!windows_)
      std::cerr << qtkit::kProgramFileName << ": " << failure
                << "; windows cannot be listed or activated." << std::endl;
    // Where no key can run the toggle, the start is where the user hears it.
    if (const std::string note = noBindingNote(compositor()); !note.empty())
      std::cerr << qtkit::kProgramFileName << ": " << note << "." << std::endl;
  }
  return windows_.get();
}

int WlrootsDesktop::run(std::function<void()> didFinishLaunching) {
  ensureApplication();
  windows();
  return runEventLoop(std::move(didFinishLaunching));
}

void WlrootsDesktop::runInBackground() {
  // No dock entry or menu bar to give up: the tray icon is all the program shows. The
  // application object is made now, so a missing compositor is told before anything else.
  ensureApplication();
}

void WlrootsDesktop::activateProgram() {
  // A window just shown is focused by the compositor as it maps it; one already mapped is in the
  // compositor's list, and activated through it (Qt may activate only with a token the
  // compositor gave for the user's input, which a program in the background has none of).
  WindowSystem* system = windows();
  if (!system)
    return;
  const std::vector<platform::WindowNumber> own = system->windowsOfApplication(kOwnAppId);
  if (!own.empty())
    system->raiseWindow(own.front());
}

}  // namespace wlroots
