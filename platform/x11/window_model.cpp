#include "platform/x11/window_model.h"

#include <QMetaObject>
#include <QObject>
#include <algorithm>

#include "platform/x11/property_values.h"
#include "platform/x11/xcb_reply.h"

namespace x11 {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Both sources of the process are asked for together, so a window without _NET_WM_PID costs no
// second round trip.
constexpr unsigned kModelFacts =
    kMapState | kPidProperty | kServerPid | kClassName | kLayerFacts | kWorkspace;
constexpr uint32_t kMaxSupported = 4096;

xcb_get_property_cookie_t requestRootProperty(const XConnection& x, xcb_atom_t name,
                                              xcb_atom_t type, uint32_t length) {
  return xcb_get_property(x.get(), 0, x.root(), name, type, 0, length);
}

PropertyReply replyTo(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  return PropertyReply(xcb_get_property_reply(c, cookie, nullptr));
}

// The value points into the reply's own memory, so the reply has to live until the value has been
// used. A failed read gives an empty value.
PropertyValue valueOf(const PropertyReply& reply) {
  if (!reply)
    return {};
  return {reply->type, reply->format, xcb_get_property_value(reply.get()),
          static_cast<size_t>(std::max(xcb_get_property_value_length(reply.get()), 0))};
}

// The program's own windows are Qt's: Qt selects their events itself, and selecting others from
// the same connection would replace its choice.
bool ownWindow(xcb_connection_t* c, xcb_window_t window) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // The server gives each client a base and a mask for its ids. With base 0x04a00000 and mask
  // 0x001fffff, window 0x04a00007 without its mask bits is 0x04a00000, hence the program's own.
  return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

// The stacking list of a reply: nothing when the root has none, empty when it holds no list of
// windows. A list longer than the reply's share is read again from its front end.
std::optional<std::vector<uint32_t>> stackingOf(const XConnection& x, const PropertyReply& reply) {
  if (!reply || reply->type == XCB_ATOM_NONE)
    return std::nullopt;
  if (reply->type != XCB_ATOM_WINDOW)
    return std::vector<uint32_t>{};
  if (reply->bytes_after != 0)
    return stackingBottomToTop(x);
  return values32(valueOf(reply));
}

// A property that is there but holds no value means that no window is active; only a failed read
// or a missing property gives nothing.
std::optional<xcb_window_t> activeOf(const PropertyReply& reply) {
  if (!reply || reply->type == XCB_ATOM_NONE)
    return std::nullopt;
  const std::vector<uint32_t> v = values32(valueOf(reply));
  return v.empty() ? xcb_window_t{XCB_WINDOW_NONE} : v.front();
}

}  // namespace

bool WindowModel::follow() {
  if (following_)
    return true;
  if (!x_.usable() || !writes_.addRootEventMask(XCB_EVENT_MASK_PROPERTY_CHANGE))
    return false;
  following_ = true;
  staleRootFacts_ = kEveryRootFact;
  settle();
  return true;
}

void WindowModel::rootPropertyChanged(xcb_atom_t property) {
  if (!following_)
    return;
  const Atoms& a = x_.atoms();
  unsigned fact = 0;
  if (property == a.netClientListStacking)
    fact = kStacking;
  else if (property == a.netActiveWindow)
    fact = kActive;
  else if (property == a.netCurrentDesktop)
    fact = kShownWorkspace;
  else if (property == a.netSupported)
    fact = kSupported;
  if (fact == 0)
    return;
  staleRootFacts_ |= fact;
  scheduleSettle();
}

void WindowModel::windowPropertyChanged(xcb_window_t window, xcb_atom_t property) {
  if (!following_ || !entries_.listed(window))
    return;
  const Atoms& a = x_.atoms();
  const xcb_atom_t followed[] = {a.netWmPid, XCB_ATOM_WM_CLASS, a.netWmWindowType, a.netWmState,
                                 a.netWmDesktop};
  if (property == XCB_ATOM_NONE ||
      std::find(std::begin(followed), std::end(followed), property) == std::end(followed))
    return;
  staleWindows_.insert(window);
  scheduleSettle();
}

void WindowModel::windowMapChanged(xcb_window_t window, bool mapped) {
  if (!following_ || !entries_.listed(window))
    return;
  // The event itself tells the new state, so it is recorded at once rather than when the read
  // returns.
  entries_.mapChanged(window, mapped);
  // A read on its way may have been answered before the change.
  staleWindows_.insert(window);
  scheduleSettle();
}

void WindowModel::windowDestroyed(xcb_window_t window) {
  entries_.destroyed(window);
  // A window that is gone has nothing left to read, so no pass is scheduled either.
  staleWindows_.erase(window);
}

const WindowEntries& WindowModel::windows() {
  settle();
  return entries_;
}

std::optional<xcb_window_t> WindowModel::activeWindow() {
  settle();
  return active_;
}

std::optional<uint32_t> WindowModel::shownWorkspace() {
  settle();
  return shownWorkspace_;
}

bool WindowModel::windowManagerRestacks() {
  settle();
  return restacks_;
}

void WindowModel::scheduleSettle() {
  if (settleScheduled_)
    return;
  settleScheduled_ = true;
  QMetaObject::invokeMethod(
      &queue_, [this] { settle(); }, Qt::QueuedConnection);
}

void WindowModel::settle() {
  settleScheduled_ = false;
  if (!following_ || (staleRootFacts_ == 0 && staleWindows_.empty() && inFlight_.empty()))
    return;
  if (!x_.usable()) {
    staleRootFacts_ = 0;
    staleWindows_.clear();
    inFlight_.clear();
    return;
  }
  sendRootReads(std::exchange(staleRootFacts_, 0));
  for (xcb_window_t window : std::exchange(staleWindows_, {}))
    sendWindowRead(window);
  // A reply may send further reads (the facts of windows new to the list); they join the queue.
  while (!inFlight_.empty()) {
    const std::function<void()> collect = std::move(inFlight_.front());
    inFlight_.pop_front();
    collect();
  }
  if (std::exchange(activeArrived_, false) && activeWindowRead_)
    activeWindowRead_();
  if (settled_)
    settled_();
}

void WindowModel::catchUpWithActiveWindow() {
  if (!following_)
    return;
  staleRootFacts_ |= kActive;
  settle();
}

void WindowModel::sendRootReads(unsigned facts) {
  xcb_connection_t* c = x_.get();
  const Atoms& a = x_.atoms();
  if (facts & kStacking) {
    const auto cookie =
        requestRootProperty(x_, a.netClientListStacking, XCB_ATOM_WINDOW, kMaxManagedWindows);
    inFlight_.push_back([this, c, cookie] { stackingArrived(stackingOf(x_, replyTo(c, cookie))); });
  }
  if (facts & kActive) {
    const auto cookie = requestRootProperty(x_, a.netActiveWindow, XCB_ATOM_WINDOW, 1);
    inFlight_.push_back([this, c, cookie] {
      active_ = activeOf(replyTo(c, cookie));
      activeArrived_ = true;
    });
  }
  if (facts & kShownWorkspace) {
    const auto cookie = requestRootProperty(x_, a.netCurrentDesktop, XCB_ATOM_CARDINAL, 1);
    inFlight_.push_back([this, c, cookie] {
      const std::vector<uint32_t> v = values32(valueOf(replyTo(c, cookie)));
      shownWorkspace_ = v.empty() ? std::nullopt : std::optional<uint32_t>(v.front());
    });
  }
  if (facts & kSupported) {
    const auto cookie = requestRootProperty(x_, a.netSupported, XCB_ATOM_ATOM, kMaxSupported);
    const xcb_atom_t restack = a.netRestackWindow;
    inFlight_.push_back([this, c, cookie, restack] {
      const std::vector<uint32_t> supported = values32(valueOf(replyTo(c, cookie)));
      restacks_ = restack != XCB_ATOM_NONE &&
                  std::find(supported.begin(), supported.end(), restack) != supported.end();
    });
  }
}

void WindowModel::stackingArrived(const std::optional<std::vector<uint32_t>>& bottomToTop) {
  if (!bottomToTop) {
    entries_.listGone();
    return;
  }
  xcb_connection_t* c = x_.get();
  for (xcb_window_t window : entries_.listChanged(*bottomToTop)) {
    // Selected before the read, so that no change after the read goes unheard.
    if (!ownWindow(c, window))
      writes_.selectWindowChanges(window);
    sendWindowRead(window);
  }
}

void WindowModel::sendWindowRead(xcb_window_t window) {
  const std::optional<ReadSerial> serial = entries_.readStarted(window);
  if (!serial)
    return;
  const FactCookies cookies = requestWindowFacts(x_, window, kModelFacts);
  inFlight_.push_back([this, window, serial = *serial, cookies] {
    entries_.readArrived(window, serial, collectWindowFacts(x_, cookies));
  });
}

}  // namespace x11
