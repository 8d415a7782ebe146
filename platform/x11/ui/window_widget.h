#pragma once
// The top-level widget of one model window: its frame, title and close button, the widgets of its
// content, and the keyboard.

#include <QAbstractNativeEventFilter>
#include <QWidget>
#include <optional>

#include "platform/window.h"
#include "platform/x11/ui/view_tree_mirror.h"

namespace x11::ui {

class WindowWidget : public QWidget, private QAbstractNativeEventFilter {
 public:
  explicit WindowWidget(NSWindow& window);

  // Shows what the model window says now: title, place, visibility, key status, keyboard focus.
  void applyModel();
  ViewTreeMirror& views() { return views_; }

  // The model window is going: the widget and its children stop reporting to it.
  void forgetModel();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Watches for the X window under this widget being destroyed by another client.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // The model closes the window, whoever asked.
  void closeModel();
  void applyPlacement();
  void applyVisibility();
  void applyFocus();

  NSWindow* window_;
  ViewTreeMirror views_;
  std::optional<NSRect> placed_;
  bool shownKey_ = false;
};

// Qt's window flags for a window of that style: a title bar with only the buttons the style
// allows.
Qt::WindowFlags windowFlagsForStyle(NSWindowStyleMask style);

}  // namespace x11::ui
