#include "platform/kde/wayland_connection.h"

#include <wayland-client.h>

#include <cerrno>

#include "platform/wayland/event_dispatch.h"

namespace kde {

WaylandConnection::WaylandConnection() : display_(wl_display_connect(nullptr)) {
  if (!display_)
    return;
  const int fd = wl_display_get_fd(display_);
  readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { readable(); });
  writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
  writeNotifier_->setEnabled(false);
  QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { writable(); });
}

WaylandConnection::~WaylandConnection() {
  // The notifiers go first, since disconnecting closes the descriptor they watch.
  readNotifier_.reset();
  writeNotifier_.reset();
  if (display_)
    wl_display_disconnect(display_);
}

void WaylandConnection::flush() {
  if (!connected())
    return;
  if (wl_display_flush(display_) < 0) {
    if (errno == EAGAIN)
      writeNotifier_->setEnabled(true);
    else
      checkError();
  }
}

void WaylandConnection::writable() {
  // Off before the retry, or a writable socket would keep firing; flush() turns it on again if the
  // socket is still full.
  writeNotifier_->setEnabled(false);
  flush();
}

void WaylandConnection::readable() {
  if (!connected())
    return;
  if (!wayland::readAndDispatch(display_))
    checkError();
  flush();
}

bool WaylandConnection::roundtrip(std::chrono::milliseconds timeout) {
  if (!connected())
    return false;
  const wayland::RoundTrip outcome =
      wayland::roundTrip(display_, std::chrono::steady_clock::now() + timeout);
  if (outcome == wayland::RoundTrip::Lost)
    checkError();
  // What the events made it ask goes now, or once the socket is writable.
  flush();
  return outcome == wayland::RoundTrip::Answered && connected();
}

void WaylandConnection::checkError() {
  if (lost_ || wl_display_get_error(display_) == 0)
    return;
  // Set before the callback runs, so connected() is already false inside it and the loss is
  // reported once.
  lost_ = true;
  // A closed socket stays readable: stop watching it.
  readNotifier_->setEnabled(false);
  writeNotifier_->setEnabled(false);
  if (lostCallback_)
    lostCallback_();
}

}  // namespace kde
