#include "platform/x11/own_windows.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <vector>

#include "platform/qt/ui/alert_box.h"
#include "platform/x11/window_queries.h"

namespace x11 {

namespace {

bool activatable(const QWidget* widget) {
  if (!widget->isWindow() || !widget->isVisible() || !widget->internalWinId())
    return false;
  if (widget->windowFlags() & Qt::BypassWindowManagerHint)
    return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

std::vector<xcb_window_t> stackingFrontToBack(const XConnection& x) {
  if (std::optional<std::vector<xcb_window_t>> managed = managedWindowsFrontToBack(x))
    return *managed;
  return rootChildrenFrontToBack(x);
}

}  // namespace

bool isOwnAlert(xcb_window_t window) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->internalWinId() || static_cast<xcb_window_t>(widget->internalWinId()) != window)
      continue;
    return qtkit::ui::isAlert(widget);
  }
  return false;
}

QWidget* frontmostOwnWindow(const XConnection& x) {
  std::vector<QWidget*> candidates;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (activatable(widget))
      candidates.push_back(widget);
  }
  if (candidates.empty())
    return nullptr;
  // Qt keeps its widgets in no particular order; the server knows which is in front.
  for (xcb_window_t window : stackingFrontToBack(x)) {
    for (QWidget* widget : candidates) {
      if (static_cast<xcb_window_t>(widget->internalWinId()) == window)
        return widget;
    }
  }
  return nullptr;
}

}  // namespace x11
