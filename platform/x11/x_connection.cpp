#include "platform/x11/x_connection.h"

#include <cstdlib>

#include <QGuiApplication>

#include <xcb/xinput.h>
// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace x11 {

namespace {

xcb_connection_t* askQt() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app)
    return nullptr;
  auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
  return native ? native->connection() : nullptr;
}

xcb_window_t rootOfScreen(xcb_connection_t* c, int wanted) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; it.rem && i < wanted; ++i)
    xcb_screen_next(&it);
  if (!it.rem)
    it = xcb_setup_roots_iterator(xcb_get_setup(c));
  return it.rem ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Qt asked the server for both extensions when it connected, so xcb answers from what it keeps.
const xcb_query_extension_reply_t* extension(xcb_connection_t* c, xcb_extension_t* which) {
  const xcb_query_extension_reply_t* reply = xcb_get_extension_data(c, which);
  return reply && reply->present ? reply : nullptr;
}

}  // namespace

XConnection XConnection::ofApplication() {
  XConnection connection;
  connection.c_ = askQt();
  if (!connection.c_)
    return connection;
  connection.root_ = rootOfScreen(connection.c_, screenNumber());
  if (const auto* xi = extension(connection.c_, &xcb_input_id))
    connection.xinputOpcode_ = xi->major_opcode;
  if (const auto* xkb = extension(connection.c_, &xcb_xkb_id))
    connection.xkbEventBase_ = xkb->first_event;
  return connection;
}

XConnection XConnection::opened(xcb_connection_t* c, const XConnection& like) {
  XConnection connection;
  connection.c_ = c;
  connection.root_ = rootOfScreen(c, screenNumber());
  // Atoms are the server's, the same on every connection.
  connection.atoms_ = like.atoms();
  connection.interned_ = like.interned_;
  return connection;
}

bool XConnection::usable() const {
  return c_ && !xcb_connection_has_error(c_);
}

const Atoms& XConnection::atoms() const {
  if (!interned_ && c_) {
    atoms_ = internAtoms(c_);
    interned_ = atoms_.netActiveWindow != XCB_ATOM_NONE;
  }
  return atoms_;
}

int screenNumber() {
  char* host = nullptr;
  int display = 0;
  int screen = 0;
  const int parsed = xcb_parse_display(nullptr, &host, &display, &screen);
  std::free(host);
  return parsed ? screen : 0;
}

}  // namespace x11
