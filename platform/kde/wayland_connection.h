#pragma once
// The program's own connection to the Wayland compositor, beside the toolkit's: its socket is
// watched by the Qt event loop, which reads and dispatches the compositor's events as they come.
// Requests are sent at once. A connection the compositor closes, or that fails, stays lost: no
// further events, and every request is dropped.

#include <chrono>
#include <functional>
#include <memory>

#include <QSocketNotifier>

struct wl_display;

namespace kde {

class WaylandConnection {
 public:
  // Connects to the compositor the session names (WAYLAND_DISPLAY). Needs a Qt application
  // object. connected() says whether it worked.
  WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;
  ~WaylandConnection();

  bool connected() const { return display_ != nullptr && !lost_; }
  wl_display* display() const { return display_; }

  // Called once, from the event loop or from roundtrip(), when the connection is lost.
  void onLost(std::function<void()> lost) { lostCallback_ = std::move(lost); }

  // Sends the requests made so far; what the socket cannot take now goes when it can.
  void flush();
  // Dispatches events until the compositor has answered every request sent before. False when
  // the connection is lost or `timeout` passes first.
  bool roundtrip(std::chrono::milliseconds timeout);

 private:
  void readable();
  void writable();
  // Marks the connection lost when libwayland reports an error on it.
  void checkError();

  wl_display* display_ = nullptr;
  bool lost_ = false;
  std::function<void()> lostCallback_;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
};

}  // namespace kde
