// The "Start Pendulumware at login" checkbox of the preferences window and the requests it
// makes of the desktop's login item.
#include <gtest/gtest.h>

#include "tests/program_on_desktop.h"

namespace {

using Request = sim::LoginItemRequest;

// Clicks the login checkbox in the running program and compares three things: what the box shows,
// the status the simulated desktop holds, and the requests it received. SetUp starts the program,
// and each test then opens the preferences window itself. The box takes its state from the desktop
// when the window is built and again after a failed request, so a status changed from outside
// needs reopen() to become visible.
class LoginCheckbox : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    start();
  }
  // Done comes first because choosing Preferences while the window is open only brings the same
  // window forward, with its old contents.
  void reopen() {
    clickDone();
    openPrefs();
  }
};

TEST_F(LoginCheckbox, IsOnExactlyWhenTheDesktopStartsTheProgramAtLogin) {
  openPrefs();
  for (const bool starts : {false, true, false}) {
    desktop.scriptStartsAtLogin(starts);
    reopen();
    EXPECT_EQ(checkboxChecked(), starts);
  }
  EXPECT_TRUE(desktop.loginItemRequests().empty()) << "reading the status requests nothing";
}

TEST_F(LoginCheckbox, ThreeClicksMakeThreeRequests) {
  openPrefs();
  testing::internal::CaptureStdout();
  clickCheckbox();
  EXPECT_TRUE(desktop.startsAtLogin());
  clickCheckbox();
  clickCheckbox();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "successes print nothing";
  EXPECT_EQ(desktop.loginItemRequests(),
            (std::vector<Request>{Request::Register, Request::Unregister, Request::Register}));
  EXPECT_TRUE(checkboxChecked());
  EXPECT_TRUE(desktop.startsAtLogin());
}

TEST_F(LoginCheckbox, AFailedRequestIsPrintedAndTheBoxShowsTheRealStatus) {
  openPrefs();
  desktop.failNextLoginItemChange("Operation not permitted");
  testing::internal::CaptureStdout();
  clickCheckbox();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Login item error: Operation not permitted\n");
  EXPECT_EQ(desktop.loginItemRequests(), std::vector<Request>{Request::Register});
  EXPECT_FALSE(checkboxChecked()) << "not registered: the box is off";

  // Turning it off fails too while it is on: it stays on, as the desktop has it.
  clickCheckbox();
  ASSERT_TRUE(desktop.startsAtLogin());
  desktop.failNextLoginItemChange("Operation not permitted");
  testing::internal::CaptureStdout();
  clickCheckbox();
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Login item error: ", 0), 0u);
  EXPECT_TRUE(checkboxChecked());
}

// An empty reason from the desktop is replaced by a general sentence, so the printed line never
// ends at the colon.
TEST_F(LoginCheckbox, AFailureWithoutAReasonIsPrintedWithAGenericOne) {
  openPrefs();
  desktop.failNextLoginItemChange("");
  testing::internal::CaptureStdout();
  clickCheckbox();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Login item error: The login item could not be changed.\n");
}

TEST_F(LoginCheckbox, AChangeMadeElsewhereShowsOnlyInTheNextWindow) {
  openPrefs();
  desktop.scriptStartsAtLogin(true);
  openPrefs();
  EXPECT_FALSE(checkboxChecked()) << "the open window is not rebuilt";
  reopen();
  EXPECT_TRUE(checkboxChecked());
}

}  // namespace
