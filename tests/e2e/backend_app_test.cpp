// The application side of the X11 desktop: modal alerts and opening URLs.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "platform/alert.h"
#include "platform/workspace.h"
#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::BackendOnPrivateDesktop;

// Once the alert is up, reports its buttons' titles in the order they were added and clicks the
// one titled `choice`.
void clickWhenShown(const QString& choice, QStringList* titles) {
  QTimer* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer, choice, titles] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
      return;
    for (QAbstractButton* button : box->buttons())
      titles->append(button->text());
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == choice)
        button->click();
    }
    timer->deleteLater();
  });
  timer->start(10);
}

using Alerts = BackendOnPrivateDesktop;

TEST_F(Alerts, ButtonsAnswerInTheOrderTheyWereAdded) {
  struct Row {
    const char* choice;
    NSModalResponse response;
  };
  for (const Row& row : {Row{"Open System Settings", 1000}, Row{"Later", 1001}}) {
    NSAlert alert;
    alert.setMessageText("Accessibility Permission Required");
    alert.setInformativeText("First paragraph.\n\nSecond paragraph.");
    alert.addButtonWithTitle("Open System Settings");
    alert.addButtonWithTitle("Later");
    QStringList titles;
    clickWhenShown(row.choice, &titles);
    EXPECT_EQ(alert.runModal(), row.response) << row.choice;
    EXPECT_EQ(titles, (QStringList{"Open System Settings", "Later"}));
  }
}

TEST_F(Alerts, AnAlertWithoutButtonsHasOneThatClosesIt) {
  NSAlert alert;
  alert.setMessageText("Pendulumware");
  alert.setInformativeText("No previous window tracked yet. Switch to another app first.");
  QStringList titles;
  clickWhenShown("OK", &titles);
  EXPECT_EQ(alert.runModal(), NSAlertFirstButtonReturn);
  EXPECT_EQ(titles, QStringList{"OK"});
}

TEST_F(BackendOnPrivateDesktop, URLsGoToTheDesktopHandlerAsOneArgument) {
  e2e::TempFolder folder;
  const std::string log = folder.file("opened");
  // A stand-in for the desktop's URL handler that notes what it was given.
  e2e::writeFile(folder.path() / "bin/xdg-open",
                 "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log + "'\n");
  chmod(folder.file("bin/xdg-open").c_str(), 0755);
  setenv("PATH", (folder.file("bin") + ":" + std::getenv("PATH")).c_str(), 1);
  const std::string url = "x-apple.systempreferences:com.apple.preference.security?a=1;b=$(id)";
  ASSERT_TRUE(NSURL::URLWithString(url));
  EXPECT_TRUE(NSWorkspace::sharedWorkspace().openURL(*NSURL::URLWithString(url)));
  EXPECT_TRUE(eventually([&] { return e2e::readFile(log) == "1|" + url + "\n"; }))
      << e2e::readFile(log);
}

}  // namespace
