// The event loop, the program itself, and the windows and activations of the compositor.

#include "platform/wlroots/wlroots_desktop.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/alert_box.h"
#include "platform/qt/ui/application.h"
#include "platform/wlroots/keyboard_map.h"
#include "platform/wlroots/window_system.h"

namespace wlroots {

namespace {

// The app_id of the program's own windows: Qt gives them the desktop file's name.
constexpr const char* kOwnAppId = qtkit::kProgramFileName;

// Qt aborts with several lines of advice when it finds no compositor; say it once and leave.
void requireCompositor() {
  if (wl_display* probe = wl_display_connect(nullptr)) {
    wl_display_disconnect(probe);
    return;
  }
  const char* display = std::getenv("WAYLAND_DISPLAY");
  std::fprintf(stderr, "%s: cannot connect to the Wayland compositor %s\n", qtkit::kProgramFileName,
               display && *display ? display : "(WAYLAND_DISPLAY is not set)");
  std::exit(EXIT_FAILURE);
}

void ensureApplication() {
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "wayland");
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("wayland"))
    requireCompositor();
  qtkit::ensureApplication();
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

std::vector<platform::ListedWindow> WlrootsDesktop::windowList() {
  WindowSystem* system = windows();
  return system ? system->windowList() : std::vector<platform::ListedWindow>();
}

std::vector<platform::WindowNumber> WlrootsDesktop::processWindows(platform::ProcessId pid) {
  WindowSystem* system = windows();
  return system ? system->processWindows(pid) : std::vector<platform::WindowNumber>();
}

bool WlrootsDesktop::raiseWindow(platform::WindowNumber window) {
  WindowSystem* system = windows();
  return system && system->raiseWindow(window);
}

bool WlrootsDesktop::activateApplication(platform::ProcessId pid) {
  WindowSystem* system = windows();
  return system && system->activateApplication(pid);
}

bool WlrootsDesktop::activateWindow(platform::WindowNumber window) {
  WindowSystem* system = windows();
  return system && system->activateWindow(window);
}

void WlrootsDesktop::observeActivations(
    std::function<void(const platform::Activation&)> activated) {
  activated_ = std::move(activated);
  if (WindowSystem* system = windows())
    system->observeActivations(
        [this](const platform::Activation& application) { reportActivation(application); });
}

void WlrootsDesktop::reportActivation(const platform::Activation& application) {
  // The program's alerts are toplevels of its own here: while one is up, the program becoming
  // the front application is the alert's doing and goes unreported, and so does the return to
  // the application reported before it.
  if (application.localizedName == kOwnAppId && qtkit::ui::alertOnScreen())
    return;
  if (lastReported_ == application.pid)
    return;
  lastReported_ = application.pid;
  if (activated_)
    activated_(application);
}

platform::HotKeyRegistration WlrootsDesktop::registerHotKey(platform::KeyCombination,
                                                            platform::HotKeyCallbacks) {
  return {0, false, platform::HotKeyProblem::Unavailable,
          "the compositor binds its shortcuts in its own configuration"};
}

void WlrootsDesktop::unregisterHotKey(uint64_t) {}

std::string WlrootsDesktop::keyCharacter(uint32_t keyCode) {
  if (WindowSystem* system = windows())
    return system->keyCharacter(keyCode);
  if (!defaultKeyboard_)
    defaultKeyboard_ = std::make_unique<KeyboardMap>();
  return defaultKeyboard_->keyText(keyCode);
}

}  // namespace wlroots
