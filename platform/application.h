#pragma once
// The application object: event loop, delegate, activation policy, activation and termination.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object.h"

class NSEvent;
class NSWindow;

using NSApplicationActivationPolicy = int64_t;
constexpr NSApplicationActivationPolicy NSApplicationActivationPolicyRegular = 0;
// No taskbar entry and no menu bar of its own; windows and activation still work.
constexpr NSApplicationActivationPolicy NSApplicationActivationPolicyAccessory = 1;

// The application delegate's protocol. The framework reaches a delegate by selector
// ("applicationDidFinishLaunching:"); adopting the protocol only says that the class is one.
class NSApplicationDelegate {
 protected:
  ~NSApplicationDelegate() = default;
};

class NSApplication {
 public:
  // Always the same object, for the whole process.
  static NSApplication& sharedApplication();

  // Sets how the program appears on the desktop. Returns false for an unknown policy.
  bool setActivationPolicy(NSApplicationActivationPolicy policy);
  NSApplicationActivationPolicy activationPolicy() const { return activationPolicy_; }

  // The delegate is held weakly. It receives "applicationDidFinishLaunching:" once, after run()
  // has begun and before the first event is handled.
  void setDelegate(std::weak_ptr<SelectorTarget> delegate) { delegate_ = std::move(delegate); }
  const std::weak_ptr<SelectorTarget>& delegate() const { return delegate_; }

  // Runs the event loop: one event at a time, each to completion. Returns only when the loop
  // stops (after terminate:, or when the backend loses its desktop).
  void run();

  // Makes this program the active application, in front of the one that was active.
  void activateIgnoringOtherApps(bool flag);

  // Ends the program: the event loop stops and run() returns. Nothing else is done on the way.
  void terminate(const id& sender);

  // Routes one input event: key presses to the local monitors first, then to the key window;
  // mouse presses to the view under them. Backends call it for each event they read.
  void sendEvent(const std::shared_ptr<NSEvent>& event);

  // The window that gets this application's key presses, or null.
  std::shared_ptr<NSWindow> keyWindow() const { return keyWindow_.lock(); }
  // This application's windows on screen, front to back.
  std::vector<std::shared_ptr<NSWindow>> orderedWindows() const;

  // For the window model: a window came to the front, became key, or left the screen.
  void windowOrderedFront(const std::shared_ptr<NSWindow>& window, bool makeKey);
  void windowResignedKey(const NSWindow& window);
  void windowClosed(const NSWindow& window);

 private:
  NSApplication() = default;
  NSApplicationActivationPolicy activationPolicy_ = NSApplicationActivationPolicyRegular;
  std::weak_ptr<SelectorTarget> delegate_;
  std::weak_ptr<NSWindow> keyWindow_;
  std::vector<std::weak_ptr<NSWindow>> windows_;  // front to back
};

// The shared application object, as the framework's global names it.
inline NSApplication& NSApp() {
  return NSApplication::sharedApplication();
}
