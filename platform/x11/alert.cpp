// Modal alerts as message boxes.

#include "platform/alert.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/x11/backend.h"
#include "platform/x11/program_identity.h"

NSModalResponse NSAlert::runModal() {
  x11::ensureDesktopBackend();
  QMessageBox box;
  // An alert has no title of its own; its window is named after the program.
  box.setWindowTitle(QString::fromLatin1(x11::kProgramDisplayName));
  box.setIcon(QMessageBox::NoIcon);
  box.setText(QString::fromStdString(messageText_));
  box.setInformativeText(QString::fromStdString(informativeText_));
  std::vector<std::string> titles = buttonTitles_;
  if (titles.empty())
    titles.push_back("OK");
  std::vector<QPushButton*> buttons;
  for (size_t i = 0; i < titles.size(); ++i) {
    // The first button accepts; the others step back, and the last one answers Escape.
    const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
    buttons.push_back(box.addButton(QString::fromStdString(titles[i]), role));
  }
  box.setDefaultButton(buttons.front());
  box.setEscapeButton(buttons.back());
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i]) {
      return NSAlertFirstButtonReturn + static_cast<NSModalResponse>(i);
    }
  }
  return NSAlertFirstButtonReturn + static_cast<NSModalResponse>(buttons.size() - 1);
}
