// Model windows shown as Qt top-level widgets.

#include <QApplication>
#include <QPointer>

#include "platform/window.h"
#include "platform/x11/backend.h"
#include "platform/x11/ui/program_exit.h"
#include "platform/x11/ui/window_widget.h"

namespace x11::ui {

namespace {

class QtWindowPeer : public NSWindowPeer {
 public:
  explicit QtWindowPeer(NSWindow& window) : widget_(new WindowWidget(window)) {}

  ~QtWindowPeer() override {
    if (!widget_)
      return;
    widget_->forgetModel();
    if (programIsExiting())
      return;
    widget_->hide();
    // The window may go while one of its widgets is still handling the click that closed it.
    widget_->deleteLater();
  }

  void windowChanged() override {
    if (widget_)
      widget_->applyModel();
  }

  void viewChanged(NSView& view) override {
    if (widget_)
      widget_->views().viewChanged(view);
  }

 private:
  QPointer<WindowWidget> widget_;
};

}  // namespace

}  // namespace x11::ui

std::unique_ptr<NSWindowPeer> NSWindowPeerCreate(NSWindow& window) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    x11::ensureDesktopBackend();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  x11::ui::watchForProgramExit();
  return std::make_unique<x11::ui::QtWindowPeer>(window);
}
