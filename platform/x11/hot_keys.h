#pragma once
// The registered hot keys, as passive key grabs on the root window, and the presses that fire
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
#include "platform/x11/event_time.h"
#include "platform/x11/press_reader.h"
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
  // Grabs go through the reader's own connection, whose thread reads the presses
  // (platform/x11/press_reader.h); the lock modifiers are read on Qt's connection, `qt`. The
  // presses handed on, the refreshes after a change of the keyboard's mapping and the retries of
  // a waiting registration are run from the event loop, in calls and timers that go with `queue`.
  HotKeys(const XConnection& qt, PressReader& reader, EventTime& eventTime, QObject& queue);
  ~HotKeys();

  // Grabs the combination on the root window for every variant of the lock modifiers in use, or
  // none of them. Refused when it has none of Ctrl, Alt and Super, when the keyboard has no key
  // at that position, when this program holds it already, and when the server refuses. Each
  // press calls `pressed` once, from the event loop, unless the reader switched for it; holding
  // the keys calls it no more.
  //
  // When another client holds the combination the registration waits, holding no variant: it is
  // tried again whenever the keyboard's mapping changes and on a timer (after 1 s, then twice as
  // long each time, at most every 4 minutes; no timer runs while nothing waits), and once it
  // takes the combination `changed` is called with it held, from the event loop. A registration
  // whose grabs the server dropped with the reader's connection is told so through `changed`
  // and waits the same way.
  platform::HotKeyRegistration add(platform::KeyCombination combination,
                                   platform::HotKeyCallbacks callbacks);

  // Releases the registration's grabs, or ends its wait; its callbacks are not called again, not
  // even for a press already handed on. An id not registered is ignored.
  void remove(uint64_t id);

  // What a press handed on asks before its callback runs: whether the recorder takes it (the
  // press is then the recording's alone), and the program's catch-up with the desktop (a press
  // the reader did not switch for may have come before the program heard of the latest
  // activation).
  struct PressChecks {
    std::function<bool(const xcb_key_press_event_t&)> recorderTakes;
    std::function<void()> catchUp;
  };
  void checkEachPress(PressChecks checks) { checks_ = std::move(checks); }

  // A press the reader handed on, from the event loop.
  void pressRead(const ReadPress& press);

  // Called by the event filter when the keyboard's mapping changed. Once the event loop gets to
  // it, every registration whose lock modifiers moved (Num Lock onto another modifier, say) is
  // grabbed for the new lock variants and released from the old ones, and the others' grabs are
  // left alone; should the server refuse a new variant, that registration keeps the grabs it
  // had; and every waiting registration is tried again. Repeated calls before then
  // count once. No press waits for it: presses are read on the reader's connection.
  void keyboardMappingChanged();

  // The reader's connection is gone, and every grab with it.
  void readerLost();

 private:
  struct Grab;

  Grab* find(xcb_keycode_t keycode, uint16_t modifiers) const;
  Grab* findId(uint64_t id) const;
  bool anyWaiting() const;
  void publishGrabs();
  bool followLockMasks(Grab& r, uint16_t locks);
  void regrabForCurrentLockMasks();
  void refreshForMapping();
  bool takeWaiting(Grab& r);
  void retryWaiting();
  void scheduleRetries(bool fromTheStart);
  void retryOnTimer();
  void tell(uint64_t id, const platform::HotKeyRegistration& now);

  const XConnection& qt_;
  PressReader& reader_;
  EventTime& eventTime_;
  QObject& queue_;
  PressChecks checks_;
  std::vector<std::unique_ptr<Grab>> registrations_;
  uint64_t lastId_ = 0;
  bool mappingChangeQueued_ = false;
  // Made at the first wait; a child of `queue`, so it goes with it.
  QPointer<QTimer> retryTimer_;
  std::chrono::milliseconds retryWait_ = std::chrono::seconds(1);
};

}  // namespace x11
