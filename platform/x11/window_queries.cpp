#include "platform/x11/window_queries.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include <xcb/res.h>

#include "platform/x11/property_values.h"
#include "platform/x11/xcb_reply.h"

namespace x11 {

namespace {

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

// Enough for every atom list a window sets in practice.
constexpr uint32_t kAtomListLength = 64;
// WM_CLASS is two short texts.
constexpr uint32_t kClassLength = 256;

// Length and offset both count 32-bit units, one per list entry: length 1024 at offset 76 covers
// entries 76 to 1099.
xcb_get_property_cookie_t requestProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                          xcb_atom_t type, uint32_t longLength,
                                          uint32_t longOffset = 0) {
  return xcb_get_property(c, 0, w, name, type, longOffset, longLength);
}

PropertyValue valueOf(const PropertyReply& reply) {
  if (!reply)
    return {};
  // The length is signed; a negative one cast to size_t would become a huge size, so it is raised
  // to 0.
  return {reply->type, reply->format, xcb_get_property_value(reply.get()),
          static_cast<size_t>(std::max(xcb_get_property_value_length(reply.get()), 0))};
}

std::vector<uint32_t> values32(const PropertyReply& reply) {
  return values32(valueOf(reply));
}

// Has to be asked before any X-Resource request, since xcb shuts the connection down when a
// request needs an extension the server lacks.
bool hasResourceExtension(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_res_id);
  return ext && ext->present;
}

// A reply may carry several ids; the first that holds a valid process counts.
std::optional<pid_t> pidFromIds(const xcb_res_query_client_ids_reply_t& reply) {
  for (auto it = xcb_res_query_client_ids_ids_iterator(&reply); it.rem;
       xcb_res_client_id_value_next(&it)) {
    if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID))
      continue;
    // An entry without a value has no first word to read.
    if (xcb_res_client_id_value_value_length(it.data) < 1)
      continue;
    if (std::optional<pid_t> pid = validProcessId(*xcb_res_client_id_value_value(it.data)))
      return pid;
  }
  return std::nullopt;
}

// Clients such as the Xt ones set no _NET_WM_PID; the server knows the process of a local client
// all the same. One batch for all windows still missing a process.
void fillPidsFromServer(xcb_connection_t* c, std::vector<WindowFacts>& facts) {
  // Points into `facts`, so that vector must not grow or shrink until the replies are in.
  std::vector<std::pair<WindowFacts*, xcb_res_query_client_ids_cookie_t>> pending;
  for (WindowFacts& f : facts) {
    if (f.pid)
      continue;
    // Checked at the first window without a process only, and not at all when every window has
    // one.
    if (pending.empty() && !hasResourceExtension(c))
      return;
    const xcb_res_client_id_spec_t spec{f.window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    pending.emplace_back(&f, xcb_res_query_client_ids(c, 1, &spec));
  }
  for (auto& [f, cookie] : pending) {
    XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(c, cookie, nullptr));
    // A failed reply leaves the window in the list without a process.
    if (reply)
      f->pid = pidFromIds(*reply);
  }
}

FactCookies requestFacts(const XConnection& x, xcb_window_t w, unsigned kinds, bool askServer) {
  xcb_connection_t* c = x.get();
  const Atoms& a = x.atoms();
  FactCookies cookies;
  cookies.window = w;
  if (askServer) {
    const xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    cookies.serverPid = xcb_res_query_client_ids(c, 1, &spec);
  }
  if (kinds & kMapState)
    cookies.attributes = xcb_get_window_attributes(c, w);
  if (kinds & kPidProperty)
    cookies.pid = requestProperty(c, w, a.netWmPid, XCB_ATOM_CARDINAL, 1);
  if (kinds & kClassName)
    cookies.wmClass = requestProperty(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kClassLength);
  if (kinds & kLayerFacts) {
    cookies.types = requestProperty(c, w, a.netWmWindowType, XCB_ATOM_ATOM, kAtomListLength);
    cookies.states = requestProperty(c, w, a.netWmState, XCB_ATOM_ATOM, kAtomListLength);
  }
  if (kinds & kWorkspace)
    cookies.workspace = requestProperty(c, w, a.netWmDesktop, XCB_ATOM_CARDINAL, 1);
  return cookies;
}

// The reply to a property request that was sent; false when the window was gone.
bool collectProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie, PropertyReply* reply) {
  // A request that was not sent says nothing against the window, so it counts as success.
  if (cookie.sequence == 0)
    return true;
  reply->reset(xcb_get_property_reply(c, cookie, nullptr));
  // A property that is merely unset still gets a reply, of type none; a missing reply means the
  // request failed.
  return *reply != nullptr;
}

// Every reply is collected, even after a failure, so that none is left queued in xcb. False when
// the window no longer exists.
bool collectFacts(xcb_connection_t* c, const FactCookies& cookies, WindowFacts* facts) {
  XcbReply<xcb_get_window_attributes_reply_t> attributes;
  bool exists = true;
  if (cookies.attributes.sequence != 0) {
    attributes.reset(xcb_get_window_attributes_reply(c, cookies.attributes, nullptr));
    exists = attributes != nullptr;
  }
  XcbReply<xcb_res_query_client_ids_reply_t> serverPid;
  // A failure here is not taken as a sign that the window is gone; it only leaves the process
  // unknown.
  if (cookies.serverPid.sequence != 0)
    serverPid.reset(xcb_res_query_client_ids_reply(c, cookies.serverPid, nullptr));
  PropertyReply pid, wmClass, types, states, workspace;
  // The &= evaluates its right side even when `exists` is already false; a && chain would stop
  // early and leave later replies queued.
  exists &= collectProperty(c, cookies.pid, &pid);
  exists &= collectProperty(c, cookies.wmClass, &wmClass);
  exists &= collectProperty(c, cookies.types, &types);
  exists &= collectProperty(c, cookies.states, &states);
  exists &= collectProperty(c, cookies.workspace, &workspace);
  // Returns before anything is written, so the facts of a vanished window stay as they were.
  if (!exists)
    return false;
  if (attributes)
    facts->viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  // Without a valid _NET_WM_PID, a process found by an earlier read is kept.
  if (std::optional<pid_t> p = processIdValue(valueOf(pid)))
    facts->pid = p;
  // The server's answer only fills a gap and does not replace a process already known.
  if (serverPid && !facts->pid)
    facts->pid = pidFromIds(*serverPid);
  // A workspace that was asked for replaces the old value even when the window has none now; one
  // not asked for is left alone.
  if (cookies.workspace.sequence != 0) {
    const std::vector<uint32_t> on = values32(workspace);
    facts->workspace = on.empty() ? std::nullopt : std::optional<uint32_t>(on.front());
  }
  if (cookies.wmClass.sequence != 0)
    facts->className = classNameValue(valueOf(wmClass));
  // Types and states are requested together, so the one cookie answers for both.
  if (cookies.types.sequence != 0) {
    facts->types = values32(types);
    facts->states = values32(states);
  }
  return true;
}

// The last `count` entries at most of the root window's list of windows `name`, or nothing when
// the root has no such list. A longer list is read again from where its last entries begin; one
// that changes meanwhile is read again, a few times at most.
std::optional<std::vector<uint32_t>> rootListEnd(const XConnection& x, xcb_atom_t name,
                                                 uint32_t count) {
  xcb_connection_t* c = x.get();
  constexpr int kAttempts = 3;
  uint32_t offset = 0;  // in entries
  for (int attempt = 1;; ++attempt) {
    PropertyReply reply(xcb_get_property_reply(
        c, requestProperty(c, x.root(), name, XCB_ATOM_WINDOW, count, offset), nullptr));
    if (!reply && offset == 0)
      return std::nullopt;
    if (!reply) {
      // Shorter than it was a moment ago: from its beginning again.
      offset = 0;
      continue;
    }
    if (reply->type == XCB_ATOM_NONE)
      return std::nullopt;
    if (reply->type != XCB_ATOM_WINDOW)
      return std::vector<uint32_t>{};
    const uint32_t after = reply->bytes_after / 4;
    if (after == 0 || attempt >= kAttempts)
      return values32(reply);
    const uint32_t read = uint32_t(std::max(xcb_get_property_value_length(reply.get()), 0) / 4);
    offset = offset + read + after - count;
  }
}

}  // namespace

std::vector<xcb_window_t> frontToBackOf(const std::vector<uint32_t>& bottomToTop) {
  // Each window once, where it stands frontmost; no entry for no window.
  std::vector<xcb_window_t> frontToBack;
  frontToBack.reserve(bottomToTop.size());
  std::unordered_set<xcb_window_t> seen;
  // Walking from the top makes the frontmost of two equal entries win: 5, 7, 5, 0 from the bottom
  // up gives 5, 7.
  for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it) {
    if (*it != XCB_WINDOW_NONE && seen.insert(*it).second)
      frontToBack.push_back(*it);
  }
  return frontToBack;
}

std::optional<std::vector<uint32_t>> stackingBottomToTop(const XConnection& x) {
  if (!x.get())
    return std::nullopt;
  return rootListEnd(x, x.atoms().netClientListStacking, kMaxManagedWindows);
}

std::optional<std::vector<xcb_window_t>> managedWindowsFrontToBack(const XConnection& x) {
  const std::optional<std::vector<uint32_t>> bottomToTop = stackingBottomToTop(x);
  if (!bottomToTop)
    return std::nullopt;
  return frontToBackOf(*bottomToTop);
}

FactCookies requestWindowFacts(const XConnection& x, xcb_window_t window, unsigned kinds) {
  if (!x.get())
    return {};
  const bool askServer = (kinds & kServerPid) && hasResourceExtension(x.get());
  return requestFacts(x, window, kinds, askServer);
}

std::optional<WindowFacts> collectWindowFacts(const XConnection& x, const FactCookies& cookies) {
  xcb_connection_t* c = x.get();
  if (!c)
    return std::nullopt;
  WindowFacts facts;
  facts.window = cookies.window;
  if (!collectFacts(c, cookies, &facts))
    return std::nullopt;
  return facts;
}

std::vector<xcb_window_t> rootChildrenFrontToBack(const XConnection& x) {
  xcb_connection_t* c = x.get();
  if (!c)
    return {};
  XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr));
  if (!tree)
    return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  return std::vector<xcb_window_t>(std::make_reverse_iterator(children + count),
                                   std::make_reverse_iterator(children));
}

std::vector<WindowFacts> readWindowFacts(const XConnection& x,
                                         const std::vector<xcb_window_t>& windows, unsigned kinds) {
  std::vector<WindowFacts> facts(windows.size());
  for (size_t i = 0; i < windows.size(); ++i)
    facts[i].window = windows[i];
  return completeWindowFacts(x, std::move(facts), kinds);
}

std::vector<WindowFacts> completeWindowFacts(const XConnection& x, std::vector<WindowFacts> facts,
                                             unsigned kinds) {
  xcb_connection_t* c = x.get();
  if (!c)
    return {};
  // Asked here only for windows already known to set no _NET_WM_PID; the others are asked once
  // the batch has told which ones set none.
  const bool serverPidNow =
      (kinds & kServerPid) && !(kinds & kPidProperty) && hasResourceExtension(c);
  std::vector<FactCookies> cookies;
  cookies.reserve(facts.size());
  for (const WindowFacts& f : facts)
    cookies.push_back(requestFacts(x, f.window, kinds, serverPidNow && !f.pid));
  std::vector<WindowFacts> complete;
  complete.reserve(facts.size());
  for (size_t i = 0; i < facts.size(); ++i) {
    if (collectFacts(c, cookies[i], &facts[i]))
      complete.push_back(std::move(facts[i]));
  }
  if ((kinds & kServerPid) && !serverPidNow)
    fillPidsFromServer(c, complete);
  return complete;
}

std::optional<WindowFacts> readWindowFacts(const XConnection& x, xcb_window_t window,
                                           unsigned kinds) {
  std::vector<WindowFacts> facts = readWindowFacts(x, std::vector<xcb_window_t>{window}, kinds);
  if (facts.empty())
    return std::nullopt;
  return std::move(facts.front());
}

bool windowManagerSupports(const XConnection& x, xcb_atom_t atom) {
  xcb_connection_t* c = x.get();
  if (!c || atom == XCB_ATOM_NONE)
    return false;
  constexpr uint32_t kMaxSupported = 4096;
  PropertyReply reply(xcb_get_property_reply(
      c, requestProperty(c, x.root(), x.atoms().netSupported, XCB_ATOM_ATOM, kMaxSupported),
      nullptr));
  const std::vector<uint32_t> supported = values32(reply);
  return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

}  // namespace x11
