// System-wide hot keys on the simulated desktop.
#include <algorithm>

#include "platform/carbon_events.h"
#include "platform/sim/desktop_state.h"

using sim::Desktop;
using sim::DesktopAccess;

namespace {

// The highest virtual key code a keyboard has.
constexpr uint32_t kLastKeyCode = 0x7F;

// Decides whether a registration is accepted, changing nothing. The first failing check picks the
// error, so a missing target is reported before a bad key code. Key and modifiers must both match
// to conflict; the same key with other modifiers is accepted.
OSStatus admit(Desktop& desktop, uint32_t keyCode, uint32_t modifiers, EventTargetRef target) {
  if (!target)
    return paramErr;
  if (keyCode > kLastKeyCode)
    return eventHotKeyInvalidErr;
  if (DesktopAccess::heldElsewhere(desktop).count({keyCode, modifiers}))
    return eventHotKeyExistsErr;
  for (const auto& registered : DesktopAccess::hotKeys(desktop)) {
    if (registered->key.keyCode == keyCode && registered->key.modifiers == modifiers)
      return eventHotKeyExistsErr;
  }
  return noErr;
}

}  // namespace

OSStatus RegisterEventHotKey(uint32_t keyCode, uint32_t modifiers, EventHotKeyID hotKeyID,
                             EventTargetRef target, uint32_t options, EventHotKeyRef* outRef) {
  Desktop& desktop = Desktop::current();
  // Cleared up front so that a refused registration leaves the caller a null reference.
  if (outRef)
    *outRef = nullptr;
  const OSStatus status = admit(desktop, keyCode, modifiers, target);
  // Recorded before the early return, so refused attempts are listed too.
  DesktopAccess::hotKeyAttempts(desktop).push_back({keyCode, modifiers, hotKeyID, options, status});
  if (status != noErr)
    return status;
  // Allocated on its own because its address is the caller's reference, which must survive the
  // vector growing or erasing other entries.
  auto registered = std::make_unique<OpaqueEventHotKeyRef>(
      OpaqueEventHotKeyRef{{keyCode, modifiers, hotKeyID, target}});
  if (outRef)
    *outRef = registered.get();
  DesktopAccess::hotKeys(desktop).push_back(std::move(registered));
  return noErr;
}

OSStatus UnregisterEventHotKey(EventHotKeyRef hotKey) {
  auto& hotKeys = DesktopAccess::hotKeys(Desktop::current());
  // Only addresses are compared, so a reference already unregistered, or one from another desktop,
  // is not dereferenced.
  auto it = std::find_if(hotKeys.begin(), hotKeys.end(),
                         [hotKey](const auto& h) { return h.get() == hotKey; });
  if (!hotKey || it == hotKeys.end())
    return paramErr;
  hotKeys.erase(it);
  return noErr;
}
