#pragma once
// The registered hot keys, as passive key grabs on the root window, and the key events that fire
// them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include "platform/keys.h"
#include "platform/x11/server_writes.h"

namespace x11 {

// Why a registration is refused, as the user reads it.
inline constexpr const char* kNeedsCommandModifier = "a shortcut needs Ctrl, Alt or Super";
inline constexpr const char* kNoSuchKey = "the keyboard has no such key";
inline constexpr const char* kHeldByAnotherProgram = "another program holds it";
inline constexpr const char* kRegisteredAlready = "the program has registered it already";
inline constexpr const char* kServerRefused = "the X server refused it";
inline constexpr const char* kNoConnection = "there is no connection to the X server";

class HotKeys {
 public:
  // Grabs go through `writes`; presses, the waits of a held key and the retries of a waiting
  // registration are run from the event loop, in calls and timers that go with `queue`.
  HotKeys(const XConnection& connection, ServerWrites& writes, QObject& queue);
  ~HotKeys();

  // Grabs the combination on the root window for every variant of the lock modifiers in use, or
  // none of them. Refused when it has none of Ctrl, Alt and Super, when the keyboard has no key
  // at that position, when this program holds it already, and when the server refuses. Each
  // press calls `pressed` once, from the event loop; holding the keys calls it no more.
  //
  // When another client holds the combination the registration waits, holding no variant: it is
  // tried again whenever the keyboard's mapping changes and on a timer (after 1 s, then twice as
  // long each time, at most every 4 minutes; no timer runs while nothing waits), and once it
  // takes the combination `changed` is called with it held, from the event loop.
  platform::HotKeyRegistration add(platform::KeyCombination combination,
                                   platform::HotKeyCallbacks callbacks);

  // Releases the registration's grabs, or ends its wait; its callbacks are not called again, not
  // even for a press already queued. An id not registered is ignored.
  void remove(uint64_t id);

  // Called by the event filter for every key press and release on the root window. Returns true
  // when the event belongs to a registered hot key (the event is then consumed). A press queues
  // one call of the registration's callback; repeats while the key is held queue nothing.
  bool handleKeyEvent(const xcb_key_press_event_t& event, bool pressed);

  // Called by the event filter for a raw key release, which reaches the program wherever the
  // core release goes. It ends the hold of every held hot key on `keycode`, so the next press
  // counts as a press of its own. Raw releases are selected only while a hot key is down.
  void rawKeyReleased(xcb_keycode_t keycode, xcb_timestamp_t time);

  // Called by the event filter when the keyboard's mapping changed. Once the event loop gets to
  // it, and after every press queued by then has been handled, every registration whose lock
  // modifiers moved (Num Lock onto another modifier, say) is grabbed for the new lock variants and
  // released from the old ones; should the server refuse a new variant, that registration keeps
  // the grabs it had; and every waiting registration is tried again. Repeated calls before then
  // count once.
  void keyboardMappingChanged();

 private:
  struct Grab;

  Grab* find(xcb_keycode_t keycode, uint16_t modifiers) const;
  Grab* findId(uint64_t id) const;
  bool anyHeld() const;
  bool anyWaiting() const;
  bool followLockMasks(Grab& r, uint16_t locks);
  void regrabForCurrentLockMasks();
  void watchReleases();
  void watchReleasesIfStillHeld();
  void startHold(Grab& r);
  void endHold(Grab& r, xcb_timestamp_t time);
  void sendPressed(uint64_t id);
  void queueMappingRefresh();
  void refreshForMapping();
  bool takeWaiting(Grab& r);
  void retryWaiting();
  void scheduleRetries(bool fromTheStart);
  void retryOnTimer();

  const XConnection& x_;
  ServerWrites& writes_;
  QObject& queue_;
  std::vector<std::unique_ptr<Grab>> registrations_;
  uint64_t lastId_ = 0;
  bool watchingReleases_ = false;
  bool mappingChangeQueued_ = false;
  int pressesQueued_ = 0;
  // Made at the first wait; a child of `queue`, so it goes with it.
  QPointer<QTimer> retryTimer_;
  std::chrono::milliseconds retryWait_ = std::chrono::seconds(1);
};

}  // namespace x11
