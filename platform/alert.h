#pragma once
// Modal alerts.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

using NSModalResponse = int64_t;
// runModal()'s answer for the first button; the second is 1001, and so on.
constexpr NSModalResponse NSAlertFirstButtonReturn = 1000;

class NSAlert : public NSObject {
 public:
  NSAlert() = default;

  void setMessageText(std::string text) { messageText_ = std::move(text); }
  void setInformativeText(std::string text) { informativeText_ = std::move(text); }
  // Buttons appear in the order they are added; the first is the default. An alert without
  // buttons has one button that closes it.
  void addButtonWithTitle(std::string title) { buttonTitles_.push_back(std::move(title)); }

  const std::string& messageText() const { return messageText_; }
  const std::string& informativeText() const { return informativeText_; }
  const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }

  // Shows the alert and runs a nested event loop until a button is pressed. Returns 1000 for the
  // first button, 1001 for the second, and so on.
  NSModalResponse runModal();

 private:
  std::string messageText_;
  std::string informativeText_;
  std::vector<std::string> buttonTitles_;
};
