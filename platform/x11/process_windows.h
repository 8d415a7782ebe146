#pragma once
// A process's managed windows, as the window model knows them, and whether the process still runs.

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/window_model.h"
#include "platform/x11/window_queries.h"

namespace x11 {

// True while a process with that identifier exists (even one owned by another user).
bool processIsRunning(pid_t pid);

// The process's managed windows, desktop elements left out: the ones on screen front to back,
// then the hidden ones (minimised, or on another workspace) in stacking order.
std::vector<WindowFacts> windowsOfProcess(WindowModel& model, pid_t pid);

// The window an activation of the process brings forward: the first of windowsOfProcess() that
// is no dock or panel.
std::optional<WindowFacts> frontmostWindowOfProcess(WindowModel& model, pid_t pid);

// The workspace `window` is on when the window manager shows another one now, which an
// activation of the window shows first; nothing when it is on the workspace shown or on every
// workspace, or when either is not known.
std::optional<uint32_t> workspaceToShowFor(WindowModel& model, const WindowFacts& window);

}  // namespace x11
