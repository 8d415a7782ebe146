// The GNOME desktop's bookkeeping of activations and presses, against a stand-in for the
// program's Shell extension on a private bus that answers in the order the test chooses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "platform/gnome/window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/shell_stand_in.h"
#include "tests/support/event_loop_wait.h"
#include "tests/support/private_bus.h"

namespace {

class GnomeWindowSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty());
    ASSERT_TRUE(shell.serving());
  }

  // A round trip to the Shell's name on the desktop's own connection, then the event loop: what
  // the Shell sent before has been delivered.
  void deliverSignalsSentSoFar() {
    system.extensionState();
    QCoreApplication::processEvents();
  }

  test_support::PrivateBus bus;
  gnome_test::ShellStandIn shell{bus.address()};
  gnome::WindowSystem system{bus.address()};
  std::vector<pid_t> reports;
};

// Once the extension serves the program again, the Shell may send a press before its answer
// about the windows used meanwhile. The press waits for that answer: the switch goes by what
// changed while the extension was away, not by what the program knew before.
TEST_F(GnomeWindowSystem, APressBeforeTheAnswerAboutTheWindowsUsedMeanwhileWaitsForIt) {
  shell.setWindows({{1, 100}, {2, 200}});
  system.observeActivations([&](const platform::Activation& app) { reports.push_back(app.pid); });
  std::vector<size_t> reportsAtPress;
  const platform::HotKeyRegistration registration = system.registerHotKey(
      {vk::W, platform::kCtrl}, [&] { reportsAtPress.push_back(reports.size()); });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  shell.sendAcceleratorActivated(1);
  ASSERT_TRUE(test_support::waitUntil([&] { return reportsAtPress.size() == 1; }));

  shell.sendDisabling(false);
  shell.setWindows({{3, 300}, {1, 100}, {2, 200}});
  shell.holdWindowLists(true);
  shell.sendServing();
  ASSERT_TRUE(test_support::waitUntil([&] { return shell.heldWindowLists() == 1; }));
  // The grab made again is the Shell's second.
  shell.sendAcceleratorActivated(2);
  deliverSignalsSentSoFar();
  EXPECT_EQ(reportsAtPress.size(), 1u);

  shell.answerHeldWindowLists();
  ASSERT_TRUE(test_support::waitUntil([&] { return reportsAtPress.size() == 2; }));
  EXPECT_EQ(reports, (std::vector<pid_t>{100, 300}));
  EXPECT_EQ(reportsAtPress, (std::vector<size_t>{0, 2}));
}

}  // namespace
