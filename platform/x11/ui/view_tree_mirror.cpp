/*
 * Builds Qt widgets for a tree of views and maps each view to its mirror. ensure walks down from a
 * view, creating what is missing; viewChanged refreshes a known view, or restarts ensure at the
 * content view for an unknown one. After detachAll the map is empty and later changes are ignored.
 */
#include "platform/x11/ui/view_tree_mirror.h"

#include "platform/x11/ui/mirrored_widgets.h"

namespace x11::ui {

MirroredView* makeMirror(NSView& view, QWidget& parent) {
  if (auto* box = dynamic_cast<NSBox*>(&view))
    return new BoxWidget(*box, &parent);
  if (auto* label = dynamic_cast<NSTextField*>(&view))
    return new LabelWidget(*label, &parent);
  if (auto* button = dynamic_cast<NSButton*>(&view)) {
    if (button->kind() == NSButton::Kind::Checkbox)
      return new CheckboxWidget(*button, &parent);
    return new PushButtonWidget(*button, &parent);
  }
  return new ViewWidget(view, &parent);
}

ViewTreeMirror::ViewTreeMirror(NSView& content, QWidget& container) : content_(&content) {
  ensure(content, container);
}

ViewTreeMirror::~ViewTreeMirror() {
  detachAll();
}

MirroredView* ViewTreeMirror::find(const NSView& view) const {
  const auto it = mirrors_.find(&view);
  return it == mirrors_.end() ? nullptr : it->second;
}

MirroredView& ViewTreeMirror::ensure(NSView& view, QWidget& parent) {
  MirroredView* mirror = find(view);
  if (!mirror) {
    mirror = makeMirror(view, parent);
    // Registered before place runs, as place looks the mirror up in the map and does nothing
    // without it.
    mirrors_.emplace(&view, mirror);
    mirror->syncFromModel();
    place(view);
    mirror->widget().show();
  }
  // The walk continues below known views too, so a new view deeper down is found.
  for (const auto& sub : view.subviews())
    ensure(*sub, mirror->widget());
  return *mirror;
}

void ViewTreeMirror::place(const NSView& view) {
  MirroredView* mirror = find(view);
  if (!mirror)
    return;
  const NSView* parent = view.superview();
  // In a parent 100 high, a view at y 10 and 20 high gets the top 100 - (10 + 20) = 70. A view
  // without a parent uses its own height, giving 0.
  const CGFloat parentHeight = parent ? parent->frame().size.height : view.frame().size.height;
  // The content view fills its window whatever its origin says.
  const NSRect frame = parent ? view.frame() : NSRect{{0, 0}, view.frame().size};
  mirror->widget().setGeometry(flippedRect(frame, parentHeight));
}

void ViewTreeMirror::viewChanged(NSView& view) {
  if (!content_)
    return;
  MirroredView* mirror = find(view);
  if (!mirror) {
    // A view we have not met yet: its ancestors' widgets decide where it goes.
    if (MirroredView* root = find(*content_))
      ensure(*content_, *root->widget().parentWidget());
    return;
  }
  mirror->syncFromModel();
  place(view);
  // Subviews sit at distances from the bottom edge, so a new height moves all of them.
  for (const auto& sub : view.subviews()) {
    if (find(*sub))
      place(*sub);
    else
      ensure(*sub, mirror->widget());
  }
}

QWidget* ViewTreeMirror::widgetFor(const NSResponder* responder) const {
  const auto* view = dynamic_cast<const NSView*>(responder);
  MirroredView* mirror = view ? find(*view) : nullptr;
  return mirror ? &mirror->widget() : nullptr;
}

// The destructor runs this again after an earlier call; the map is then empty, so no mirror is
// touched twice.
void ViewTreeMirror::detachAll() {
  for (auto& [view, mirror] : mirrors_)
    mirror->detach();
  mirrors_.clear();
  content_ = nullptr;
}

}  // namespace x11::ui
