#include "platform/kde/shortcuts_inhibitor.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <chrono>
#include <cstring>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "platform/kde/toolkit_connection.h"

namespace kde {

namespace {

// How long binding waits for the compositor's list of globals: it answers in well under a
// millisecond.
constexpr std::chrono::milliseconds kBindDeadline{2000};

struct Globals {
  zwp_keyboard_shortcuts_inhibit_manager_v1* manager = nullptr;
  wl_seat* seat = nullptr;
};

void registryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t /*version*/) {
  auto& globals = *static_cast<Globals*>(data);
  if (!globals.manager &&
      std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0) {
    globals.manager = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
  } else if (!globals.seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
    // Any binding of the seat names the one seat; its events are of no use here.
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}
void registryGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

}  // namespace

ShortcutsInhibitor::~ShortcutsInhibitor() {
  stop();
  if (manager_)
    zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(manager_);
  if (seat_)
    wl_seat_destroy(seat_);
}

bool ShortcutsInhibitor::bind() {
  if (bound_)
    return manager_ && seat_;
  bound_ = true;
  display_ = toolkit::display();
  if (!display_)
    return false;
  // The registry on a queue of its own, so that Qt's dispatch never sees it; what is bound then
  // goes to Qt's queue, where the seat's events find no listener and are dropped.
  Globals globals;
  wl_registry* registry = nullptr;
  toolkit::answered(
      [&](wl_display* onQueue) {
        registry = wl_display_get_registry(onQueue);
        wl_registry_add_listener(registry, &kRegistryListener, &globals);
      },
      kBindDeadline);
  for (wl_proxy* bound :
       {reinterpret_cast<wl_proxy*>(globals.manager), reinterpret_cast<wl_proxy*>(globals.seat)}) {
    if (bound)
      wl_proxy_set_queue(bound, nullptr);
  }
  wl_registry_destroy(registry);
  manager_ = globals.manager;
  seat_ = globals.seat;
  return manager_ && seat_;
}

bool ShortcutsInhibitor::start() {
  if (!bind())
    return false;
  if (!focusChanges_) {
    focusChanges_ = QObject::connect(qobject_cast<QGuiApplication*>(QCoreApplication::instance()),
                                     &QGuiApplication::focusWindowChanged,
                                     [this](QWindow* window) { follow(window); });
  }
  follow(QGuiApplication::focusWindow());
  return true;
}

void ShortcutsInhibitor::stop() {
  QObject::disconnect(focusChanges_);
  focusChanges_ = {};
  release();
}

void ShortcutsInhibitor::follow(QWindow* window) {
  // With the focus in another program the inhibitor rests by itself; it stays on the window that
  // had it, for when the focus comes back.
  if (!window || window == window_)
    return;
  wl_surface* surface = toolkit::surfaceOf(window);
  if (!surface)
    return;
  release();
  inhibitor_ =
      zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(manager_, surface, seat_);
  window_ = window;
  // Before the next key: the recorder may be given one at once.
  wl_display_flush(display_);
}

void ShortcutsInhibitor::release() {
  if (inhibitor_) {
    zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor_);
    wl_display_flush(display_);
  }
  inhibitor_ = nullptr;
  window_.clear();
}

}  // namespace kde
