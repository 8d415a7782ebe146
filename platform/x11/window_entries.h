#pragma once
// The managed windows as the program last heard of them: the window manager's stacking order and
// each listed window's facts. Bookkeeping only; window_model.cpp sends the reads and hands the
// events and replies in.
//
// The server reports in order, but a reply can reach the program before an event the server sent
// ahead of it has been handled. So every read of a window has a serial, and only the reply to the
// latest read started counts; a destroyed window leaves at once, so that a window given its
// number later is a new entry whose facts are read afresh.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <xcb/xcb.h>

#include "platform/x11/window_queries.h"

namespace x11 {

using ReadSerial = uint64_t;

class WindowEntries {
 public:
  // A new stacking list as the root window holds it, bottom to top (its frontmost
  // kMaxManagedWindows entries at most). Windows no longer listed are forgotten. The windows new
  // to the list come back, front first, for their facts to be read.
  std::vector<xcb_window_t> listChanged(const std::vector<uint32_t>& bottomToTop);
  // The root window holds no sound list: nothing is listed.
  void listGone();

  // A read of the window's facts begins; earlier reads of it no longer count. Nothing when the
  // window is not listed.
  std::optional<ReadSerial> readStarted(xcb_window_t window);
  // The reply to a read: the window's facts, or nothing when it no longer existed. Ignored when a
  // later read of the window began meanwhile or the window left the list.
  void readArrived(xcb_window_t window, ReadSerial serial, std::optional<WindowFacts> facts);

  // The window was mapped or unmapped; known at once, before any read.
  void mapChanged(xcb_window_t window, bool mapped);
  // The server destroyed the window.
  void destroyed(xcb_window_t window);

  bool listed(xcb_window_t window) const { return entries_.count(window) != 0; }
  // The listed windows front to back, including ones whose facts are not known yet.
  const std::vector<xcb_window_t>& frontToBack() const { return frontToBack_; }
  // The facts of a listed window, or null while they are being read or when it was gone.
  const WindowFacts* factsOf(xcb_window_t window) const;

 private:
  struct Entry {
    ReadSerial latestRead = 0;
    std::optional<WindowFacts> facts;
  };
  std::vector<xcb_window_t> frontToBack_;
  std::unordered_map<xcb_window_t, Entry> entries_;
  ReadSerial lastSerial_ = 0;
};

}  // namespace x11
