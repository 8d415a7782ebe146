/*
 * Holds the window model and passes its changes to two listeners: the application, which tracks
 * order and key status, and the backend's peer, which may be absent. State is updated before the
 * peer is notified, so the peer reads the new values. Input comes back through sendEvent, where
 * handlers may release the very objects being used, hence the local owning references.
 */
#include "platform/window.h"

#include "platform/application.h"
#include "platform/button.h"
#include "platform/event.h"
#include "platform/view.h"
#include "platform/workspace.h"

const std::string NSWindowWillCloseNotification = "NSWindowWillCloseNotification";

NSWindow::NSWindow(NSRect contentRect, NSWindowStyleMask styleMask, NSBackingStoreType backing,
                   bool /*defer*/)
    : contentRect_(contentRect),
      styleMask_(styleMask),
      backing_(backing),
      contentView_(std::make_shared<NSView>(NSRect{{0, 0}, contentRect.size})) {
  // Set before the peer is created, so a backend that starts from the content view can already
  // find the window.
  contentView_->window_ = this;
  peer_ = NSWindowPeerCreate(*this);
}

NSWindow::~NSWindow() {
  // The peer goes first: it may still look at the model while it tears itself down.
  peer_.reset();
  // Others may still share the content view, which would otherwise keep a dangling pointer to this
  // window.
  contentView_->window_ = nullptr;
  NSApp().windowClosed(*this);
}

void NSWindow::notifyPeer() {
  if (peer_)
    peer_->windowChanged();
}

void NSWindow::setTitle(std::string title) {
  title_ = std::move(title);
  notifyPeer();
}

void NSWindow::center() {
  const NSRect screen = NSScreenVisibleFrame();
  const NSSize size = contentRect_.size;
  contentRect_.origin.x = screen.origin.x + (screen.size.width - size.width) / 2;
  // A little above the middle: the eye reads the upper half as the centre.
  const CGFloat free = screen.size.height - size.height;
  // y grows upwards: on a screen 900 high, a window 300 high has 600 free, so 400 lies below it
  // and 200 above.
  contentRect_.origin.y = screen.origin.y + free * 2 / 3;
  notifyPeer();
}

void NSWindow::orderFront(const id&) {
  visible_ = true;
  // close() leaves this flag set, so without the reset a reopened window could not be closed
  // again.
  closing_ = false;
  NSApp().windowOrderedFront(std::static_pointer_cast<NSWindow>(shared_from_this()), false);
  notifyPeer();
}

void NSWindow::makeKeyAndOrderFront(const id&) {
  visible_ = true;
  closing_ = false;
  NSApp().windowOrderedFront(std::static_pointer_cast<NSWindow>(shared_from_this()), true);
  notifyPeer();
}

bool NSWindow::isKeyWindow() const {
  return NSApp().keyWindow().get() == this;
}

// Only the application's record changes here; the visible flag stays as it is and the peer is not
// notified.
void NSWindow::setKeyWindowFromBackend(bool key) {
  if (key) {
    NSApp().windowOrderedFront(std::static_pointer_cast<NSWindow>(shared_from_this()), true);
  } else {
    NSApp().windowResignedKey(*this);
  }
}

void NSWindow::close() {
  // closing_ stops a delegate that calls close() from its own handler from starting a second
  // round.
  if (!visible_ || closing_)
    return;
  closing_ = true;
  // The delegate may release the controller that owns this window.
  std::shared_ptr<NSObject> self = shared_from_this();
  auto note = std::make_shared<NSNotification>(NSWindowWillCloseNotification, self, std::nullopt);
  sendAction(delegate_, "windowWillClose:", note);
  // Cleared after the delegate call, so the delegate still sees a visible window.
  visible_ = false;
  firstResponder_ = nullptr;
  NSApp().windowClosed(*this);
  notifyPeer();
}

// Null is accepted and clears the responder; a refusal leaves the previous one in place.
bool NSWindow::makeFirstResponder(NSResponder* responder) {
  if (responder && !responder->acceptsFirstResponder())
    return false;
  firstResponder_ = responder;
  notifyPeer();
  return true;
}

// The enabled button in the view tree whose key equivalent is `characters`.
static NSButton* buttonForKeyEquivalent(NSView& view, const std::string& characters) {
  // Depth first, so the earliest match in subview order wins. Empty equivalents are skipped, or a
  // key without characters would press such a button.
  if (auto* button = dynamic_cast<NSButton*>(&view)) {
    if (button->isEnabled() && !button->keyEquivalent().empty() &&
        button->keyEquivalent() == characters) {
      return button;
    }
  }
  for (const auto& sub : view.subviews()) {
    if (NSButton* found = buttonForKeyEquivalent(*sub, characters))
      return found;
  }
  return nullptr;
}

// True when `responder` is still part of this window's view tree.
static bool containsResponder(NSView& view, const NSResponder* responder) {
  // Compares addresses without dereferencing the responder, because the window does not own it and
  // it may be gone.
  if (&view == responder)
    return true;
  for (const auto& sub : view.subviews()) {
    if (containsResponder(*sub, responder))
      return true;
  }
  return false;
}

void NSWindow::sendEvent(const NSEvent& event) {
  // Keeps the window alive if a handler closes it and drops the last other reference.
  std::shared_ptr<NSObject> self = shared_from_this();
  if (event.type() == NSEventTypeKeyDown) {
    // Shift is not in the mask, so a shifted key can still press a button.
    const bool plain =
        (event.modifierFlags() & (NSEventModifierFlagCommand | NSEventModifierFlagControl |
                                  NSEventModifierFlagOption)) == 0;
    if (plain) {
      if (NSButton* button =
              buttonForKeyEquivalent(*contentView_, event.charactersIgnoringModifiers())) {
        button->performClick(nullptr);
        return;
      }
    }
    if (firstResponder_ && containsResponder(*contentView_, firstResponder_)) {
      firstResponder_->keyDown(event);
    }
    return;
  }
  if (event.type() == NSEventTypeLeftMouseDown) {
    if (NSView* hit = contentView_->hitTest(event.locationInWindow())) {
      // The handler may release the view it runs on; this holds it until mouseDown returns.
      std::shared_ptr<NSObject> keep = hit->shared_from_this();
      hit->mouseDown(event);
    }
  }
}

void NSWindowController::showWindow(const id& sender) {
  if (window_)
    window_->makeKeyAndOrderFront(sender);
}
