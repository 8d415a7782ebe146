// The application side of the X11 desktop: modal alerts and opening URLs.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "tests/e2e/backend_fixture.h"
#include "tests/e2e/temp_folder.h"
#include "tests/support/alert_answer.h"

namespace {

using e2e::BackendOnPrivateDesktop;

// Once the alert is up, reports its buttons' titles in the order they were added and clicks the
// one titled `choice`.
void clickWhenShown(const QString& choice, QStringList* titles) {
  QTimer* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer, choice, titles] {
    auto* box = test_support::shownMessageBox();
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

class Alerts : public BackendOnPrivateDesktop {
 protected:
  size_t answerOf(const platform::AlertContent& alert) {
    return test_support::answerOfAlert(
               [&](std::function<void(size_t)> answered) { x11Desktop.showAlert(alert, answered); })
        .value_or(99);
  }
};

TEST_F(Alerts, ButtonsAnswerInTheOrderTheyWereGiven) {
  struct Row {
    const char* choice;
    size_t answer;
  };
  for (const Row& row : {Row{"Open System Settings", platform::kFirstButton},
                         Row{"Later", platform::kFirstButton + 1}}) {
    const platform::AlertContent alert{"Accessibility Permission Required",
                                       "First paragraph.\n\nSecond paragraph.",
                                       {"Open System Settings", "Later"}};
    QStringList titles;
    clickWhenShown(row.choice, &titles);
    EXPECT_EQ(answerOf(alert), row.answer) << row.choice;
    EXPECT_EQ(titles, (QStringList{"Open System Settings", "Later"}));
  }
}

TEST_F(Alerts, AnAlertWithoutButtonsHasOneThatClosesIt) {
  const platform::AlertContent alert{
      "Pendulumware", "No previous window tracked yet. Switch to another app first.", {}};
  QStringList titles;
  clickWhenShown("OK", &titles);
  EXPECT_EQ(answerOf(alert), platform::kFirstButton);
  EXPECT_EQ(titles, QStringList{"OK"});
}

class OpeningURLs : public BackendOnPrivateDesktop {
 protected:
  void SetUp() override {
    BackendOnPrivateDesktop::SetUp();
    // A stand-in for the desktop's URL handler that notes what it was given.
    e2e::writeFile(folder.path() / "bin/xdg-open",
                   "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + log() + "'\n");
    // A file without the execute bit would be passed over in the search through PATH.
    chmod(folder.file("bin/xdg-open").c_str(), 0755);
    setenv("PATH", (folder.file("bin") + ":" + std::getenv("PATH")).c_str(), 1);
  }
  std::string log() const { return folder.file("opened"); }
  e2e::TempFolder folder;
};

TEST_F(OpeningURLs, WebAddressesGoToTheDesktopHandlerAsOneArgument) {
  // The first address holds characters a shell would act on; they must arrive unchanged and still
  // as one argument.
  const std::string urls[] = {"https://example.org/a?b=1;c=$(id)", "http://example.org/--help",
                              "mailto:someone@example.org"};
  std::string expected;
  for (const std::string& url : urls) {
    EXPECT_TRUE(x11Desktop.openURL(url)) << url;
    // The script appends, so the expected text grows by a line with each address and the whole log
    // is compared every time.
    expected += "1|" + url + "\n";
    // The handler is a separate process and may write its line after openURL has returned, hence
    // the wait.
    EXPECT_TRUE(eventually([&] { return e2e::readFile(log()) == expected; }))
        << e2e::readFile(log());
  }
}

TEST_F(OpeningURLs, FilesAndSchemesThatRunSomethingAreRefused) {
  for (const std::string url :
       {"file:///etc/passwd", "/usr/bin/xterm", "--help", "javascript:alert(1)",
        "data:text/html,<b>x</b>", "x-scheme-handler:anything", "https://exa mple.org", ""}) {
    EXPECT_FALSE(x11Desktop.openURL(url)) << url;
  }
  // One that is handed on, so the handler had its chance to note the others.
  ASSERT_TRUE(x11Desktop.openURL("https://example.org/"));
  // The log must equal this single line; a line from one of the refused strings would make the
  // comparison fail.
  EXPECT_TRUE(eventually([&] { return e2e::readFile(log()) == "1|https://example.org/\n"; }))
      << e2e::readFile(log());
}

}  // namespace
