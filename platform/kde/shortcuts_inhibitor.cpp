#include "platform/kde/shortcuts_inhibitor.h"

#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"

namespace kde {

namespace {

// How long binding waits for the compositor's list of globals: it answers in well under a
// millisecond.
constexpr std::chrono::milliseconds kBindDeadline{2000};

struct Globals {
  wl_registry* registry = nullptr;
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

void syncDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
  *static_cast<bool*>(data) = true;
}
const wl_callback_listener kSyncListener = {syncDone};

// Dispatches the queue until the compositor has answered every request sent before, reading the
// connection beside the toolkit's own reader (libwayland lets readers take turns). False when the
// connection fails or the deadline passes first.
bool roundtrip(wl_display* display, wl_event_queue* queue, wl_display* proxyOnQueue) {
  const auto deadline = std::chrono::steady_clock::now() + kBindDeadline;
  bool answered = false;
  wl_callback* sync = wl_display_sync(proxyOnQueue);
  wl_callback_add_listener(sync, &kSyncListener, &answered);
  while (!answered) {
    if (wl_display_prepare_read_queue(display, queue) != 0) {
      if (wl_display_dispatch_queue_pending(display, queue) < 0)
        break;
      continue;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd socket = {wl_display_get_fd(display), POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&socket, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR)
        continue;
      break;
    }
    if (wl_display_read_events(display) < 0 ||
        wl_display_dispatch_queue_pending(display, queue) < 0)
      break;
  }
  wl_callback_destroy(sync);
  return answered;
}

wl_display* toolkitDisplay() {
  if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
    return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                : nullptr;
}

wl_surface* surfaceOf(QWindow* window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native || !window->handle())
    return nullptr;
  return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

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
  display_ = toolkitDisplay();
  if (!display_)
    return false;
  // On a queue of its own, so that the toolkit's dispatch never sees the registry; what is bound
  // then goes to the toolkit's queue, where the seat's events find no listener and are dropped.
  wl_event_queue* queue = wl_display_create_queue(display_);
  auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue);
  Globals globals;
  globals.registry = wl_display_get_registry(onQueue);
  wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
  roundtrip(display_, queue, onQueue);
  for (wl_proxy* bound :
       {reinterpret_cast<wl_proxy*>(globals.manager), reinterpret_cast<wl_proxy*>(globals.seat)}) {
    if (bound)
      wl_proxy_set_queue(bound, nullptr);
  }
  wl_registry_destroy(globals.registry);
  wl_proxy_wrapper_destroy(onQueue);
  wl_event_queue_destroy(queue);
  manager_ = globals.manager;
  seat_ = globals.seat;
  return manager_ && seat_;
}

bool ShortcutsInhibitor::start() {
  if (!bind())
    return false;
  if (!focusChanges_) {
    focusChanges_ = QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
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
  wl_surface* surface = surfaceOf(window);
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
