#pragma once
// Alerts as message boxes: a headline that reads as one, the body below it, as wide as the text
// needs. They block nothing: no nested event loop runs while one is up, and the program's other
// windows keep taking keys.

#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

#include "platform/interface.h"

namespace qtkit::ui {

struct AlertBox {
  std::unique_ptr<QMessageBox> box;
  std::vector<QPushButton*> buttons;  // in the alert's order
};

// The alert, not yet shown: titled after the program, its first button the default and its last
// the answer to Escape, transient for the program's shown window if it has one and else for none.
AlertBox makeAlertBox(const platform::AlertContent& alert);

// The index of the button that ended the box; the last for Escape or the window's close button.
size_t answerOf(const AlertBox& alert);

// Shows the alert and returns; once a button ends it, the box goes and `answered` (if any) is
// called with answerOf(), from the event loop. This is Desktop::showAlert.
void showAlertBox(const platform::AlertContent& alert, std::function<void(size_t)> answered);

// Marks one of the program's windows as an alert: it comes and goes without counting as an
// activation, and on X11 its window role is kAlertWindowRole. Every alert box is marked, and any
// dialog window or modal dialog counts as one.
void markAsAlert(QWidget& window);
bool isAlert(const QObject* object);
// Whether one of the program's alerts is on screen now.
bool alertOnScreen();

}  // namespace qtkit::ui
