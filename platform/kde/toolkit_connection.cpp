#include "platform/kde/toolkit_connection.h"

#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include "platform/wayland/event_dispatch.h"

namespace kde::toolkit {

namespace {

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
  const bool ok = wayland::roundTripOnQueue(connection, onQueue, queue, deadline) ==
                  wayland::RoundTrip::Answered;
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
