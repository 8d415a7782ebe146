// The component as the program sees it: created at launch, asked for a check through the port.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/update/updater_controller.h"
#include "tests/update/check_test_support.h"

namespace {

using namespace std::chrono_literals;

TEST(UpdaterControllerTest, ABuildWithoutFeedAnswersTheMenuWithADialog) {
  if (sizeof(PENDULUM_BUILD_FEED_ADDRESS) > 1) {
    GTEST_SKIP() << "this build has a feed address; the tests contact nothing beyond loopback";
  }
  const std::unique_ptr<platform::UpdateComponent> updater =
      std::make_unique<UpdaterController>(true);
  QString shown;
  QTimer dismisser;
  QDeadlineTimer deadline(10s);
  QObject::connect(&dismisser, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    }
    if (deadline.hasExpired() && QApplication::activeModalWidget() != nullptr) {
      QApplication::activeModalWidget()->close();
    }
  });
  dismisser.start(10);
  updater->checkForUpdates();
  // The helper program beside the tests answers, and the dialog comes up.
  EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, "This build of Pendulumware has no update source.");
}

}  // namespace
