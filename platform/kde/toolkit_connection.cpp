#include "platform/kde/toolkit_connection.h"

#include <poll.h>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <cerrno>

namespace kde::toolkit {

namespace {

void syncDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
  *static_cast<bool*>(data) = true;
}
const wl_callback_listener kSyncListener = {syncDone};

int millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads and dispatches the queue until `done`, the deadline, or a failure of the connection.
bool dispatchUntil(wl_display* display, wl_event_queue* queue, const bool& done,
                   std::chrono::steady_clock::time_point deadline) {
  while (!done) {
    if (wl_display_prepare_read_queue(display, queue) != 0) {
      if (wl_display_dispatch_queue_pending(display, queue) < 0)
        return false;
      continue;
    }
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    pollfd socket = {wl_display_get_fd(display), POLLIN, 0};
    const int left = millisecondsLeft(deadline);
    const int ready = left > 0 ? ::poll(&socket, 1, left) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR)
        continue;
      return false;
    }
    if (wl_display_read_events(display) < 0 ||
        wl_display_dispatch_queue_pending(display, queue) < 0) {
      return false;
    }
  }
  return true;
}

bool onQtWayland() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

}  // namespace

wl_display* display() {
  if (!onQtWayland())
    return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                : nullptr;
}

wl_surface* surfaceOf(QWindow* window) {
  if (!window || !window->handle() || !display())
    return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!native)
    return nullptr;
  return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

bool answered(const std::function<void(wl_display* onQueue)>& requests,
              std::chrono::milliseconds timeout) {
  wl_display* connection = display();
  if (!connection)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  wl_event_queue* queue = wl_display_create_queue(connection);
  auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue);
  if (requests)
    requests(onQueue);
  bool done = false;
  wl_callback* sync = wl_display_sync(onQueue);
  wl_callback_add_listener(sync, &kSyncListener, &done);
  const bool ok = dispatchUntil(connection, queue, done, deadline);
  wl_callback_destroy(sync);
  wl_proxy_wrapper_destroy(onQueue);
  wl_event_queue_destroy(queue);
  return ok;
}

bool roundtrip(std::chrono::milliseconds timeout) {
  if (!answered(nullptr, timeout))
    return false;
  // Qt's objects live on the connection's default queue, which Qt dispatches on this thread as
  // well; its handlers turn events into window system events, delivered here and now.
  if (wl_display_dispatch_pending(display()) < 0)
    return false;
  QWindowSystemInterface::flushWindowSystemEvents();
  return true;
}

}  // namespace kde::toolkit
