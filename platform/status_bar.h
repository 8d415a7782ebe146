#pragma once
// The desktop's status bar (the system tray) and its items.

#include <memory>
#include <vector>

#include "platform/button.h"
#include "platform/geometry.h"
#include "platform/menu.h"

// An item as wide as the status bar is high.
constexpr CGFloat NSSquareStatusItemLength = -2.0;

class NSStatusItem;

// What a backend shows of a status item (a tray icon). The item owns its peer; the peer mirrors
// the button's image and the menu, and chooses menu rows through NSMenu.
class NSStatusItemPeer {
 public:
  virtual ~NSStatusItemPeer() = default;
  virtual void statusItemChanged() = 0;
};
// Implemented by each backend; may return null.
std::unique_ptr<NSStatusItemPeer> NSStatusItemPeerCreate(NSStatusItem& item);
// Implemented by each backend: whether status items get a button (the sim can say no).
bool NSStatusBarProvidesButtons();

class NSStatusItem : public NSObject {
 public:
  explicit NSStatusItem(CGFloat length);
  ~NSStatusItem() override;

  CGFloat length() const { return length_; }
  // The item's button, or null when the status bar gives none.
  const std::shared_ptr<NSButton>& button() const { return button_; }
  // Clicking the item opens this menu.
  void setMenu(std::shared_ptr<NSMenu> menu);
  const std::shared_ptr<NSMenu>& menu() const { return menu_; }
  // Tells the peer that the button's image or the menu changed.
  void update();

 private:
  CGFloat length_;
  std::shared_ptr<NSButton> button_;
  std::shared_ptr<NSMenu> menu_;
  std::unique_ptr<NSStatusItemPeer> peer_;
};

class NSStatusBar {
 public:
  static NSStatusBar& systemStatusBar();
  // A new item, shown at once. The caller owns it; the item leaves the bar when released.
  std::shared_ptr<NSStatusItem> statusItemWithLength(CGFloat length);
  // The items alive now, oldest first.
  std::vector<std::shared_ptr<NSStatusItem>> items() const;

 private:
  NSStatusBar() = default;
  std::vector<std::weak_ptr<NSStatusItem>> items_;
};
