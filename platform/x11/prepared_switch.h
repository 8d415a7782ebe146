#pragma once
// Where the next press of the shortcut switches to, kept ready for the hot keys' reader
// (platform/x11/press_reader.h), which then sends the activation from the key event itself.
//
// The program says where the next switch goes: a window, or an application's first window. The
// switch is resolved against the window model to the one window the program's own switch would
// activate, and prepared only when that takes the activation request alone: the window is known
// and is on the workspace shown (or on every workspace), and between applications it is the
// first of the application's windows and the application still runs. Anything else (nothing
// tracked, a window on another workspace, the recorder recording) prepares nothing, and a press
// then reaches the shortcut's handler as ever.
//
// The resolution holds for one epoch of the reader's. An epoch is asked for whenever what it
// stands on may have changed (where the switch goes, the active window, the stacking order, the
// workspace shown, the facts of the windows); it begins with a marker the reader hears of on its
// own connection, and the switch is prepared for it once Qt's connection has brought the same
// marker and everything the server sent before it has been handled.

#include <sys/types.h>

#include <optional>

#include <xcb/xcb.h>

#include "platform/x11/press_reader.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/window_model.h"

class QObject;

namespace x11 {

// Where the next switch goes: the window itself, or XCB_WINDOW_NONE for the process's first
// window; a window that is gone falls back to the process's first window too.
struct NextSwitch {
  pid_t pid = 0;
  xcb_window_t window = XCB_WINDOW_NONE;
  friend bool operator==(const NextSwitch&, const NextSwitch&) = default;
};

class PreparedSwitch {
 public:
  // Markers go out through `writes` (Qt's connection); the preparation for an epoch runs from
  // the event loop, in calls that go with `queue`.
  PreparedSwitch(WindowModel& model, ServerWrites& writes, PressReader& reader, QObject& queue);

  // Where the next switch goes; nothing while no window is tracked.
  void aim(const std::optional<NextSwitch>& next);
  // Nothing is prepared while suspended: the recorder takes every press.
  void suspend(bool suspended);

  // The reader's connection opened (a new marker window, epochs counted afresh).
  void readerOpened();
  // From the event filter: a property of the root window changed.
  void rootPropertyChanged(xcb_atom_t property);
  // From the event filter: true when the event is a marker, which it then handles.
  bool handleMarker(const xcb_property_notify_event_t& event);
  // From the event filter: a window was destroyed. Any client may destroy the marker window;
  // nothing is prepared from then on, and every press takes the handler's road.
  void windowDestroyed(xcb_window_t window);
  // After each batch of the window model's reads.
  void modelSettled();

  // The window a press switches to from the key event once the reader has read what was sent it
  // so far, XCB_WINDOW_NONE for none; nothing while an epoch is on its way.
  std::optional<xcb_window_t> prepared() const;

 private:
  xcb_window_t resolve();
  void askForEpoch();
  void prepareFor(uint32_t epoch);

  WindowModel& model_;
  ServerWrites& writes_;
  PressReader& reader_;
  QObject& queue_;
  std::optional<NextSwitch> next_;
  bool suspended_ = false;
  xcb_window_t marker_ = XCB_WINDOW_NONE;
  uint64_t opened_ = 0;       // the reader's connections so far: a new one counts epochs afresh
  uint32_t sent_ = 0;         // markers sent on this marker window
  uint32_t arrived_ = 0;      // markers Qt's connection has brought back
  uint32_t preparedFor_ = 0;  // the last epoch prepared
  bool preparing_ = false;    // an epoch's preparation runs
  // What the last preparation resolved the switch to.
  xcb_window_t prepared_ = XCB_WINDOW_NONE;
};

}  // namespace x11
