#pragma once
// The views (application windows) in sway's layout tree, as GET_TREE gives it.

#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace sway {

struct View {
  platform::WindowNumber window = platform::kNoWindow;  // the container's id
  platform::ProcessId pid = 0;
  bool visible = false;  // shown on a visible workspace (not in the scratchpad, not behind a tab)
  bool focused = false;
};

// Every view of the tree, tiled and floating, most recently focused first as far as the tree
// tells: each container lists its children in the order they had the focus. A node whose id or
// pid is not a sensible number is left out.
std::vector<View> viewsInFocusOrder(const QJsonObject& tree);

// The container's id, when it is one a window can have.
std::optional<platform::WindowNumber> containerId(const QJsonObject& container);
// The process of a view's container; nothing for a container that is no view.
std::optional<platform::ProcessId> containerPid(const QJsonObject& container);
// The application's name for a view's container: its Wayland app id, else its X11 class.
std::optional<std::string> applicationName(const QJsonObject& container);

}  // namespace sway
