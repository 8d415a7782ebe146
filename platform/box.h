/*
 * Holds the look of a box as plain values; the setters store a value and then mark the view for
 * redisplay, and no drawing happens here.
 */
#pragma once
// Boxes: a filled, bordered, rounded rectangle behind other views.

#include <cstdint>

#include "platform/color.h"
#include "platform/view.h"

using NSBoxType = int64_t;
constexpr NSBoxType NSBoxPrimary = 0;
// The box draws only its own fill, border and corner radius.
constexpr NSBoxType NSBoxCustom = 4;

class NSBox : public NSView {
 public:
  explicit NSBox(NSRect frame) : NSView(frame) {}

  NSBoxType boxType() const { return boxType_; }
  // The comma runs the assignment first, then the redisplay request, which is made even when the
  // value is unchanged.
  void setBoxType(NSBoxType type) { boxType_ = type, setNeedsDisplay(); }
  const NSColor& fillColor() const { return fillColor_; }
  void setFillColor(NSColor color) { fillColor_ = std::move(color), setNeedsDisplay(); }
  const NSColor& borderColor() const { return borderColor_; }
  void setBorderColor(NSColor color) { borderColor_ = std::move(color), setNeedsDisplay(); }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { borderWidth_ = width, setNeedsDisplay(); }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius, setNeedsDisplay(); }

 private:
  NSBoxType boxType_ = NSBoxPrimary;
  // Alpha 0 leaves a new box unfilled, showing just its border settings; setFillColor replaces the
  // whole colour, opacity included.
  NSColor fillColor_ = NSColor::controlBackgroundColor().colorWithAlphaComponent(0);
  NSColor borderColor_ = NSColor::separatorColor();
  CGFloat borderWidth_ = 1.0;
  CGFloat cornerRadius_ = 0.0;
};
