#include "platform/x11/ui/window_widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>

#include <xcb/xcb.h>

#include "platform/application.h"
#include "platform/event.h"
#include "platform/view.h"
#include "platform/x11/ui/key_translation.h"
#include "platform/x11/ui/screen_geometry.h"
#include "platform/x11/ui/symbol_icons.h"

namespace x11::ui {

Qt::WindowFlags windowFlagsForStyle(NSWindowStyleMask style) {
  if (!(style & NSWindowStyleMaskTitled))
    return Qt::Window | Qt::FramelessWindowHint;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (style & NSWindowStyleMaskClosable)
    flags |= Qt::WindowCloseButtonHint;
  if (style & NSWindowStyleMaskMiniaturizable)
    flags |= Qt::WindowMinimizeButtonHint;
  if (style & NSWindowStyleMaskResizable)
    flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

WindowWidget::WindowWidget(NSWindow& window)
    : QWidget(nullptr, windowFlagsForStyle(window.styleMask())),
      window_(&window),
      views_(*window.contentView(), *this) {
  setAttribute(Qt::WA_QuitOnClose, false);
  // Taskbars and window switchers show the program's own icon for it.
  setWindowIcon(programIcon());
  QCoreApplication::instance()->installNativeEventFilter(this);
  const QSize size = qtScreenRect(window.contentRect()).size();
  if (window.styleMask() & NSWindowStyleMaskResizable)
    resize(size);
  else
    setFixedSize(size);
}

void WindowWidget::forgetModel() {
  window_ = nullptr;
  views_.detachAll();
}

void WindowWidget::applyModel() {
  if (!window_)
    return;
  const QString title = QString::fromStdString(window_->title());
  if (title != windowTitle())
    setWindowTitle(title);
  applyPlacement();
  applyVisibility();
  applyFocus();
}

void WindowWidget::applyPlacement() {
  // Placed when the model moves the window; where the user drags it afterwards stays theirs.
  const NSRect rect = window_->contentRect();
  if (placed_ && *placed_ == rect)
    return;
  placed_ = rect;
  setGeometry(qtScreenRect(rect));
}

void WindowWidget::applyVisibility() {
  if (!window_->isVisible()) {
    shownKey_ = false;
    hide();
    return;
  }
  const bool key = window_->isKeyWindow();
  if (!isVisible())
    show();
  // Brought forward when the model makes it key again, as "Preferences..." does for an open
  // window; other changes leave the stacking alone.
  if (key && !shownKey_) {
    raise();
    activateWindow();
  }
  shownKey_ = key;
}

void WindowWidget::applyFocus() {
  QWidget* focus = views_.widgetFor(window_->firstResponder());
  if (focus && !focus->hasFocus())
    focus->setFocus(Qt::OtherFocusReason);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  // The model closes the window: its delegate hears of it first, and the peer then hides it.
  event->ignore();
  closeModel();
}

void WindowWidget::closeModel() {
  if (!window_)
    return;
  std::shared_ptr<NSObject> keep = window_->weak_from_this().lock();
  window_->close();
}

bool WindowWidget::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
    return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  const WId native = internalWinId();
  if (native == 0 || destroyed->window != native)
    return false;
  // Another client destroyed the window (xdotool windowclose, a window manager): it ends as a
  // closed one does. From the event loop, not inside Qt's event reading, as closing may drop this
  // widget.
  QMetaObject::invokeMethod(this, &WindowWidget::closeModel, Qt::QueuedConnection);
  return false;
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (!window_)
    return;
  const std::optional<KeyPress> press = keyPressFromQt(*event);
  auto window = std::static_pointer_cast<NSWindow>(window_->weak_from_this().lock());
  if (!press || !window)
    return;
  NSApp().sendEvent(
      NSEvent::keyDown(press->keyCode, press->flags, press->charactersIgnoringModifiers, window));
}

void WindowWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !window_ || !window_->isVisible())
    return;
  auto window = std::static_pointer_cast<NSWindow>(window_->weak_from_this().lock());
  if (!window)
    return;
  // The user moved the keyboard here or away; the model follows, and this widget already shows it.
  shownKey_ = isActiveWindow();
  window->setKeyWindowFromBackend(isActiveWindow());
}

bool WindowWidget::focusNextPrevChild(bool) {
  // Tab is a key press like any other: the model's views decide what it does.
  return false;
}

}  // namespace x11::ui
