#pragma once
// Windows: a titled frame around a content view, with a delegate told of its closing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/object.h"

class NSEvent;
class NSResponder;
class NSView;
class NSWindow;

using NSWindowStyleMask = uint64_t;
constexpr NSWindowStyleMask NSWindowStyleMaskBorderless = 0;
constexpr NSWindowStyleMask NSWindowStyleMaskTitled = 1;
constexpr NSWindowStyleMask NSWindowStyleMaskClosable = 2;
constexpr NSWindowStyleMask NSWindowStyleMaskMiniaturizable = 4;
constexpr NSWindowStyleMask NSWindowStyleMaskResizable = 8;

using NSBackingStoreType = uint64_t;
constexpr NSBackingStoreType NSBackingStoreBuffered = 2;

// Posted to the window's delegate as "windowWillClose:" just before the window closes.
extern const std::string NSWindowWillCloseNotification;

// The window delegate's protocol. The window reaches its delegate by selector
// ("windowWillClose:"); adopting the protocol only says that the class is one.
class NSWindowDelegate {
 protected:
  ~NSWindowDelegate() = default;
};

// What a backend shows of a window. The window owns its peer; the peer mirrors the model and
// reports input back through NSApplication::sendEvent and the window's close().
class NSWindowPeer {
 public:
  virtual ~NSWindowPeer() = default;
  // The window's own state changed: title, frame, visibility, key status, first responder.
  virtual void windowChanged() = 0;
  // Something the view shows changed, or subviews were added to it.
  virtual void viewChanged(NSView& view) = 0;
};
// Implemented by each backend; may return null (nothing is drawn).
std::unique_ptr<NSWindowPeer> NSWindowPeerCreate(NSWindow& window);
// Implemented by each backend: the rectangle of the screen windows are placed on.
NSRect NSScreenVisibleFrame();

class NSWindow : public NSObject {
 public:
  // A window whose content area is `contentRect` (its origin is the window's position on the
  // screen). `defer` is accepted and ignored: the backend creates its peer at once.
  NSWindow(NSRect contentRect, NSWindowStyleMask styleMask, NSBackingStoreType backing, bool defer);
  ~NSWindow() override;

  const NSRect& contentRect() const { return contentRect_; }
  NSWindowStyleMask styleMask() const { return styleMask_; }
  NSBackingStoreType backingType() const { return backing_; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title);

  // Places the window a little above the centre of the screen, as the desktop does for dialogs.
  void center();

  // The content view, as big as the content area. The window owns it.
  const std::shared_ptr<NSView>& contentView() const { return contentView_; }

  // Held weakly; receives "windowWillClose:".
  void setDelegate(std::weak_ptr<SelectorTarget> delegate) { delegate_ = std::move(delegate); }
  const std::weak_ptr<SelectorTarget>& delegate() const { return delegate_; }

  // Shows the window in front of the others and makes it the key window (the one that gets the
  // keyboard).
  void makeKeyAndOrderFront(const id& sender);
  void orderFront(const id& sender);
  bool isVisible() const { return visible_; }
  bool isKeyWindow() const;

  // Closes the window: the delegate gets "windowWillClose:" first, then the window leaves the
  // screen. The window stays alive until close() returns, even if the delegate drops the last
  // reference to it. Closing a closed window does nothing.
  void close();

  // The responder that gets key presses; the window itself when null. Returns false when the
  // responder refuses (acceptsFirstResponder is false).
  bool makeFirstResponder(NSResponder* responder);
  NSResponder* firstResponder() const { return firstResponder_; }

  // Delivers an event the application routed to this window: a key press goes to the button
  // whose key equivalent it types, else to the first responder; a mouse press goes to the view
  // under it.
  void sendEvent(const NSEvent& event);

  NSWindowPeer* peer() const { return peer_.get(); }

  // For backends: the user moved the keyboard away from or back to this window.
  void setKeyWindowFromBackend(bool key);

 private:
  void notifyPeer();

  NSRect contentRect_;
  NSWindowStyleMask styleMask_;
  NSBackingStoreType backing_;
  std::string title_;
  std::shared_ptr<NSView> contentView_;
  std::weak_ptr<SelectorTarget> delegate_;
  NSResponder* firstResponder_ = nullptr;
  bool visible_ = false;
  bool closing_ = false;
  std::unique_ptr<NSWindowPeer> peer_;
};

class NSWindowController : public NSObject {
 public:
  // The controller owns the window and manages it.
  explicit NSWindowController(std::shared_ptr<NSWindow> window) : window_(std::move(window)) {}
  const std::shared_ptr<NSWindow>& window() const { return window_; }
  // Shows the window in front and makes it key.
  void showWindow(const id& sender);

 private:
  std::shared_ptr<NSWindow> window_;
};
