// TEST FIXTURE, not the program's interface: a stand-in for the native interface of
// platform/x11/ui/interface_widgets.h, built only while platform/x11/ui/ holds no
// implementation of it, so the backend's tests can link. Alerts are plain message boxes, so the
// alert tests have something to press; nothing else shows anything.

#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/x11/ui/interface_widgets.h"

namespace x11::ui {

namespace {

class NoTrayIcon : public platform::StatusItem {};

}  // namespace

std::unique_ptr<platform::StatusItem> makeTrayIcon(platform::TrayMenu) {
  return std::make_unique<NoTrayIcon>();
}

std::unique_ptr<platform::PrefsWindowView> makePrefsDialog(const platform::PrefsWindowModel&,
                                                           platform::PrefsWindowEvents&) {
  return nullptr;
}

size_t runAlertBox(const platform::AlertContent& alert) {
  QMessageBox box;
  box.setWindowTitle(QStringLiteral("Pendulumware"));
  box.setText(QString::fromStdString(alert.messageText));
  box.setInformativeText(QString::fromStdString(alert.informativeText));
  std::vector<std::string> titles = alert.buttons;
  if (titles.empty())
    titles.push_back("OK");
  std::vector<QPushButton*> buttons;
  for (const std::string& title : titles)
    buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
  box.setDefaultButton(buttons.front());
  box.setEscapeButton(buttons.back());
  box.exec();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i])
      return platform::kFirstButton + i;
  }
  return platform::kFirstButton + buttons.size() - 1;
}

platform::KeyCaptureScope startKeyCapture(std::function<void(const platform::KeyEvent&)>) {
  return {};
}

void stopKeyCapture() {}

}  // namespace x11::ui
