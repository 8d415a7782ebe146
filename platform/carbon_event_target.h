#pragma once
// For backends: sending a hot-key event to the application's event target. The handler chain
// itself is shared by every backend (carbon_event_target.cpp).

#include "platform/carbon_events.h"

// Sends a hot-key event of `kind` carrying `hotKeyID` through the target's handlers, most recent
// first, until one returns anything but eventNotHandledErr. Returns that handler's status, or
// eventNotHandledErr when none handled it.
OSStatus SendHotKeyEventToEventTarget(EventTargetRef target, uint32_t kind, EventHotKeyID hotKeyID);
