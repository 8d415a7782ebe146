/*
 * Keeps the application's windows as a front-to-back list of weak references and routes input
 * events to them. Windows report ordering, loss of key status and closing here, and those reports
 * maintain the list and the key window that sendEvent falls back on. Nothing here keeps a window
 * alive, so readers must lock each entry.
 */
#include "platform/application.h"

NSApplication& NSApplication::sharedApplication() {
  // Never destroyed: windows that outlive the event loop (the preferences window of a program
  // quit while it was open) still report their end to it while the process exits.
  static NSApplication* application = new NSApplication();
  return *application;
}

bool NSApplication::setActivationPolicy(NSApplicationActivationPolicy policy) {
  if (policy < NSApplicationActivationPolicyRegular || policy > 2)
    return false;
  activationPolicy_ = policy;
  return true;
}

#include <algorithm>

#include "platform/event.h"
#include "platform/window.h"

void NSApplication::sendEvent(const std::shared_ptr<NSEvent>& event) {
  if (!event)
    return;
  std::shared_ptr<NSEvent> remaining = event;
  if (event->type() == NSEventTypeKeyDown) {
    // Monitors may swallow the event (null ends routing) or hand back another, so the code below
    // looks only at `remaining`.
    remaining = NSEvent::runLocalMonitors(event);
    if (!remaining)
      return;
  }
  std::shared_ptr<NSWindow> window = remaining->window();
  if (!window && remaining->type() == NSEventTypeKeyDown)
    window = keyWindow();
  if (window)
    window->sendEvent(*remaining);
}

std::vector<std::shared_ptr<NSWindow>> NSApplication::orderedWindows() const {
  std::vector<std::shared_ptr<NSWindow>> result;
  for (const auto& w : windows_) {
    if (auto window = w.lock())
      result.push_back(std::move(window));
  }
  return result;
}

void NSApplication::windowOrderedFront(const std::shared_ptr<NSWindow>& window, bool makeKey) {
  // Erasing first keeps one entry per window: with A, B, C on screen, fronting C gives C, A, B.
  std::erase_if(windows_, [&](const auto& w) { return w.expired() || w.lock() == window; });
  windows_.insert(windows_.begin(), window);
  if (makeKey)
    keyWindow_ = window;
}

void NSApplication::windowResignedKey(const NSWindow& window) {
  // A late report from a window that has already lost key status must not clear its successor.
  if (keyWindow_.lock().get() == &window)
    keyWindow_.reset();
}

void NSApplication::windowClosed(const NSWindow& window) {
  windowResignedKey(window);
  std::erase_if(windows_, [&](const auto& w) { return w.expired() || w.lock().get() == &window; });
}
