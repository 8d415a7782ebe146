#pragma once
// Fonts: the desktop's system font at a size in points.

#include "platform/geometry.h"

class NSFont {
 public:
  static NSFont systemFontOfSize(CGFloat size) { return NSFont(size); }
  CGFloat pointSize() const { return pointSize_; }
  friend bool operator==(const NSFont&, const NSFont&) = default;

 private:
  explicit NSFont(CGFloat size) : pointSize_(size) {}
  CGFloat pointSize_;
};
