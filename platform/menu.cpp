/*
 * Builds separator rows and turns a chosen row into a sendAction() call.
 */
#include "platform/menu.h"

std::shared_ptr<NSMenuItem> NSMenuItem::separatorItem() {
  auto item = std::make_shared<NSMenuItem>("", "", "");
  item->separator_ = true;
  item->enabled_ = false;
  return item;
}

void NSMenu::performActionForItemAtIndex(size_t index) {
  if (index >= items_.size())
    return;
  // This copy keeps the row alive should its action change the menu.
  const std::shared_ptr<NSMenuItem> item = items_[index];
  if (item->isSeparatorItem() || !item->isEnabled() || item->action().empty())
    return;
  sendAction(item->target(), item->action(), item);
}
