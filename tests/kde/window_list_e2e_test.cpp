// Windows and activations on a private KWin: the window list, raising, activating, the reports.

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include "platform/control/program_file.h"
#include "platform/kde/window_access.h"

#include "tests/kde/kde_fixture.h"

namespace kde_test {
namespace {

using platform::Activation;
using platform::ListedWindow;
using platform::WindowNumber;

TEST_F(KdeDesktop, IsGrantedWindowManagementByTheInstalledEntry) {
  EXPECT_TRUE(windows_->windowManagementGranted());
}

TEST_F(KdeDesktop, ListsWindowsFrontToBackWithTheirProcesses) {
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  const WindowNumber windowA = windowsOf(a).front();
  const WindowNumber windowB = windowsOf(b).front();
  EXPECT_NE(windowA, windowB);

  ASSERT_TRUE(windows_->activateApplication(a->pid()));
  ASSERT_TRUE(waitUntil([&] { return listedNumbers() == std::vector{windowA, windowB}; }));
  EXPECT_EQ(windows_->windowList(), (std::vector<ListedWindow>{{a->pid(), windowA, 0, true},
                                                               {b->pid(), windowB, 0, true}}));

  ASSERT_TRUE(windows_->activateApplication(b->pid()));
  ASSERT_TRUE(waitUntil([&] { return listedNumbers() == std::vector{windowB, windowA}; }));
}

TEST_F(KdeDesktop, ActivatesTheApplicationsFrontWindow) {
  TestWindows* a = startApplication("a1");
  ASSERT_TRUE(a);
  const WindowNumber a1 = windowsOf(a).front();
  const WindowNumber a2 = openWindow(a, "a2");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(b && a2);

  // a1 in front of a2, then b in front of both.
  ASSERT_TRUE(windows_->raiseWindow(a1));
  ASSERT_TRUE(a->waitUntilActive("a1"));
  ASSERT_TRUE(waitUntil([&] { return windowsOf(a) == std::vector{a1, a2}; }));
  ASSERT_TRUE(windows_->activateApplication(b->pid()));
  ASSERT_TRUE(b->waitUntilActive("b"));
  ASSERT_TRUE(waitUntil([&] { return listedNumbers().front() == windowsOf(b).front(); }));

  // KWin's word that a1 is in front and active, as the program hears it. a's own report of the
  // focus may not come: its window lost the focus and got it back just now, which Qt, if it had
  // not yet looked, reports as no change.
  platform::ProcessId reported = 0;
  windows_->observeActivations(
      [&reported](const Activation& application) { reported = application.pid; });
  ASSERT_TRUE(windows_->activateApplication(a->pid()));
  EXPECT_TRUE(waitUntil([&] { return reported == a->pid() && listedNumbers().front() == a1; }));
  EXPECT_FALSE(windows_->activateApplication(0));
}

TEST_F(KdeDesktop, ListsAMinimisedWindowOffScreenAndActivatingShowsIt) {
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  const WindowNumber windowA = windowsOf(a).front();
  auto onScreen = [&] {
    for (const ListedWindow& window : windows_->windowList()) {
      if (window.window == windowA)
        return window.onScreen;
    }
    return false;
  };
  a->send("minimize a");
  ASSERT_TRUE(waitUntil([&] { return !onScreen(); }));

  // KWin's word that a is active, in front and on screen again, as the program hears it; a's own
  // report of the focus may not come (see ActivatesTheApplicationsFrontWindow).
  platform::ProcessId reported = 0;
  windows_->observeActivations(
      [&reported](const Activation& application) { reported = application.pid; });
  ASSERT_TRUE(windows_->activateApplication(a->pid()));
  EXPECT_TRUE(waitUntil(
      [&] { return reported == a->pid() && listedNumbers().front() == windowA && onScreen(); }));
}

TEST_F(KdeDesktop, ReportsEveryActivationOfAnotherWindowWithItsNumber) {
  TestWindows* a = startApplication("a1");
  ASSERT_TRUE(a);
  const WindowNumber a1 = windowsOf(a).front();
  const WindowNumber a2 = openWindow(a, "a2");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(b && a2);
  const WindowNumber windowB = windowsOf(b).front();
  std::vector<std::pair<platform::ProcessId, WindowNumber>> reports;
  windows_->observeActivations([&reports](const Activation& activation) {
    reports.emplace_back(activation.pid, activation.window);
  });
  // b had the focus when observing began: not reported until activated again.
  ASSERT_TRUE(windows_->activateWindow(a1));
  ASSERT_TRUE(a->waitUntilActive("a1"));
  ASSERT_TRUE(waitUntil([&] { return !reports.empty(); }));
  reports.clear();

  // Another window of the same process is an activation too; the compositor's events come in
  // order, so once b's is in, every one before it is.
  ASSERT_TRUE(windows_->activateWindow(a2));
  ASSERT_TRUE(a->waitUntilActive("a2"));
  ASSERT_TRUE(windows_->activateWindow(a1));
  ASSERT_TRUE(windows_->activateWindow(windowB));
  ASSERT_TRUE(waitUntil([&] { return !reports.empty() && reports.back().second == windowB; }));
  EXPECT_EQ(reports, (std::vector<std::pair<platform::ProcessId, WindowNumber>>{
                         {a->pid(), a2}, {a->pid(), a1}, {b->pid(), windowB}}));
}

// The window, not its application's front one: shown again when minimised, and on its virtual
// desktop, which becomes the current one.
TEST_F(KdeDesktop, ActivatingAWindowShowsItOnItsVirtualDesktop) {
  TestWindows* a = startApplication("a1");
  ASSERT_TRUE(a);
  const WindowNumber a1 = windowsOf(a).front();
  const WindowNumber a2 = openWindow(a, "a2");
  ASSERT_NE(a2, platform::kNoWindow);
  ASSERT_TRUE(session_.addVirtualDesktop());
  ASSERT_TRUE(session_.setCurrentDesktop(2));
  const WindowNumber a3 = openWindow(a, "a3");
  ASSERT_NE(a3, platform::kNoWindow);
  a->forget();
  ASSERT_TRUE(session_.setCurrentDesktop(1));
  ASSERT_TRUE(a->waitUntilActive("a2"));
  auto onScreen = [&](WindowNumber number) {
    for (const ListedWindow& window : windows_->windowList()) {
      if (window.window == number)
        return window.onScreen;
    }
    return false;
  };
  a->send("minimize a1");
  ASSERT_TRUE(waitUntil([&] { return !onScreen(a1); }));

  a->forget();
  ASSERT_TRUE(windows_->activateWindow(a1));
  ASSERT_TRUE(a->waitUntilActive("a1"));
  EXPECT_TRUE(waitUntil([&] { return onScreen(a1) && listedNumbers().front() == a1; }));

  a->forget();
  ASSERT_TRUE(windows_->activateWindow(a3));
  ASSERT_TRUE(a->waitUntilActive("a3"));
  EXPECT_EQ(session_.currentDesktop(), 2);
  EXPECT_TRUE(waitUntil([&] { return listedNumbers().front() == a3; }));
}

TEST_F(KdeDesktop, AClosedWindowLeavesAndItsNumberIsNeverGivenAgain) {
  TestWindows* a = startApplication("a1");
  ASSERT_TRUE(a);
  const WindowNumber a1 = windowsOf(a).front();
  const WindowNumber a2 = openWindow(a, "a2");
  ASSERT_NE(a2, platform::kNoWindow);

  a->send("close a2");
  ASSERT_TRUE(waitUntil([&] { return windowsOf(a) == std::vector{a1}; }));
  EXPECT_FALSE(windows_->raiseWindow(a2));
  EXPECT_FALSE(windows_->activateWindow(a2));
  const WindowNumber a3 = openWindow(a, "a3");
  EXPECT_NE(a3, a2);
  EXPECT_NE(a3, a1);
}

TEST_F(KdeDesktop, ALostCompositorEndsEveryWindowOperation) {
  TestWindows* a = startApplication("a");
  ASSERT_TRUE(a);
  const WindowNumber windowA = windowsOf(a).front();
  session_.stopCompositor();
  ASSERT_TRUE(waitUntil([&] { return !windows_->connected(); }));
  EXPECT_TRUE(windows_->windowList().empty());
  EXPECT_TRUE(windowsOf(a).empty());
  EXPECT_FALSE(windows_->raiseWindow(windowA));
  EXPECT_FALSE(windows_->activateWindow(windowA));
  EXPECT_FALSE(windows_->activateApplication(a->pid()));
}

class KdeDesktopWithoutGrant : public KdeDesktop {
 protected:
  KdeDesktopWithoutGrant() { grant_ = KdeSession::Grant::Nothing; }
};

TEST_F(KdeDesktopWithoutGrant, SaysTheGrantIsMissingAndListsNothing) {
  EXPECT_FALSE(windows_->windowManagementGranted());
  TestWindows* a = session_.startWindows({"a"});
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->waitUntilActive("a"));
  EXPECT_TRUE(windows_->windowList().empty());
  EXPECT_FALSE(windows_->activateApplication(a->pid()));
}

// The entry lines the alert tells the user to write, taken from its text as it shows them.
QString entryFromTheAlert() {
  const platform::WindowAccessHelp why =
      kde::windowAccessExplanation(control::runningProgramFile());
  QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Pendulumware\n");
  for (const QString& line : QString::fromStdString(why.body).split('\n')) {
    if (line.startsWith(QStringLiteral("    ")))
      entry += line.trimmed() + '\n';
  }
  return entry;
}

// The program's own menu entry as installation writes it, for this test program's path.
QString installedMenuEntry() {
  QFile file(QStringLiteral(PENDULUM_DESKTOP_ENTRY_TEMPLATE));
  if (!file.open(QIODevice::ReadOnly))
    return "";
  return QString::fromUtf8(file.readAll())
      .replace(QStringLiteral("@PENDULUM_INSTALLED_PROGRAM@"),
               QCoreApplication::applicationFilePath());
}

struct GrantingEntry {
  const char* name;
  QString (*text)();
};

void PrintTo(const GrantingEntry& entry, std::ostream* out) {
  *out << entry.name;
}

class KdeDesktopGrantedByAnEntry : public KdeDesktop,
                                   public testing::WithParamInterface<GrantingEntry> {
 protected:
  KdeDesktopGrantedByAnEntry() {
    entries_ = KdeSession::Entries{{QStringLiteral("pendulumware.desktop"), GetParam().text()}};
  }
};

TEST_P(KdeDesktopGrantedByAnEntry, ListsTheWindows) {
  ASSERT_TRUE(windows_->windowManagementGranted());
  TestWindows* a = startApplication("a");
  ASSERT_TRUE(a);
  EXPECT_EQ(windowsOf(a).size(), 1U);
}

const GrantingEntry kGrantingEntries[] = {
    {"TheAlertsLines", &entryFromTheAlert},
    {"TheInstalledMenuEntry", &installedMenuEntry},
};

INSTANTIATE_TEST_SUITE_P(Entries, KdeDesktopGrantedByAnEntry, testing::ValuesIn(kGrantingEntries),
                         [](const testing::TestParamInfo<GrantingEntry>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace kde_test
