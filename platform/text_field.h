#pragma once
// Text labels: text the user can neither edit nor select.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/color.h"
#include "platform/font.h"
#include "platform/view.h"

using NSTextAlignment = int64_t;
constexpr NSTextAlignment NSTextAlignmentLeft = 0;
constexpr NSTextAlignment NSTextAlignmentCenter = 1;
constexpr NSTextAlignment NSTextAlignmentRight = 2;

using NSLineBreakMode = int64_t;
constexpr NSLineBreakMode NSLineBreakByWordWrapping = 0;
constexpr NSLineBreakMode NSLineBreakByClipping = 2;

class NSTextField : public NSView {
 public:
  // A label showing `text`, with the default font and colour, on one line.
  static std::shared_ptr<NSTextField> labelWithString(const std::string& text);

  const std::string& stringValue() const { return stringValue_; }
  void setStringValue(std::string text) { stringValue_ = std::move(text), setNeedsDisplay(); }
  // The font; nothing means the desktop's default label font.
  const std::optional<NSFont>& font() const { return font_; }
  void setFont(NSFont font) { font_ = font, setNeedsDisplay(); }
  const NSColor& textColor() const { return textColor_; }
  void setTextColor(NSColor color) { textColor_ = std::move(color), setNeedsDisplay(); }
  NSTextAlignment alignment() const { return alignment_; }
  void setAlignment(NSTextAlignment alignment) { alignment_ = alignment, setNeedsDisplay(); }
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode, setNeedsDisplay(); }
  // At most this many lines are shown; 0 means no limit.
  int64_t maximumNumberOfLines() const { return maximumNumberOfLines_; }
  void setMaximumNumberOfLines(int64_t lines) { maximumNumberOfLines_ = lines, setNeedsDisplay(); }
  bool isEditable() const { return false; }
  bool isSelectable() const { return false; }

 private:
  NSTextField() : NSView(NSRect{}) {}
  std::string stringValue_;
  std::optional<NSFont> font_;
  NSColor textColor_ = NSColor::labelColor();
  NSTextAlignment alignment_ = NSTextAlignmentLeft;
  NSLineBreakMode lineBreakMode_ = NSLineBreakByClipping;
  int64_t maximumNumberOfLines_ = 1;
};
