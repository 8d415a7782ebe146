#include "platform/wlroots/foreign_toplevels.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace wlroots {

// The version of zwlr_foreign_toplevel_manager_v1 this client speaks (the parent event is its
// newest message).
constexpr uint32_t kManagerVersion = 3;

// libwayland holds this object's address as listener data, so it must stay at one place on the
// heap until its proxy is destroyed. The facts outlive a batch: when only the title changes, the
// next done hands on the earlier app id and states with it.
struct ForeignToplevels::Handle {
  ForeignToplevels* owner = nullptr;
  platform::WindowNumber window = platform::kNoWindow;
  zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
  // Changed by the events of a batch, handed to the list at its done.
  ToplevelFacts facts;
};

namespace {

using Handle = ForeignToplevels::Handle;

Handle& handleOf(void* data) {
  return *static_cast<Handle*>(data);
}

void onTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  handleOf(data).facts.title = title;
}

void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  handleOf(data).facts.appId = appId;
}

// Outputs are not used, but the handler has to exist: libwayland aborts when an event arrives for
// a null listener entry.
void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

// The state event carries the whole set of states, as 32-bit values.
void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
  ToplevelFacts& facts = handleOf(data).facts;
  // A state absent from the array has ended, so both flags start false; an empty array leaves the
  // toplevel neither activated nor minimized.
  facts.activated = facts.minimized = false;
  const size_t count = states->size / sizeof(uint32_t);
  for (size_t i = 0; i < count; ++i) {
    uint32_t state = 0;
    // Copied bytewise, since the array's data is an untyped pointer.
    std::memcpy(&state, static_cast<const char*>(states->data) + i * sizeof state, sizeof state);
    facts.activated |= state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    facts.minimized |= state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
  }
}

void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

// `data` is the `answered` local of the roundtrip that is waiting.
void onSyncDone(void* data, wl_callback*, uint32_t) {
  *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener = {.done = onSyncDone};

// A keymap is some tens of kilobytes; a compositor that claims more is not believed.
constexpr uint32_t kLargestKeymap = 4 << 20;

// Focus and keys are ignored: of the keyboard's events only the keymap and the layout group are
// used.
void onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onSeatName(void*, wl_seat*, const char*) {}

// Rounds up, so that 0.3 ms left gives poll 1 and not 0, which would spin until the deadline. A
// deadline already past gives 0, because poll takes a negative timeout as no limit. A wait above
// 60 seconds is cut to 60000, and roundtrip's loop polls again for the rest.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60'000));
}

}  // namespace

std::unique_ptr<ForeignToplevels> ForeignToplevels::connect(const std::string& display,
                                                            ToplevelList& list,
                                                            std::chrono::milliseconds timeout,
                                                            std::string& failure) {
  const char* session = std::getenv("WAYLAND_DISPLAY");
  // Used only in the failure texts; with an empty `display`, libwayland gets null below and
  // chooses for itself.
  const std::string named = !display.empty()           ? display
                            : session && *session != 0 ? session
                                                       : "wayland-0";
  wl_display* connection = wl_display_connect(display.empty() ? nullptr : display.c_str());
  if (!connection) {
    failure = "no Wayland compositor answers at " + named + ": " + std::strerror(errno);
    return nullptr;
  }
  // The object owns the connection from here, so the early return below also disconnects. The
  // private constructor rules out make_unique.
  std::unique_ptr<ForeignToplevels> toplevels(new ForeignToplevels(connection, list));
  if (!toplevels->bindGlobals(timeout, failure)) {
    // bindGlobals leaves only the end of the sentence, such as "did not answer"; the name goes in
    // front.
    failure = "the compositor at " + named + " " + failure;
    return nullptr;
  }
  return toplevels;
}

std::optional<std::string> ForeignToplevels::missingAt(const std::string& display,
                                                       std::chrono::milliseconds timeout) {
  ToplevelList list;
  std::string failure;
  if (connect(display, list, timeout, failure))
    return std::nullopt;
  return failure;
}

ForeignToplevels::ForeignToplevels(wl_display* display, ToplevelList& list)
    : display_(display), list_(list) {}

// The proxies go before the display they belong to. The flush comes after the last request and
// before the disconnect, as requests still buffered would otherwise be dropped.
ForeignToplevels::~ForeignToplevels() {
  for (auto& [window, handle] : handles_)
    zwlr_foreign_toplevel_handle_v1_destroy(handle->proxy);
  // Null when the compositor has already finished the manager; then there is nothing to stop.
  if (manager_) {
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
  dropKeyboard();
  if (seat_)
    wl_seat_destroy(seat_);
  if (registry_)
    wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

int ForeignToplevels::fd() const {
  return wl_display_get_fd(display_);
}

bool ForeignToplevels::bindGlobals(std::chrono::milliseconds timeout, std::string& failure) {
  // Static because libwayland keeps the pointer and does not copy the listener.
  static const wl_registry_listener listener = {.global = onGlobal,
                                                .global_remove = onGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  // The first answer brings the globals (the manager is bound as it is announced), the second
  // the toplevels that the binding made the compositor send.
  const bool answered = roundtrip(timeout) && (!manager_ || roundtrip(timeout));
  // Asked first, because a lost connection also makes roundtrip return false, and onFinished
  // leaves the manager null. A missing seat is no failure here: the list works without one and
  // only activate refuses.
  if (lost_)
    failure = "closed the connection";
  else if (!answered)
    failure = "did not answer";
  else if (!manager_)
    failure = "offers no zwlr_foreign_toplevel_manager_v1";
  else
    return true;
  return false;
}

void ForeignToplevels::readEvents() {
  if (lost_)
    return;
  // Events read earlier may wait in the queue: they go first.
  while (wl_display_prepare_read(display_) != 0) {
    if (!dispatchPending())
      return;
  }
  // A successful prepare_read must be followed by a read or a cancel. The read ends the
  // preparation even when it fails, so no cancel is needed.
  if (wl_display_read_events(display_) < 0) {
    lose();
    return;
  }
  if (dispatchPending())
    flush();  // a closed handle's destroy request
}

bool ForeignToplevels::flush() {
  if (lost_)
    return false;
  if (wl_display_flush(display_) >= 0) {
    wantsToWrite_ = false;
    return true;
  }
  // The socket is full, which is not a loss: the rest stays in libwayland's buffer until the owner
  // calls again. Any other error ends the connection.
  if (errno == EAGAIN) {
    wantsToWrite_ = true;
    return false;
  }
  lose();
  return false;
}

bool ForeignToplevels::activate(platform::WindowNumber window) {
  const auto handle = handles_.find(window);
  if (lost_ || !seat_ || handle == handles_.end() || !list_.contains(window))
    return false;
  // Activating leaves a minimised window minimised on some compositors: it is shown first.
  const std::optional<ToplevelFacts> facts = list_.facts(window);
  if (facts && facts->minimized)
    zwlr_foreign_toplevel_handle_v1_unset_minimized(handle->second->proxy);
  zwlr_foreign_toplevel_handle_v1_activate(handle->second->proxy, seat_);
  flush();  // what the socket takes not now goes when it is writable
  return !lost_;
}

// Runs its own loop around poll so that the wait can end at a deadline. Events of every kind are
// dispatched meanwhile, so the list may change, or the connection be lost, before this returns.
bool ForeignToplevels::roundtrip(std::chrono::milliseconds timeout) {
  if (lost_)
    return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool answered = false;
  wl_callback* sync = wl_display_sync(display_);
  wl_callback_add_listener(sync, &kSyncListener, &answered);
  while (!answered && !lost_) {
    // Events are already queued and must be dispatched before a read can be prepared. One of them
    // may be the answer, so the loop's condition is tested again.
    if (wl_display_prepare_read(display_) != 0) {
      dispatchPending();
      continue;
    }
    // Must come before the poll: the compositor cannot answer a sync that is still in the buffer.
    flush();
    // POLLOUT is asked for only while bytes are left over; a socket with room would otherwise wake
    // the poll at once, every time.
    pollfd ready{.fd = fd(), .events = short(POLLIN | (wantsToWrite_ ? POLLOUT : 0)), .revents = 0};
    const int polled = poll(&ready, 1, millisecondsUntil(deadline));
    // Timed out, interrupted or only writable: nothing to read, so the prepared read is cancelled.
    // Before the deadline the loop goes round again, and its flush sends what was left. A hang-up
    // or an error counts as readable, so that the read below reports it.
    if (polled <= 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR))) {
      wl_display_cancel_read(display_);
      if ((polled < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
        break;
      continue;
    }
    if (wl_display_read_events(display_) < 0)
      lose();
    else
      dispatchPending();
  }
  // Unanswered, the answer that may still come finds no listener.
  wl_callback_destroy(sync);
  return answered;
}

// Tells whether the connection is still up, not just whether dispatch worked: a callback such as
// onFinished may have called lose during a dispatch that succeeded.
bool ForeignToplevels::dispatchPending() {
  if (wl_display_dispatch_pending(display_) < 0)
    lose();
  return !lost_;
}

// Leaves the handles and proxies in place, since this can run inside a callback; the destructor
// frees them. wantsToWrite_ is cleared so that the owner stops waiting for a writable socket.
void ForeignToplevels::lose() {
  lost_ = true;
  wantsToWrite_ = false;
  list_.clear();
}

void ForeignToplevels::onGlobal(void* data, wl_registry* registry, uint32_t name,
                                const char* interface, uint32_t version) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  self.phoshPrivate_ |= std::strcmp(interface, "phosh_private") == 0;
  if (!self.manager_ &&
      std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
    static const zwlr_foreign_toplevel_manager_v1_listener listener = {.toplevel = onToplevel,
                                                                       .finished = onFinished};
    self.manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(self.manager_, &listener, &self);
  } else if (!self.seat_ && std::strcmp(interface, wl_seat_interface.name) == 0) {
    // Passed along with activation requests, and its keyboard gives the keymap: version 1.
    static const wl_seat_listener listener = {.capabilities = onCapabilities, .name = onSeatName};
    self.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    self.seatName_ = name;
    wl_seat_add_listener(self.seat_, &listener, &self);
  }
}

// With seat_ null again, a seat announced later takes its place, and its keyboard feeds the same
// keyboardMap_.
void ForeignToplevels::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  if (self.seat_ && name == self.seatName_) {
    self.dropKeyboard();
    wl_seat_destroy(self.seat_);
    self.seat_ = nullptr;
    self.seatCapabilities_ = 0;
  }
}

// The seat's capabilities may arrive before or after this call, so both this and onCapabilities
// try the request; whichever comes last succeeds.
void ForeignToplevels::feedKeyboard(KeyboardMap& keyboard) {
  keyboardMap_ = &keyboard;
  requestKeyboard();
  flush();
}

void ForeignToplevels::requestKeyboard() {
  // A repeated capabilities event finds keyboard_ set and does not ask for a second one.
  if (keyboard_ || !keyboardMap_ || !seat_ || lost_ ||
      !(seatCapabilities_ & WL_SEAT_CAPABILITY_KEYBOARD))
    return;
  static const wl_keyboard_listener listener = {
      .keymap = onKeymap,
      .enter = onKeyboardEnter,
      .leave = onKeyboardLeave,
      .key = onKey,
      .modifiers = onModifiers,
      .repeat_info = nullptr,  // version 4; the keyboard is bound at 1
  };
  keyboard_ = wl_seat_get_keyboard(seat_);
  wl_keyboard_add_listener(keyboard_, &listener, this);
}

void ForeignToplevels::dropKeyboard() {
  // Version 1 has no release request: the proxy goes, the compositor keeps its end until the
  // connection closes.
  if (keyboard_)
    wl_keyboard_destroy(keyboard_);
  // Lets requestKeyboard ask anew when the seat gains a keyboard again.
  keyboard_ = nullptr;
}

void ForeignToplevels::onCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  // The event gives the full current set, so it replaces the old one. It is stored for a
  // feedKeyboard that comes later.
  self.seatCapabilities_ = capabilities;
  if (capabilities & WL_SEAT_CAPABILITY_KEYBOARD)
    self.requestKeyboard();
  else
    self.dropKeyboard();
}

void ForeignToplevels::onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd,
                                uint32_t size) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  // The text ends with a NUL, which xkbcommon is not given. A size beyond the file's end would
  // fault when read: it is not mapped.
  struct stat file {};
  // A size of 1 would be the NUL alone, an empty keymap.
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 1 && size <= kLargestKeymap &&
      self.keyboardMap_ && fstat(fd, &file) == 0 && static_cast<off_t>(size) <= file.st_size) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      const char* text = static_cast<const char*>(mapped);
      // The view points into the mapping, so useKeymap has to compile it before the munmap.
      // strnlen stays within `size` even when the NUL is missing. Text that does not compile
      // leaves the earlier keymap in use.
      self.keyboardMap_->useKeymap(std::string_view(text, strnlen(text, size)));
      munmap(mapped, size);
    }
  }
  // The descriptor belongs to this callback, so it is closed on every path, refused keymaps
  // included.
  close(fd);
}

void ForeignToplevels::onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
                                   uint32_t group) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  // The held modifiers are ignored because keyText gives a key's text without them; only the group
  // changes it.
  if (self.keyboardMap_)
    self.keyboardMap_->selectLayout(group);
}

void ForeignToplevels::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* proxy) {
  static const zwlr_foreign_toplevel_handle_v1_listener listener = {
      .title = onTitle,
      .app_id = onAppId,
      .output_enter = onOutput,
      .output_leave = onOutput,
      .state = onState,
      .done = onDone,
      .closed = onClosed,
      .parent = onParent,
  };
  auto& self = *static_cast<ForeignToplevels*>(data);
  // Skips 0 when the counter wraps, and numbers still held: after 4294967295 comes 1, or 2 if 1 is
  // in use.
  do {
    ++self.lastWindow_;
  } while (self.lastWindow_ == platform::kNoWindow || self.handles_.contains(self.lastWindow_));
  auto handle = std::make_unique<Handle>(
      Handle{.owner = &self, .window = self.lastWindow_, .proxy = proxy, .facts = {}});
  // The address stays valid through the move below, which moves only the pointer.
  zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &listener, handle.get());
  self.handles_.emplace(self.lastWindow_, std::move(handle));
}

void ForeignToplevels::onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  // The compositor has destroyed the manager: nothing more will be told.
  zwlr_foreign_toplevel_manager_v1_destroy(self.manager_);
  // Keeps the destructor from stopping a manager that no longer exists.
  self.manager_ = nullptr;
  self.lose();
}

void ForeignToplevels::onDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
  Handle& handle = handleOf(data);
  // After onFinished, a done already queued can still be dispatched; it must not refill the list
  // that lose emptied.
  if (!handle.owner->lost_)
    handle.owner->list_.update(handle.window, handle.facts);
}

void ForeignToplevels::onClosed(void* data, zwlr_foreign_toplevel_handle_v1* proxy) {
  Handle& handle = handleOf(data);
  ForeignToplevels& self = *handle.owner;
  // Copied out, because the erase below destroys the handle that holds it.
  const platform::WindowNumber window = handle.window;
  self.list_.remove(window);
  zwlr_foreign_toplevel_handle_v1_destroy(proxy);
  self.handles_.erase(window);  // `handle` is gone from here on
}

}  // namespace wlroots
