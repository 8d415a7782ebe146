#pragma once
// Keeps a widget for every view of a window's content tree, created as views are added and
// updated as they change.

#include <QWidget>
#include <unordered_map>

#include "platform/view.h"
#include "platform/x11/ui/mirrored_view.h"

namespace x11::ui {

class ViewTreeMirror {
 public:
  // Shows `content`, the window's content view, filling `container`.
  ViewTreeMirror(NSView& content, QWidget& container);
  ~ViewTreeMirror();
  ViewTreeMirror(const ViewTreeMirror&) = delete;
  ViewTreeMirror& operator=(const ViewTreeMirror&) = delete;

  // The view's look or its subviews changed.
  void viewChanged(NSView& view);

  // The widget showing `responder`, or null when it is no view of this tree.
  QWidget* widgetFor(const NSResponder* responder) const;

  // The views are about to go: every widget forgets its view and no longer reports to it.
  void detachAll();

 private:
  MirroredView& ensure(NSView& view, QWidget& parent);
  void place(const NSView& view);
  MirroredView* find(const NSView& view) const;

  NSView* content_;
  std::unordered_map<const NSView*, MirroredView*> mirrors_;  // the widgets belong to Qt parents
};

// The widget for one view, chosen by its kind.
MirroredView* makeMirror(NSView& view, QWidget& parent);

}  // namespace x11::ui
