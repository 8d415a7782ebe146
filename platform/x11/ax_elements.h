#pragma once
// The accessibility elements of this backend: an application, known by its process, and one of
// its managed windows.

#include <sys/types.h>

#include <xcb/xcb.h>

#include "platform/accessibility.h"

namespace x11 {

class ApplicationElement : public AXUIElement {
 public:
  explicit ApplicationElement(pid_t pid) : pid_(pid) {}
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

class WindowElement : public AXUIElement {
 public:
  WindowElement(xcb_window_t window, pid_t pid) : window_(window), pid_(pid) {}
  xcb_window_t window() const { return window_; }
  pid_t pid() const { return pid_; }

 private:
  xcb_window_t window_;
  pid_t pid_;
};

}  // namespace x11
