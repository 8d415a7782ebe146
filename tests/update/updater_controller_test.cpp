// The component as the program sees it: created at launch, asked by selector for a check.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QTimer>

#include "platform/update_component.h"
#include "tests/update/check_test_support.h"

namespace {

using namespace std::chrono_literals;

TEST(UpdaterControllerTest, AnswersOnlyTheCheckSelector) {
  const auto updater = std::make_shared<UpdaterController>(true, std::weak_ptr<SelectorTarget>(),
                                                           std::weak_ptr<SelectorTarget>());
  EXPECT_FALSE(updater->performSelector("checkForUpdates", nullptr));
  EXPECT_FALSE(updater->performSelector("quitApp", nullptr));
}

TEST(UpdaterControllerTest, ABuildWithoutFeedAnswersTheMenuWithADialog) {
  if (sizeof(PENDULUM_BUILD_FEED_ADDRESS) > 1) {
    GTEST_SKIP() << "this build has a feed address; the tests contact nothing beyond loopback";
  }
  const auto updater = std::make_shared<UpdaterController>(true, std::weak_ptr<SelectorTarget>(),
                                                           std::weak_ptr<SelectorTarget>());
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
  EXPECT_TRUE(updater->performSelector("checkForUpdates:", nullptr));
  // The helper program beside the tests answers, and the dialog comes up.
  EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, "This build of Pendulumware has no update source.");
}

}  // namespace
