#include "platform/wlroots/window_system.h"

#include <QSocketNotifier>

#include "platform/wlroots/foreign_toplevels.h"
#include "platform/wlroots/keyboard_map.h"
#include "platform/wlroots/toplevel_list.h"

namespace wlroots {

namespace {

// How long connecting waits for the compositor's answers: a compositor that takes longer is
// hung, and the program must not hang with it.
constexpr std::chrono::seconds kAnswerTimeout{5};

}  // namespace

// The compositor's connection on Qt's event loop: its events are read when its socket is
// readable, and requests the socket could not take at once go when it is writable.
struct WindowSystem::Connection {
  ToplevelList list;
  KeyboardMap keyboard;
  std::unique_ptr<ForeignToplevels> toplevels;
  std::function<void(const platform::Activation&)> activated;
  // Declared after `toplevels`, so they go before the socket is closed.
  std::unique_ptr<QSocketNotifier> readable;
  std::unique_ptr<QSocketNotifier> writable;

  void watch() {
    readable = std::make_unique<QSocketNotifier>(toplevels->fd(), QSocketNotifier::Read);
    writable = std::make_unique<QSocketNotifier>(toplevels->fd(), QSocketNotifier::Write);
    QObject::connect(readable.get(), &QSocketNotifier::activated, [this] {
      toplevels->readEvents();
      report();
      followSocket();
    });
    QObject::connect(writable.get(), &QSocketNotifier::activated, [this] {
      toplevels->flush();
      followSocket();
    });
    followSocket();
  }

  // Reads while the connection lasts; writes only while requests wait.
  void followSocket() {
    readable->setEnabled(toplevels->connected());
    writable->setEnabled(toplevels->wantsToWrite());
  }

  void report() {
    for (const auto& application : list.takeActivations()) {
      if (activated)
        activated(application);
    }
  }

  bool activate(platform::WindowNumber window) {
    const bool sent = toplevels->activate(window);
    followSocket();
    return sent;
  }
};

std::unique_ptr<WindowSystem> WindowSystem::connect(const std::string& display,
                                                    std::string& failure) {
  auto connection = std::make_unique<Connection>();
  connection->toplevels =
      ForeignToplevels::connect(display, connection->list, kAnswerTimeout, failure);
  if (!connection->toplevels)
    return nullptr;
  connection->toplevels->feedKeyboard(connection->keyboard);
  // The application in front now is not reported.
  connection->list.takeActivations();
  connection->watch();
  return std::unique_ptr<WindowSystem>(new WindowSystem(std::move(connection)));
}

WindowSystem::WindowSystem(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

WindowSystem::~WindowSystem() = default;

std::vector<platform::ListedWindow> WindowSystem::windowList() {
  return connection_->list.windowList();
}

std::vector<platform::WindowNumber> WindowSystem::processWindows(platform::ProcessId pid) {
  return connection_->list.processWindows(pid);
}

bool WindowSystem::raiseWindow(platform::WindowNumber window) {
  if (!connection_->activate(window))
    return false;
  connection_->list.raiseWithinApplication(window);
  return true;
}

bool WindowSystem::activateApplication(platform::ProcessId pid) {
  const auto windows = connection_->list.processWindows(pid);
  return !windows.empty() && connection_->activate(windows.front());
}

bool WindowSystem::activateWindow(platform::WindowNumber window) {
  return connection_->activate(window);
}

std::vector<platform::WindowNumber> WindowSystem::windowsOfApplication(const std::string& appId) {
  const std::optional<platform::ProcessId> pid = connection_->list.standInOf(appId);
  return pid ? connection_->list.processWindows(*pid) : std::vector<platform::WindowNumber>();
}

bool WindowSystem::connected() const {
  return connection_->toplevels->connected();
}

bool WindowSystem::offersPhoshPrivate() const {
  return connection_->toplevels->offersPhoshPrivate();
}

void WindowSystem::observeActivations(std::function<void(const platform::Activation&)> activated) {
  connection_->activated = std::move(activated);
}

std::string WindowSystem::keyCharacter(uint32_t keyCode) {
  return connection_->keyboard.keyText(keyCode);
}

}  // namespace wlroots
