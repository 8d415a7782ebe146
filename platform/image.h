#pragma once
// Images: the desktop's symbol images, by name.

#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"

class NSImage : public NSObject {
 public:
  // The symbol image of that name, described for assistive technologies by
  // `accessibilityDescription`, or null when the desktop has no such symbol.
  static std::shared_ptr<NSImage> imageWithSystemSymbolName(
      const std::string& name, const std::optional<std::string>& accessibilityDescription);

  const std::string& symbolName() const { return symbolName_; }
  const std::optional<std::string>& accessibilityDescription() const {
    return accessibilityDescription_;
  }

  NSImage(std::string symbolName, std::optional<std::string> accessibilityDescription)
      : symbolName_(std::move(symbolName)),
        accessibilityDescription_(std::move(accessibilityDescription)) {}

 private:
  std::string symbolName_;
  std::optional<std::string> accessibilityDescription_;
};

// For backends: whether the desktop has a symbol image of that name.
bool NSImageSystemSymbolExists(const std::string& name);
