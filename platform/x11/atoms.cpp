#include "platform/x11/atoms.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/x11/xcb_reply.h"

namespace x11 {

namespace {

// Each entry: the atom's name and where it goes in Atoms.
using AtomSlot = std::pair<const char*, xcb_atom_t Atoms::*>;
constexpr std::array kAtomSlots = {
    AtomSlot{"_NET_ACTIVE_WINDOW", &Atoms::netActiveWindow},
    AtomSlot{"_NET_CURRENT_DESKTOP", &Atoms::netCurrentDesktop},
    AtomSlot{"_NET_CLIENT_LIST", &Atoms::netClientList},
    AtomSlot{"_NET_CLIENT_LIST_STACKING", &Atoms::netClientListStacking},
    AtomSlot{"_NET_WM_PID", &Atoms::netWmPid},
    AtomSlot{"_NET_WM_DESKTOP", &Atoms::netWmDesktop},
    AtomSlot{"_NET_WM_WINDOW_TYPE", &Atoms::netWmWindowType},
    AtomSlot{"_NET_WM_WINDOW_TYPE_DESKTOP", &Atoms::netWmWindowTypeDesktop},
    AtomSlot{"_NET_WM_WINDOW_TYPE_DOCK", &Atoms::netWmWindowTypeDock},
    AtomSlot{"_NET_WM_WINDOW_TYPE_TOOLBAR", &Atoms::netWmWindowTypeToolbar},
    AtomSlot{"_NET_WM_WINDOW_TYPE_MENU", &Atoms::netWmWindowTypeMenu},
    AtomSlot{"_NET_WM_WINDOW_TYPE_UTILITY", &Atoms::netWmWindowTypeUtility},
    AtomSlot{"_NET_WM_WINDOW_TYPE_SPLASH", &Atoms::netWmWindowTypeSplash},
    AtomSlot{"_NET_WM_WINDOW_TYPE_NOTIFICATION", &Atoms::netWmWindowTypeNotification},
    AtomSlot{"_NET_WM_STATE", &Atoms::netWmState},
    AtomSlot{"_NET_WM_STATE_ABOVE", &Atoms::netWmStateAbove},
    AtomSlot{"_NET_WM_STATE_HIDDEN", &Atoms::netWmStateHidden},
    AtomSlot{"_NET_RESTACK_WINDOW", &Atoms::netRestackWindow},
    AtomSlot{"_NET_SUPPORTED", &Atoms::netSupported},
    AtomSlot{"UTF8_STRING", &Atoms::utf8String},
    AtomSlot{"MANAGER", &Atoms::manager},
    AtomSlot{"WM_PROTOCOLS", &Atoms::wmProtocols},
    AtomSlot{"WM_DELETE_WINDOW", &Atoms::wmDeleteWindow},
    AtomSlot{"WM_TAKE_FOCUS", &Atoms::wmTakeFocus},
    AtomSlot{"_NET_WM_PING", &Atoms::netWmPing},
    AtomSlot{"_NET_WM_SYNC_REQUEST", &Atoms::netWmSyncRequest},
    AtomSlot{"_NET_WM_CONTEXT_HELP", &Atoms::netWmContextHelp},
    AtomSlot{"_XEMBED", &Atoms::xembed},
    AtomSlot{"XdndEnter", &Atoms::xdndEnter},
    AtomSlot{"XdndPosition", &Atoms::xdndPosition},
    AtomSlot{"XdndLeave", &Atoms::xdndLeave},
    AtomSlot{"XdndDrop", &Atoms::xdndDrop},
    AtomSlot{"XdndStatus", &Atoms::xdndStatus},
    AtomSlot{"XdndFinished", &Atoms::xdndFinished},
    AtomSlot{"_PENDULUMWARE_PING", &Atoms::pendulumwarePing},
    AtomSlot{"_PENDULUMWARE_PONG", &Atoms::pendulumwarePong},
    AtomSlot{"_PENDULUMWARE_SWITCH_EPOCH", &Atoms::pendulumwareSwitchEpoch},
};

}  // namespace

// All requests go out before the first reply is read: one round trip for the whole set.
Atoms internAtoms(xcb_connection_t* c) {
  std::array<xcb_intern_atom_cookie_t, kAtomSlots.size()> cookies{};
  for (size_t i = 0; i < kAtomSlots.size(); ++i) {
    const char* name = kAtomSlots[i].first;
    cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
  }
  Atoms result{};
  for (size_t i = 0; i < kAtomSlots.size(); ++i) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
    result.*(kAtomSlots[i].second) = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  return result;
}

}  // namespace x11
