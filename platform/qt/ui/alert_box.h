#pragma once
// Modal alerts as message boxes: a headline that reads as one, the body below it, as wide as the
// text needs.

#include <QMessageBox>
#include <QPushButton>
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

}  // namespace qtkit::ui
