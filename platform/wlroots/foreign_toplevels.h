#pragma once
// The connection to a wlroots compositor over libwayland-client: its foreign-toplevel manager
// (zwlr_foreign_toplevel_manager_v1, the list of toplevels and their activation) and a seat to
// activate them on. It feeds a ToplevelList one `done` batch at a time, and a KeyboardMap, when
// given one, the keymap of the seat's keyboard. No toolkit: whoever
// owns it watches fd() and calls readEvents() when the fd is readable, and flush() when it is
// writable while wantsToWrite() says so.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/windows.h"
#include "platform/wlroots/keyboard_map.h"
#include "platform/wlroots/toplevel_list.h"

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace wlroots {

class ForeignToplevels {
 public:
  // Connects to the compositor at `display` (a WAYLAND_DISPLAY value or a socket's absolute
  // path; empty for the session's own) and reads the toplevels it has now into `list`, waiting
  // at most `timeout` for its answers. Nothing when there is no compositor there, it offers no
  // foreign-toplevel manager or it does not answer in time; `failure` then says which.
  static std::unique_ptr<ForeignToplevels> connect(const std::string& display, ToplevelList& list,
                                                   std::chrono::milliseconds timeout,
                                                   std::string& failure);
  // Nothing when the compositor at `display` offers the foreign-toplevel manager, and answers
  // within `timeout`; otherwise what connect() would fail with.
  static std::optional<std::string> missingAt(const std::string& display,
                                              std::chrono::milliseconds timeout);
  ForeignToplevels(const ForeignToplevels&) = delete;
  ForeignToplevels& operator=(const ForeignToplevels&) = delete;
  ~ForeignToplevels();

  int fd() const;
  // False once the compositor has gone, closed the connection or stopped telling about its
  // toplevels; the list is empty from then on and every request fails.
  bool connected() const { return !lost_; }

  // Reads what the compositor sent and hands it on: call when fd() is readable. Reading
  // nothing (a spurious wake-up) is fine.
  void readEvents();
  // Sends the requests still buffered. True when all went; false when the socket takes no
  // more for now (wantsToWrite() then says so) or the connection is lost.
  bool flush();
  bool wantsToWrite() const { return wantsToWrite_; }

  // Asks the compositor to activate the window on our seat, and first to show it again when it
  // is minimised. False when the window is not in the list, the compositor offers no seat or the
  // connection is lost. The compositor may still refuse; the protocol does not say so.
  bool activate(platform::WindowNumber window);

  // Whether the compositor offers phosh_private, the protocol phoc has for Phosh: phoc's sign.
  bool offersPhoshPrivate() const { return phoshPrivate_; }

  // From now on the keymap of the seat's keyboard, and the layout in use while the program has
  // the keyboard, go to `keyboard`, which must outlive this object. A seat without a keyboard
  // sends none, and `keyboard` keeps the keymap it has.
  void feedKeyboard(KeyboardMap& keyboard);

  // Waits until the compositor has handled everything sent before (a wl_display.sync), reading
  // and handing on its events meanwhile, for at most `timeout`. False when it did not answer in
  // time or the connection is lost.
  bool roundtrip(std::chrono::milliseconds timeout);

  struct Handle;  // one toplevel's proxy and the facts of its batch in progress

 private:
  ForeignToplevels(wl_display* display, ToplevelList& list);
  bool bindGlobals(std::chrono::milliseconds timeout, std::string& failure);
  bool dispatchPending();
  void lose();

  // Protocol callbacks, from libwayland's dispatch.
  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);
  static void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
  static void onKeymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd,
                       uint32_t size);
  static void onModifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
                          uint32_t latched, uint32_t locked, uint32_t group);
  void requestKeyboard();
  void dropKeyboard();
  static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                         zwlr_foreign_toplevel_handle_v1* handle);
  static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
  static void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
  static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);

  wl_display* display_;
  ToplevelList& list_;
  wl_registry* registry_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t seatName_ = 0;
  uint32_t seatCapabilities_ = 0;
  wl_keyboard* keyboard_ = nullptr;
  KeyboardMap* keyboardMap_ = nullptr;
  std::map<platform::WindowNumber, std::unique_ptr<Handle>> handles_;
  platform::WindowNumber lastWindow_ = platform::kNoWindow;
  bool lost_ = false;
  bool wantsToWrite_ = false;
  bool phoshPrivate_ = false;
};

}  // namespace wlroots
