/*
 * Builds input events and runs them through a process-wide list of monitors. Adding a monitor puts
 * its token on the list, and removing it marks the token and takes it off. Delivery works on a
 * copy of the matching entries, so a handler may add or remove monitors while an event is on its
 * way. The backend is started before the first global monitor joins and stopped after the last one
 * leaves.
 */
#include "platform/event.h"

#include <algorithm>
#include <vector>

std::shared_ptr<NSEvent> NSEvent::keyDown(uint16_t keyCode, NSEventModifierFlags flags,
                                          std::string charactersIgnoringModifiers,
                                          std::weak_ptr<NSWindow> window) {
  std::shared_ptr<NSEvent> e(new NSEvent());
  e->type_ = NSEventTypeKeyDown;
  e->keyCode_ = keyCode;
  e->modifierFlags_ = flags;
  e->characters_ = std::move(charactersIgnoringModifiers);
  e->window_ = std::move(window);
  return e;
}

std::shared_ptr<NSEvent> NSEvent::mouseDown(NSPoint locationInWindow,
                                            std::weak_ptr<NSWindow> window) {
  std::shared_ptr<NSEvent> e(new NSEvent());
  e->type_ = NSEventTypeLeftMouseDown;
  e->location_ = locationInWindow;
  e->window_ = std::move(window);
  return e;
}

namespace {

// A monitor's token. Handlers are called through the token, so a handler that removes its own
// monitor (ending a recording) stays alive until it returns.
struct Monitor : NSObject {
  NSEventMask mask;
  bool global;
  NSEvent::GlobalHandler globalHandler;
  NSEvent::LocalHandler localHandler;
  bool removed = false;
};

std::vector<std::shared_ptr<Monitor>>& monitors() {
  static std::vector<std::shared_ptr<Monitor>> all;
  return all;
}

bool anyGlobal() {
  return std::any_of(monitors().begin(), monitors().end(), [](const auto& m) { return m->global; });
}

// A monitor added by a handler is not in the copy and first sees the next event. For a key press,
// type 10, the mask is tested against bit 1024.
std::vector<std::shared_ptr<Monitor>> snapshot(bool global, NSEventType type) {
  std::vector<std::shared_ptr<Monitor>> selected;
  for (const auto& m : monitors()) {
    if (m->global == global && (m->mask & (1ull << type)))
      selected.push_back(m);
  }
  return selected;
}

}  // namespace

id NSEvent::addGlobalMonitorForEventsMatchingMask(NSEventMask mask, GlobalHandler handler) {
  if (!handler)
    return nullptr;
  // A refusal leaves the list unchanged, so the next attempt asks the backend again.
  if (!anyGlobal() && !NSEventBackendStartGlobalMonitoring(mask))
    return nullptr;
  auto m = std::make_shared<Monitor>();
  m->mask = mask;
  m->global = true;
  m->globalHandler = std::move(handler);
  monitors().push_back(m);
  return m;
}

id NSEvent::addLocalMonitorForEventsMatchingMask(NSEventMask mask, LocalHandler handler) {
  if (!handler || !NSEventBackendAllowLocalMonitor(mask))
    return nullptr;
  auto m = std::make_shared<Monitor>();
  m->mask = mask;
  m->global = false;
  m->localHandler = std::move(handler);
  monitors().push_back(m);
  return m;
}

void NSEvent::removeMonitor(const id& token) {
  auto m = std::dynamic_pointer_cast<Monitor>(token);
  // The cast gives null for a null token or another kind of object.
  if (!m || m->removed)
    return;
  // Set first because a delivery under way may still hold this monitor in its copy; it checks the
  // flag before calling.
  m->removed = true;
  // Must come before the check below, which would otherwise still find this monitor.
  std::erase(monitors(), m);
  if (m->global && !anyGlobal())
    NSEventBackendStopGlobalMonitoring();
}

std::shared_ptr<NSEvent> NSEvent::runLocalMonitors(std::shared_ptr<NSEvent> event) {
  for (const auto& m : snapshot(false, event->type())) {
    if (m->removed)
      continue;
    // Each handler gets what the one before it returned.
    event = m->localHandler(event);
    if (!event)
      return nullptr;
  }
  return event;
}

void NSEvent::runGlobalMonitors(const NSEvent& event) {
  for (const auto& m : snapshot(true, event.type())) {
    if (!m->removed)
      m->globalHandler(event);
  }
}
