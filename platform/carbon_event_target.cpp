/*
 * Keeps the chain of event handlers on the single application target and dispatches hot-key events
 * through it. Installing appends a record owned by the target and hands out its address as the
 * handle; removal destroys that record. Dispatch goes from newest to oldest until a handler
 * returns something other than eventNotHandledErr. There is no locking, so calls must not overlap
 * across threads.
 */
#include "platform/carbon_event_target.h"

#include <algorithm>
#include <memory>
#include <vector>

// One installed handler and the event types it takes.
struct OpaqueEventHandlerRef {
  EventTargetRef target;
  EventHandlerUPP handler;
  std::vector<EventTypeSpec> types;
  void* userData;
};

// Each record is allocated separately, so handles stay valid when the vector grows or other
// entries are erased.
struct OpaqueEventTargetRef {
  // Most recently installed last; dispatch walks it backwards.
  std::vector<std::unique_ptr<OpaqueEventHandlerRef>> handlers;
};

struct OpaqueEventRef {
  OSType eventClass;
  uint32_t eventKind;
  EventHotKeyID hotKeyID;
};

EventTargetRef GetApplicationEventTarget() {
  static OpaqueEventTargetRef target;
  return &target;
}

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, size_t numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef) {
  // Cleared before the checks so that a refused call still leaves the caller with null.
  if (outRef)
    *outRef = nullptr;
  if (!target || !handler || numTypes == 0 || !list)
    return paramErr;
  // The type list is copied, so the caller's array may be temporary.
  auto installed = std::make_unique<OpaqueEventHandlerRef>(OpaqueEventHandlerRef{
      target, handler, std::vector<EventTypeSpec>(list, list + numTypes), userData});
  if (outRef)
    *outRef = installed.get();
  target->handlers.push_back(std::move(installed));
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
  if (!handler)
    return paramErr;
  auto& handlers = handler->target->handlers;
  auto it = std::find_if(handlers.begin(), handlers.end(),
                         [handler](const auto& h) { return h.get() == handler; });
  if (it == handlers.end())
    return paramErr;
  handlers.erase(it);
  return noErr;
}

OSType GetEventClass(EventRef event) {
  return event ? event->eventClass : 0;
}
uint32_t GetEventKind(EventRef event) {
  return event ? event->eventKind : 0;
}

OSStatus GetEventHotKeyID(EventRef event, EventHotKeyID* outID) {
  if (!event || !outID || event->eventClass != kEventClassKeyboard)
    return paramErr;
  *outID = event->hotKeyID;
  return noErr;
}

static bool takes(const OpaqueEventHandlerRef& h, const OpaqueEventRef& event) {
  return std::any_of(h.types.begin(), h.types.end(), [&](const EventTypeSpec& t) {
    return t.eventClass == event.eventClass && t.eventKind == event.eventKind;
  });
}

OSStatus SendHotKeyEventToEventTarget(EventTargetRef target, uint32_t kind,
                                      EventHotKeyID hotKeyID) {
  if (!target)
    return paramErr;
  // The event lives on this stack frame; a handler must not keep its EventRef after returning.
  OpaqueEventRef event{kEventClassKeyboard, kind, hotKeyID};
  // A handler may install or remove handlers while it runs (a press can open preferences, which
  // re-register the hot key): walk a snapshot of the ones present, skipping any removed meanwhile.
  std::vector<OpaqueEventHandlerRef*> snapshot;
  for (const auto& h : target->handlers)
    snapshot.push_back(h.get());
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const bool stillInstalled = std::any_of(target->handlers.begin(), target->handlers.end(),
                                            [&](const auto& h) { return h.get() == *it; });
    // The order matters: a removed handler's pointer dangles, so takes() may dereference it only
    // after the installed check has passed.
    if (!stillInstalled || !takes(**it, event))
      continue;
    const EventHandlerUPP handler = (*it)->handler;
    // The handler may remove itself during this call, which frees its record, so `*it` is not
    // touched afterwards.
    OSStatus status = handler(nullptr, &event, (*it)->userData);
    // Error codes end the walk too: a handler returning paramErr stops older ones from seeing the
    // event.
    if (status != eventNotHandledErr)
      return status;
  }
  return eventNotHandledErr;
}
