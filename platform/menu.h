#pragma once
// Menus and their rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"

class NSMenuItem : public NSObject {
 public:
  // A row with a title, an action (empty for none) and a key equivalent ("" for none). The key
  // equivalent carries the Command modifier unless another mask is set.
  NSMenuItem(std::string title, SEL action, std::string keyEquivalent)
      : title_(std::move(title)),
        action_(std::move(action)),
        keyEquivalent_(std::move(keyEquivalent)) {}
  // A separator row.
  static std::shared_ptr<NSMenuItem> separatorItem();

  bool isSeparatorItem() const { return separator_; }
  const std::string& title() const { return title_; }
  const SEL& action() const { return action_; }
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  NSEventModifierFlags keyEquivalentModifierMask() const { return keyEquivalentModifierMask_; }
  void setKeyEquivalentModifierMask(NSEventModifierFlags m) { keyEquivalentModifierMask_ = m; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  const std::weak_ptr<SelectorTarget>& target() const { return target_; }
  void setTarget(std::weak_ptr<SelectorTarget> target) { target_ = std::move(target); }

 private:
  std::string title_;
  SEL action_;
  std::string keyEquivalent_;
  NSEventModifierFlags keyEquivalentModifierMask_ = NSEventModifierFlagCommand;
  bool enabled_ = true;
  bool separator_ = false;
  std::weak_ptr<SelectorTarget> target_;
};

class NSMenu : public NSObject {
 public:
  NSMenu() = default;
  // Appends a row at the bottom.
  void addItem(std::shared_ptr<NSMenuItem> item) { items_.push_back(std::move(item)); }
  const std::vector<std::shared_ptr<NSMenuItem>>& itemArray() const { return items_; }
  // Chooses the row as the user would: an enabled row with an action sends it to its target
  // with the row as argument; a separator, a disabled row or one without action or target does
  // nothing.
  void performActionForItemAtIndex(size_t index);

 private:
  std::vector<std::shared_ptr<NSMenuItem>> items_;
};
