#pragma once
// Which layer a managed window sits in, from its window type and state.

#include <cstdint>

#include "platform/x11/atoms.h"
#include "platform/x11/window_queries.h"

namespace x11 {

// Ordinary application windows and dialogs.
inline constexpr int64_t kNormalLayer = 0;
// Keep-above, utility, toolbar and torn-off menu windows, and splash screens.
inline constexpr int64_t kFloatingLayer = 3;
// Docks and panels.
inline constexpr int64_t kDockLayer = 20;
// Notification bubbles that the window manager manages.
inline constexpr int64_t kNotificationLayer = 25;
// The desktop window and its icons, below everything else.
inline constexpr int64_t kDesktopLayer = -2147483623;

int64_t layerOf(const WindowFacts& window, const Atoms& atoms);

// The desktop itself, which the window list can leave out.
bool isDesktopElement(const WindowFacts& window, const Atoms& atoms);

}  // namespace x11
