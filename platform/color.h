#pragma once
// System colours by role. A colour names a role of the desktop's palette, so it follows the
// current appearance (light or dark); the backend resolves the role when it draws.

#include <string>

class NSColor {
 public:
  static NSColor controlBackgroundColor() { return NSColor("controlBackgroundColor"); }
  static NSColor separatorColor() { return NSColor("separatorColor"); }
  static NSColor selectedControlColor() { return NSColor("selectedControlColor"); }
  static NSColor labelColor() { return NSColor("labelColor"); }
  static NSColor secondaryLabelColor() { return NSColor("secondaryLabelColor"); }

  // The same colour at that opacity (0 transparent, 1 opaque).
  NSColor colorWithAlphaComponent(double alpha) const { return NSColor(role_, alpha); }

  const std::string& role() const { return role_; }
  double alphaComponent() const { return alpha_; }
  friend bool operator==(const NSColor&, const NSColor&) = default;

 private:
  explicit NSColor(std::string role, double alpha = 1.0) : role_(std::move(role)), alpha_(alpha) {}
  std::string role_;
  double alpha_;
};
