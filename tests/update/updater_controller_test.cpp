// The component as the program sees it: created at launch, asked for a check through the port.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <functional>

#include "platform/qt/update/updater_controller.h"
#include "tests/update/check_test_support.h"

namespace {

using namespace std::chrono_literals;

// The program's update window on screen, once there is one.
QMessageBox* shownBox() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box && box->isVisible())
      return box;
  }
  return nullptr;
}

// Each request while nothing is shown is a check of its own, however the last answer went; the
// menu's request returns at once, with the window still up.
TEST(UpdaterControllerTest, ABuildWithoutFeedAnswersTheMenuWithAWindowEachTime) {
  if (sizeof(PENDULUM_BUILD_FEED_ADDRESS) > 1) {
    GTEST_SKIP() << "this build has a feed address; the tests contact nothing beyond loopback";
  }
  const std::unique_ptr<platform::UpdateComponent> updater =
      std::make_unique<UpdaterController>(true);
  const std::pair<const char*, std::function<void(QMessageBox&)>> answers[] = {
      {"OK", [](QMessageBox& box) { box.buttons().front()->click(); }},
      {"the close button", [](QMessageBox& box) { box.close(); }},
      {"Escape", [](QMessageBox& box) { box.reject(); }},
  };
  for (const auto& [how, answer] : answers) {
    SCOPED_TRACE(how);
    updater->checkForUpdates();
    // The helper program beside the tests answers, and the window comes up.
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = shownBox()) != nullptr; }));
    EXPECT_EQ(box->text(), "This build of Pendulumware has no update source.");
    // Asked again while it is up, it is the same window.
    updater->checkForUpdates();
    EXPECT_EQ(shownBox(), box);
    answer(*box);
    ASSERT_TRUE(waitUntil([&] { return shownBox() == nullptr; }));
  }
}

}  // namespace
