/*
 * Borrows the X connection Qt opened and remembers it, so callers neither open nor close one.
 * connection() asks Qt again when the application object changes or the last answer was null, and
 * raises a counter with each connection it obtains. rootWindow() stores that counter beside its
 * answer, so the root window is looked up anew once the connection changes.
 */
#include "platform/x11/x_connection.h"

#include <cstdlib>

#include <QGuiApplication>

namespace x11 {

namespace {

xcb_connection_t* askQt(QCoreApplication* instance) {
  auto* app = qobject_cast<QGuiApplication*>(instance);
  if (!app)
    return nullptr;
  auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
  return native ? native->connection() : nullptr;
}

unsigned& generation() {
  static unsigned counter = 0;
  return counter;
}

}  // namespace

xcb_connection_t* connection() {
  // Asked for every event the program reads, so asked of Qt once per application object: the
  // connection lives as long as the application does.
  static QCoreApplication* askedOf = nullptr;
  static xcb_connection_t* cached = nullptr;
  QCoreApplication* instance = QCoreApplication::instance();
  if (instance && instance == askedOf)
    return cached;
  cached = askQt(instance);
  // A null answer leaves no object remembered, so the next call asks Qt again.
  askedOf = cached ? instance : nullptr;
  if (cached) {
    ++generation();
    QObject::connect(instance, &QObject::destroyed, [] { askedOf = nullptr; });
  }
  return cached;
}

unsigned connectionGeneration() {
  connection();
  return generation();
}

bool connectionUsable() {
  xcb_connection_t* c = connection();
  return c && !xcb_connection_has_error(c);
}

int screenNumber() {
  char* host = nullptr;
  int display = 0;
  int screen = 0;
  const int parsed = xcb_parse_display(nullptr, &host, &display, &screen);
  std::free(host);
  return parsed ? screen : 0;
}

xcb_window_t rootWindow() {
  xcb_connection_t* c = connection();
  if (!c)
    return XCB_WINDOW_NONE;
  // The counter is at least 1 once a connection exists, so 0 never matches and the first call does
  // the lookup.
  static unsigned cachedFor = 0;
  static xcb_window_t cachedRoot = XCB_WINDOW_NONE;
  if (cachedFor == connectionGeneration())
    return cachedRoot;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  const int wanted = screenNumber();
  for (int i = 0; it.rem && i < wanted; ++i)
    xcb_screen_next(&it);
  // A screen number past the last screen runs the iterator out; the first screen then stands in.
  if (!it.rem)
    it = xcb_setup_roots_iterator(xcb_get_setup(c));
  cachedFor = connectionGeneration();
  cachedRoot = it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
  return cachedRoot;
}

}  // namespace x11
