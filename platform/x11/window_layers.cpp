/*
 * Maps a window's type atoms, and for ordinary windows its keep-above state, to a layer number.
 * Both public functions go through layerOfType(), so they agree on what the desktop is.
 */
#include "platform/x11/window_layers.h"

#include <algorithm>

namespace x11 {

namespace {

bool has(const std::vector<xcb_atom_t>& list, xcb_atom_t atom) {
  return atom != XCB_ATOM_NONE && std::find(list.begin(), list.end(), atom) != list.end();
}

// The first type the window lists that this table knows decides; a window without a known type
// is an ordinary one.
int64_t layerOfType(const std::vector<xcb_atom_t>& types, const Atoms& a) {
  for (xcb_atom_t type : types) {
    // A NONE entry would otherwise match a table atom that is itself NONE.
    if (type == XCB_ATOM_NONE)
      continue;
    if (type == a.netWmWindowTypeDesktop)
      return kDesktopLayer;
    if (type == a.netWmWindowTypeDock)
      return kDockLayer;
    if (type == a.netWmWindowTypeNotification)
      return kNotificationLayer;
    if (type == a.netWmWindowTypeUtility || type == a.netWmWindowTypeToolbar ||
        type == a.netWmWindowTypeMenu || type == a.netWmWindowTypeSplash) {
      return kFloatingLayer;
    }
  }
  return kNormalLayer;
}

}  // namespace

int64_t layerOf(const WindowFacts& window, const Atoms& atoms) {
  const int64_t byType = layerOfType(window.types, atoms);
  // Keep-above lifts only ordinary windows, from 0 to 3. A dock with that state stays at 20, and a
  // desktop window stays at the bottom.
  if (byType == kNormalLayer && has(window.states, atoms.netWmStateAbove))
    return kFloatingLayer;
  return byType;
}

bool isDesktopElement(const WindowFacts& window, const Atoms& atoms) {
  return layerOfType(window.types, atoms) == kDesktopLayer;
}

}  // namespace x11
