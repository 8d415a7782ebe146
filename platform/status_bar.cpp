/*
 * Creates status items and lists them through weak pointers, so the bar never keeps an item alive.
 * Menu changes reach the backend through update(), which does nothing without a peer.
 */
#include "platform/status_bar.h"

#include <algorithm>

NSStatusItem::NSStatusItem(CGFloat length) : length_(length) {
  if (NSStatusBarProvidesButtons())
    button_ = std::make_shared<NSButton>(NSRect{});
  // Made after the button, so the backend can already find it on the item.
  peer_ = NSStatusItemPeerCreate(*this);
}

NSStatusItem::~NSStatusItem() = default;

void NSStatusItem::setMenu(std::shared_ptr<NSMenu> menu) {
  menu_ = std::move(menu);
  update();
}

void NSStatusItem::update() {
  if (peer_)
    peer_->statusItemChanged();
}

NSStatusBar& NSStatusBar::systemStatusBar() {
  static NSStatusBar bar;
  return bar;
}

std::shared_ptr<NSStatusItem> NSStatusBar::statusItemWithLength(CGFloat length) {
  // Entries of released items are dropped here; items() only skips them.
  std::erase_if(items_, [](const auto& i) { return i.expired(); });
  auto item = std::make_shared<NSStatusItem>(length);
  items_.push_back(item);
  return item;
}

std::vector<std::shared_ptr<NSStatusItem>> NSStatusBar::items() const {
  std::vector<std::shared_ptr<NSStatusItem>> alive;
  for (const auto& i : items_) {
    if (auto item = i.lock())
      alive.push_back(std::move(item));
  }
  return alive;
}
