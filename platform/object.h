#pragma once
// The framework's root object and dispatch by selector name.
//
// Platform callbacks (notifications, menu and control actions, delegate calls) reach the program
// by selector, as on the desktop the program was designed for: the platform holds a target and a
// selector name, and asks the target to perform it. A target answers the selectors it knows.

#include <memory>
#include <string>

class NSObject;

// A shared, reference-counted framework object, or none.
using id = std::shared_ptr<NSObject>;

// A selector is the operation's name, with one ':' per argument: "appActivated:", "closeWindow".
using SEL = std::string;

// Anything the platform can send a selector to. Targets, delegates and observers are held weakly
// by the platform: the program owns them.
class SelectorTarget {
 public:
  // Performs the operation named `selector` with `argument` (null for none). Returns false when the
  // target has no operation of that name; the platform then does nothing.
  virtual bool performSelector(const SEL& selector, const id& argument) = 0;

 protected:
  ~SelectorTarget() = default;
};

// The root of framework objects: shared ownership, weak references, dispatch by selector.
class NSObject : public SelectorTarget, public std::enable_shared_from_this<NSObject> {
 public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;

  // The root object knows no selectors.
  bool performSelector(const SEL&, const id&) override { return false; }
};

// Sends `selector` to a weakly held target if it still exists. The target is kept alive for the
// duration of the call, so it may drop the last owning reference to itself meanwhile.
bool sendAction(const std::weak_ptr<SelectorTarget>& target, const SEL& selector,
                const id& argument);
