#pragma once
// The atoms the desktop speaks, interned once per connection (see XConnection::atoms()).

#include <xcb/xcb.h>

namespace x11 {

struct Atoms {
  xcb_atom_t netActiveWindow;
  xcb_atom_t netCurrentDesktop;
  xcb_atom_t netClientList;
  xcb_atom_t netClientListStacking;
  xcb_atom_t netWmPid;
  xcb_atom_t netWmDesktop;
  xcb_atom_t netWmWindowType;
  xcb_atom_t netWmWindowTypeDesktop;
  xcb_atom_t netWmWindowTypeDock;
  xcb_atom_t netWmWindowTypeToolbar;
  xcb_atom_t netWmWindowTypeMenu;
  xcb_atom_t netWmWindowTypeUtility;
  xcb_atom_t netWmWindowTypeSplash;
  xcb_atom_t netWmWindowTypeNotification;
  xcb_atom_t netWmState;
  xcb_atom_t netWmStateAbove;
  xcb_atom_t netWmStateHidden;
  xcb_atom_t netRestackWindow;
  xcb_atom_t netSupported;
  xcb_atom_t utf8String;
  xcb_atom_t manager;
  // The client messages Qt acts on.
  xcb_atom_t wmProtocols;
  xcb_atom_t wmDeleteWindow;
  xcb_atom_t wmTakeFocus;
  xcb_atom_t netWmPing;
  xcb_atom_t netWmSyncRequest;
  xcb_atom_t netWmContextHelp;
  xcb_atom_t xembed;
  xcb_atom_t xdndEnter;
  xcb_atom_t xdndPosition;
  xcb_atom_t xdndLeave;
  xcb_atom_t xdndDrop;
  xcb_atom_t xdndStatus;
  xcb_atom_t xdndFinished;
  xcb_atom_t pendulumwarePing;
  xcb_atom_t pendulumwarePong;
  // The property the hot keys' reader counts the epochs of a prepared switch by.
  xcb_atom_t pendulumwareSwitchEpoch;
};

// Interns every atom in one round trip. An atom the server did not answer for is XCB_ATOM_NONE.
Atoms internAtoms(xcb_connection_t* c);

}  // namespace x11
