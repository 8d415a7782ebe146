#pragma once
// The hot keys' own connection to the X server, and the thread that reads it. The shortcut's
// grabs are made on this connection, so its presses are read here and not on Qt's connection:
// nothing the main thread is busy with (Qt's refresh of the keymap after a new keyboard's first
// key, a window being drawn, the window model's reads) comes between a press and its switch. When
// the program has said where the next switch goes (platform/x11/prepared_switch.h), the thread
// sends the window manager that activation itself, from the key event; either way every press is
// handed on to the event loop.
//
// A prepared switch holds for one epoch. The main thread begins an epoch by setting a property on
// the reader's marker window, which both connections hear of; it prepares the switch once Qt's
// connection has brought it the marker and it has handled everything before it. The thread counts
// the markers, and a change of the active window, of the stacking order or of the workspace shown
// that reaches it after the epoch's marker ends the epoch for it: a press then is handed on
// unswitched, for the main thread to handle once it has caught up.

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QObject>

#include <xcb/xcb.h>

#include "platform/x11/server_writes.h"
#include "platform/x11/x_connection.h"

namespace x11 {

// A grabbed combination, as presses are matched against it.
struct GrabbedKey {
  uint64_t id = 0;
  xcb_keycode_t keycode = 0;
  uint16_t modifiers = 0;  // X modifier mask, without lock modifiers
  uint16_t lockMasks = 0;  // the lock modifiers a press's state may hold besides
};

// A press of a grabbed combination, as the thread hands it on; repeats while the keys are held
// are not handed on.
struct ReadPress {
  uint64_t id = 0;
  xcb_key_press_event_t event{};
  // The thread sent the prepared switch's activation for it.
  bool switched = false;
};

class PressReader {
 public:
  // `qt` is Qt's connection, whose display and atoms the reader's connection shares; presses go
  // to `pressRead`, from calls on the event loop.
  PressReader(const XConnection& qt, std::function<void(const ReadPress&)> pressRead);
  ~PressReader();
  PressReader(const PressReader&) = delete;
  PressReader& operator=(const PressReader&) = delete;

  // Opens the connection, makes the marker window and starts the thread, unless it is open; true
  // when it is open now. `opened` is called each time it opens. Should the server close it (a
  // client may kill any other's connection), `lost` is called from the event loop, every wait
  // for a barrier ends, and the next open() opens a new one.
  bool open();
  bool isOpen() const { return c_ != nullptr; }
  void whenOpened(std::function<void()> opened) { opened_ = std::move(opened); }
  void whenLost(std::function<void()> lost) { lost_ = std::move(lost); }
  // `released` is called from the event loop each time a held combination's key comes up, which
  // ends the keyboard grab its press began.
  void whenReleased(std::function<void()> released) { released_ = std::move(released); }
  // Stops the thread and closes the connection; nothing is handed on after it returns, not even
  // what was handed on before and is still queued.
  void close();
  // Requests on the connection: the grabs from the main thread, the switch from the thread.
  ServerWrites& writes() { return writes_; }
  // The window whose property begins an epoch; XCB_WINDOW_NONE until opened.
  xcb_window_t markerWindow() const { return marker_; }

  // The combinations to match presses against. Set before a combination is grabbed, so that no
  // press of it goes unmatched.
  void setGrabs(std::vector<GrabbedKey> grabs);
  // The window a press switches to in `epoch` (the epoch's number, counted from 1); XCB_WINDOW_NONE
  // for none. An epoch of 0 prepares nothing: presses are handed on unswitched until the next.
  void prepare(uint32_t epoch, xcb_window_t window);

  // Calls `then` from the event loop once the thread has handed on every press the server had
  // sent it before now (at once when the connection is not open).
  void afterPressesSoFar(std::function<void()> then);

  // The thread's handling of a key event on the root window: true when it belongs to a grabbed
  // combination. A fresh press switches when an epoch's switch is prepared, and is handed on.
  bool handleKeyEvent(const xcb_key_press_event_t& event, bool pressed);

 private:
  struct Hold {
    bool held = false;
    xcb_timestamp_t releasedAt = XCB_CURRENT_TIME;
  };

  bool connect();
  void run();
  void handleEvent(const xcb_generic_event_t& event);
  void onPropertyChange(const xcb_property_notify_event_t& event);
  bool switchAhead(xcb_timestamp_t time);
  void sendToMarker(uint32_t what);
  void barrierPassed();
  void connectionLost();

  const XConnection& qt_;
  std::function<void(const ReadPress&)> pressRead_;
  // The thread's calls on the event loop go with it, and they end with close().
  QObject mailbox_;
  std::function<void()> opened_, lost_, released_;
  xcb_connection_t* c_ = nullptr;
  XConnection connection_;
  ServerWrites writes_{connection_};
  xcb_window_t marker_ = XCB_WINDOW_NONE;
  bool toldCannotConnect_ = false;
  std::thread thread_;
  // What the thread reads events by; set before it starts.
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t epochAtom_ = XCB_ATOM_NONE, activeAtom_ = XCB_ATOM_NONE, stackingAtom_ = XCB_ATOM_NONE,
             workspaceAtom_ = XCB_ATOM_NONE;
  // Held by the messages the main thread sends the thread (see sendToMarker).
  uint32_t token_[4] = {};

  // Shared with the thread.
  std::mutex mutex_;
  std::vector<GrabbedKey> grabs_;
  uint32_t preparedEpoch_ = 0;
  xcb_window_t preparedWindow_ = XCB_WINDOW_NONE;

  // The thread's own.
  uint32_t epochSeen_ = 0;
  bool epochEnded_ = true;
  std::unordered_map<uint64_t, Hold> holds_;

  // The main thread's: callbacks waiting for their barrier, oldest first.
  std::vector<std::function<void()>> barriers_;
};

}  // namespace x11
