/*
 * Plain value types for points, sizes and rectangles, with constexpr helpers to build, measure and
 * hit-test them. Coordinates default to zero and are compared exactly, without a tolerance.
 */
#pragma once
// Points, sizes and rectangles in points, with the origin at the bottom-left and y growing upwards.

using CGFloat = double;

struct NSPoint {
  CGFloat x = 0;
  CGFloat y = 0;
  friend bool operator==(const NSPoint&, const NSPoint&) = default;
};

struct NSSize {
  CGFloat width = 0;
  CGFloat height = 0;
  friend bool operator==(const NSSize&, const NSSize&) = default;
};

struct NSRect {
  NSPoint origin;
  NSSize size;
  friend bool operator==(const NSRect&, const NSRect&) = default;
};
using CGRect = NSRect;

constexpr NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return NSRect{{x, y}, {width, height}};
}
constexpr CGFloat CGRectGetWidth(const CGRect& r) {
  return r.size.width;
}
constexpr CGFloat CGRectGetHeight(const CGRect& r) {
  return r.size.height;
}
// The left and bottom edges are inside, the right and top are not: from x 0 with width 10, 0 is in
// and 10 is out.
constexpr bool NSPointInRect(NSPoint p, const NSRect& r) {
  return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
         p.y < r.origin.y + r.size.height;
}
