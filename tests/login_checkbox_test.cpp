// The "Start Pendulumware at login" checkbox of the preferences window and the requests it
// makes of the login-item service.
#include <gtest/gtest.h>

#include "platform/service_management.h"
#include "tests/program_on_desktop.h"

namespace {

using Request = sim::LoginItemRequest;

class LoginCheckbox : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    start();
  }
  void reopen() {
    click(done());
    openPrefs();
  }
  static std::shared_ptr<NSError> refusal() {
    return std::make_shared<NSError>("SMAppServiceErrorDomain", 1, "Operation not permitted");
  }
};

TEST_F(LoginCheckbox, IsOnExactlyWhenTheLoginItemIsEnabled) {
  const std::pair<SMAppServiceStatus, NSControlStateValue> cases[] = {
      {SMAppServiceStatusNotRegistered, NSControlStateValueOff},
      {SMAppServiceStatusEnabled, NSControlStateValueOn},
      {SMAppServiceStatusRequiresApproval, NSControlStateValueOff},
      {SMAppServiceStatusNotFound, NSControlStateValueOff},
      {7, NSControlStateValueOff},
  };
  openPrefs();
  for (const auto& [status, state] : cases) {
    desktop.setLoginItemStatus(status);
    reopen();
    EXPECT_EQ(checkbox().state(), state) << "status " << status;
  }
  EXPECT_TRUE(desktop.loginItemRequests().empty()) << "reading the status requests nothing";
}

TEST_F(LoginCheckbox, ThreeClicksMakeThreeRequests) {
  openPrefs();
  testing::internal::CaptureStdout();
  click(checkbox());
  EXPECT_EQ(desktop.loginItemStatus(), SMAppServiceStatusEnabled);
  click(checkbox());
  click(checkbox());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "successes print nothing";
  EXPECT_EQ(desktop.loginItemRequests(),
            (std::vector<Request>{Request::Register, Request::Unregister, Request::Register}));
  EXPECT_EQ(checkbox().state(), NSControlStateValueOn);
  EXPECT_EQ(desktop.loginItemStatus(), SMAppServiceStatusEnabled);
}

TEST_F(LoginCheckbox, AFailedRequestIsPrintedAndTheBoxShowsTheRealStatus) {
  openPrefs();
  desktop.failNextLoginItemChange(refusal());
  testing::internal::CaptureStdout();
  click(checkbox());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Login item error: Error Domain=SMAppServiceErrorDomain Code=1 \"Operation not "
            "permitted\"\n");
  EXPECT_EQ(desktop.loginItemRequests(), std::vector<Request>{Request::Register});
  EXPECT_EQ(checkbox().state(), NSControlStateValueOff) << "not registered: the box is off";

  // Turning it off fails too while it is on: it stays on, as the desktop has it.
  click(checkbox());
  ASSERT_EQ(desktop.loginItemStatus(), SMAppServiceStatusEnabled);
  desktop.failNextLoginItemChange(refusal());
  testing::internal::CaptureStdout();
  click(checkbox());
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Login item error: ", 0), 0u);
  EXPECT_EQ(checkbox().state(), NSControlStateValueOn);
}

TEST_F(LoginCheckbox, ARegistrationAwaitingApprovalShowsOffInTheNextWindow) {
  desktop.requireLoginItemApproval(true);
  openPrefs();
  click(checkbox());
  EXPECT_EQ(checkbox().state(), NSControlStateValueOn) << "the request succeeded";
  reopen();
  EXPECT_EQ(checkbox().state(), NSControlStateValueOff);
}

TEST_F(LoginCheckbox, AChangeMadeElsewhereShowsOnlyInTheNextWindow) {
  openPrefs();
  desktop.setLoginItemStatus(SMAppServiceStatusEnabled);
  openPrefs();
  EXPECT_EQ(checkbox().state(), NSControlStateValueOff) << "the open window is not rebuilt";
  reopen();
  EXPECT_EQ(checkbox().state(), NSControlStateValueOn);
}

}  // namespace
