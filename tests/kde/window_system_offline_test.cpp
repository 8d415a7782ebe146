// The window system where there is no compositor and no session bus: every operation answers
// plainly and nothing blocks.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/kde/window_system.h"
#include "platform/virtual_key_codes.h"

namespace {

// Moves the Wayland and session bus addresses into a temporary folder before each test, then
// builds a kde::WindowSystem and checks what its calls answer. The environment is set in SetUp
// because the object must find it in place when a test body makes it. The plain tests use the
// fixture directly; the parameterised one runs a table of key combinations, each with the exact
// refusal text it expects. Callbacks handed over here fail the test if they run.
class NoSession : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // Sockets that nobody listens on.
    qputenv("XDG_RUNTIME_DIR", folder_.path().toUtf8());
    // A display name without a leading slash is looked up inside XDG_RUNTIME_DIR, so this points
    // into the temporary folder.
    qputenv("WAYLAND_DISPLAY", "no-compositor");
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder_.filePath("no-bus")).toUtf8());
  }
  QTemporaryDir folder_;
};

TEST_F(NoSession, WindowOperationsDoNothing) {
  kde::WindowSystem windows;
  EXPECT_FALSE(windows.connected());
  EXPECT_FALSE(windows.windowManagementGranted());
  EXPECT_TRUE(windows.windowList().empty());
  EXPECT_TRUE(windows.processWindows(getpid()).empty());
  EXPECT_FALSE(windows.raiseWindow(1));
  EXPECT_FALSE(windows.activateApplication(getpid()));
  windows.observeActivations([](const platform::Activation&) { FAIL(); });
}

struct Refusal {
  const char* name;
  platform::KeyCombination combination;
  const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter
// instead of its raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class HotKeyRefusal : public NoSession, public testing::WithParamInterface<Refusal> {};

TEST_P(HotKeyRefusal, SaysWhy) {
  kde::WindowSystem windows;
  const platform::HotKeyRegistration registration =
      windows.registerHotKey(GetParam().combination, [] { FAIL(); });
  EXPECT_FALSE(registration.accepted());
  EXPECT_EQ(registration.refusal, GetParam().reason);
}

const Refusal kRefusals[] = {
    {"NoModifier", {vk::W, {}}, "a shortcut needs Ctrl, Alt or Super"},
    {"ShiftOnly", {vk::W, platform::kShift}, "a shortcut needs Ctrl, Alt or Super"},
    {"NoSuchKey", {vk::Function, platform::kCtrl}, "the keyboard has no such key"},
    {"NoShortcutService",
     {vk::W, platform::kCtrl},
     "the desktop's shortcut service is not running"},
};

// The row's name ends the test's name, as in Combinations/HotKeyRefusal.SaysWhy/NoModifier, so
// names must be unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Combinations, HotKeyRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return info.param.name;
                         });

}  // namespace
