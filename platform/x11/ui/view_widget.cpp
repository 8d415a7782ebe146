#include <QMouseEvent>

#include "platform/x11/ui/mirrored_widgets.h"

namespace x11::ui {

ViewWidget::ViewWidget(NSView& view, QWidget* parent) : QWidget(parent), MirroredView(view) {
  // The model decides which view has the keyboard; a click alone does not move it.
  setFocusPolicy(Qt::NoFocus);
}

void ViewWidget::syncFromModel() {}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !view()) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  sendMouseDown(*view(), *this, event->position());
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
  // Every key press goes to the window, which routes it as the model says.
  event->ignore();
}

}  // namespace x11::ui
