// The whole program on a private KWin: started with its menu entry installed, switched with its
// shortcut, driven through its tray menu and preferences window with keys as a user would.

#include <linux/input-event-codes.h>

#include <QDBusMessage>

#include "platform/virtual_key_codes.h"
#include "tests/kde/kde_program.h"

namespace kde_test {
namespace {

const std::initializer_list<uint32_t> kControlW = {KEY_LEFTCTRL, KEY_W};
const std::initializer_list<uint32_t> kControlShiftK = {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_K};
const QString kSettingsFile = QStringLiteral("config/pendulumware/pendulumware.ini");
const QString kAutostartEntry = QStringLiteral("config/autostart/pendulumware.desktop");

TEST_F(KdeProgram, TheShortcutTogglesBetweenTheTwoLatestWindows) {
  startProgram();
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(activate(a));
  ASSERT_TRUE(activate(b));
  for (int i = 0; i < 10; ++i) {
    forgetActivations();
    ASSERT_TRUE(pressShortcut(kControlW));
    ASSERT_TRUE(becomesActive(i % 2 == 0 ? a : b)) << "press " << i + 1;
  }
  EXPECT_EQ(programWindowCount(), 0U);
}

TEST_F(KdeProgram, WithThreeApplicationsTheShortcutGoesBackToTheOneBeforeTheCurrent) {
  startProgram();
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  TestWindows* c = startApplication("c");
  ASSERT_TRUE(a && b && c);
  for (TestWindows* application : {a, b, c})
    ASSERT_TRUE(activate(application));
  for (TestWindows* application : {b, c, b}) {
    forgetActivations();
    ASSERT_TRUE(pressShortcut(kControlW));
    ASSERT_TRUE(becomesActive(application));
  }
  EXPECT_EQ(programWindowCount(), 0U);
}

TEST_F(KdeProgram, APressAfterThePreviousApplicationQuitDoesNothing) {
  startProgram();
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  TestWindows* c = startApplication("c");
  ASSERT_TRUE(a && b && c);
  for (TestWindows* application : {a, c, b})
    ASSERT_TRUE(activate(application));
  // KWin gives the focus back to C, the window before B: B, which quit, is now the previous
  // application.
  forgetActivations();
  session_.stopWindows(b);
  ASSERT_TRUE(becomesActive(c));
  ASSERT_TRUE(pressShortcut(kControlW));
  // The press changed nothing: A can be activated (a press that did would have activated it
  // already), and from A the shortcut goes back to C.
  ASSERT_TRUE(activate(a));
  forgetActivations();
  ASSERT_TRUE(pressShortcut(kControlW));
  EXPECT_TRUE(becomesActive(c));
  EXPECT_EQ(programWindowCount(), 0U);
  EXPECT_EQ(program_.state(), QProcess::Running);
}

// An alert of the program's takes the focus and gives it back: neither is an activation, so the
// shortcut still goes back to the window before the one the alert came over.
TEST_F(KdeProgram, TheProgramsAlertsAreNoActivation) {
  startProgram();
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(activate(a));
  ASSERT_TRUE(activate(b));
  // This build has no update source: the check ends in an alert that says so.
  const auto pid = static_cast<platform::ProcessId>(program_.processId());
  forgetActivations();
  ASSERT_TRUE(tray_.choose("Check for Updates", test_support::TrayHost::Match::Start));
  ASSERT_TRUE(waitUntil([&] { return lastActivated_ == pid && programWindowCount() == 1; }));
  ASSERT_TRUE(keyboard_.press({KEY_ENTER}));
  ASSERT_TRUE(waitUntil([&] { return programWindowCount() == 0; }));
  ASSERT_TRUE(becomesActive(b));
  forgetActivations();
  ASSERT_TRUE(pressShortcut(kControlW));
  EXPECT_TRUE(becomesActive(a));
}

// On Wayland the program's name on the session bus keeps a second copy away, and the command
// line reaches the copy that runs.
TEST_F(KdeProgram, ASecondCopyLeavesAndTheCommandLineReachesTheFirst) {
  startProgram();
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(activate(a));
  ASSERT_TRUE(activate(b));

  auto runCopy = [&](const QStringList& arguments, QString& errors) {
    QProcess copy;
    copy.setProcessEnvironment(program_.processEnvironment());
    copy.start(QStringLiteral(PENDULUM_PROGRAM_BUILT), arguments);
    const bool ended =
        copy.waitForStarted() && waitUntil([&] { return copy.state() == QProcess::NotRunning; });
    errors = QString::fromUtf8(copy.readAllStandardError());
    return ended && copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
  };
  QString errors;
  EXPECT_EQ(runCopy({}, errors), 0);
  EXPECT_TRUE(errors.contains("already running")) << errors.toStdString();

  forgetActivations();
  EXPECT_EQ(runCopy({QStringLiteral("--toggle")}, errors), 0) << errors.toStdString();
  EXPECT_TRUE(becomesActive(a));
  // The shortcut is still the first copy's.
  ASSERT_TRUE(syncProgram());
  forgetActivations();
  ASSERT_TRUE(pressShortcut(kControlW));
  EXPECT_TRUE(becomesActive(b));
}

TEST_F(KdeProgram, TheTrayMenuShowsItsRows) {
  startProgram();
  const auto rows = tray_.menuRows();
  ASSERT_TRUE(rows);
  std::vector<std::string> labels;
  for (const test_support::TrayHost::Row& row : *rows)
    labels.push_back(row.label);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Preferences..."), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Quit Pendulumware"), labels.end());
}

TEST_F(KdeProgram, ARecordedShortcutIsStoredAndSwitchesAtOnceInPlaceOfTheOldOne) {
  startProgram();
  ASSERT_TRUE(openPreferences());
  // The recorder has the keyboard: Space starts a recording, the combination ends it.
  ASSERT_TRUE(keyboard_.press({KEY_SPACE}));
  ASSERT_TRUE(keyboard_.press(kControlShiftK));
  EXPECT_TRUE(waitForFile(kSettingsFile, true, "hotKeyCode=40"));
  EXPECT_TRUE(waitForFile(kSettingsFile, true, "hotKeyModifiers=4608"));
  ASSERT_TRUE(keyboard_.press({KEY_ENTER}));
  ASSERT_TRUE(waitUntil([&] { return programWindowCount() == 0; }));

  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(activate(a));
  ASSERT_TRUE(activate(b));
  // Control+W is no longer the program's: it goes to B like any typing.
  ASSERT_TRUE(keyboard_.press(kControlW));
  forgetActivations();
  ASSERT_TRUE(pressShortcut(kControlShiftK));
  EXPECT_TRUE(becomesActive(a));
}

// A Wayland program cannot give itself the focus; the program asks KWin, as for any window.
TEST_F(KdeProgram, PreferencesAgainBringsTheOneWindowBackToTheFront) {
  startProgram();
  ASSERT_TRUE(openPreferences());
  TestWindows* a = startApplication("a");
  ASSERT_TRUE(a && syncProgram());
  ASSERT_TRUE(openPreferences());
  EXPECT_EQ(programWindowCount(), 1U);
}

// KGlobalAccel takes the keys of every shortcut it holds before any window sees them: while the
// recorder records, the session's shortcuts rest, the program's own too.
TEST_F(KdeProgram, RecordingTheCurrentShortcutAgainRecordsItWithoutSwitching) {
  startProgram();
  TestWindows* a = startApplication("a");
  // A new window has the focus once it reports it.
  ASSERT_TRUE(a && syncProgram());
  ASSERT_TRUE(openPreferences());
  const auto pid = static_cast<platform::ProcessId>(program_.processId());
  // The recording has begun, and the shortcuts rest, once the program has handled the Space.
  ASSERT_TRUE(keyboard_.press({KEY_SPACE}));
  ASSERT_TRUE(syncProgram());
  ASSERT_TRUE(keyboard_.press(kControlW));
  EXPECT_TRUE(waitForFile(kSettingsFile, true, "hotKeyCode=13"));
  EXPECT_TRUE(waitForFile(kSettingsFile, true, "hotKeyModifiers=4096"));
  ASSERT_TRUE(syncProgram());
  EXPECT_EQ(lastActivated_, pid);
  EXPECT_EQ(shortcutSignals_.presses(), 0);

  // Once it has recorded, the shortcut switches again: from the preferences window back to A.
  forgetActivations();
  ASSERT_TRUE(pressShortcut(kControlW));
  EXPECT_TRUE(becomesActive(a));
}

TEST_F(KdeProgram, TheLoginCheckboxCreatesAndRemovesTheAutostartEntry) {
  startProgram();
  ASSERT_TRUE(openPreferences());
  ASSERT_TRUE(waitForFile(kAutostartEntry, false));
  // From the recorder, Tab reaches the checkbox and Space toggles it.
  ASSERT_TRUE(keyboard_.press({KEY_TAB}));
  ASSERT_TRUE(keyboard_.press({KEY_SPACE}));
  EXPECT_TRUE(waitForFile(kAutostartEntry, true, "Exec="));
  ASSERT_TRUE(keyboard_.press({KEY_SPACE}));
  EXPECT_TRUE(waitForFile(kAutostartEntry, false));
}

// KGlobalAccel keeps an action's keys after the program has gone, swallowing them: the program
// gives them back on its way out, whether Quit or a termination signal ends it.
bool controlWIsFree() {
  QDBusMessage ask = QDBusMessage::createMethodCall(
      "org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel", "isGlobalShortcutAvailable");
  ask.setArguments({(Qt::ControlModifier | Qt::Key_W).toCombined(), QString("another")});
  const QDBusMessage answer = callServing(ask);
  return answer.type() == QDBusMessage::ReplyMessage && answer.arguments().value(0).toBool();
}

TEST_F(KdeProgram, QuitEndsTheProgramWithStatusZeroAndGivesTheShortcutBack) {
  startProgram();
  ASSERT_FALSE(controlWIsFree());
  ASSERT_TRUE(tray_.choose("Quit", test_support::TrayHost::Match::Start));
  ASSERT_TRUE(waitUntil([&] { return program_.state() == QProcess::NotRunning; }));
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
  EXPECT_TRUE(controlWIsFree());
}

TEST_F(KdeProgram, ATerminationSignalEndsTheProgramAndGivesTheShortcutBack) {
  startProgram();
  ASSERT_FALSE(controlWIsFree());
  program_.terminate();
  ASSERT_TRUE(waitUntil([&] { return program_.state() == QProcess::NotRunning; }));
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0) << program_.readAllStandardError().toStdString();
  EXPECT_TRUE(controlWIsFree());
}

// The rest the recorder gives the session's shortcuts ends with the program.
TEST_F(KdeProgram, QuitWhileRecordingLeavesTheSessionsShortcutsWorking) {
  startProgram();
  ASSERT_TRUE(openPreferences());
  ASSERT_TRUE(keyboard_.press({KEY_SPACE}));
  ASSERT_TRUE(syncProgram());
  ASSERT_TRUE(tray_.choose("Quit", test_support::TrayHost::Match::Start));
  ASSERT_TRUE(waitUntil([&] { return program_.state() == QProcess::NotRunning; }));

  // A shortcut of another program still fires.
  kde::WindowSystem other;
  int presses = 0;
  ASSERT_TRUE(other.registerHotKey({vk::W, platform::kCtrl}, [&presses] { ++presses; }).accepted());
  ASSERT_TRUE(keyboard_.press(kControlW));
  EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
}

// Another program's shortcut fires: the session's shortcuts are not paused.
bool otherProgramsShortcutWorks(FakeKeyboard& keyboard) {
  ShortcutSignals other;
  return other.listen(kOtherProgramComponent) &&
         keyboard.press({KEY_LEFTCTRL, KEY_LEFTALT, KEY_O}) &&
         waitUntil([&] { return other.presses() == 1; });
}

// Killed while it records, the program leaves nothing paused: the rest it gives the session's
// shortcuts belongs to its window on its own compositor connection, which KWin forgets with the
// connection. Started again, it takes its shortcut back from what the killed copy left.
TEST_F(KdeProgram, KilledWhileRecordingItLeavesTheSessionsShortcutsWorkingAndStartsAgain) {
  ASSERT_TRUE(registerOtherProgramShortcut());
  startProgram();
  ASSERT_TRUE(openPreferences());
  ASSERT_TRUE(keyboard_.press({KEY_SPACE}));
  ASSERT_TRUE(syncProgram());
  program_.kill();
  ASSERT_TRUE(waitUntil([&] { return program_.state() == QProcess::NotRunning; }));
  EXPECT_TRUE(otherProgramsShortcutWorks(keyboard_));

  programBusName_.clear();
  startProgram();
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  const platform::WindowNumber windowA = windows_->processWindows(a->pid()).front();
  const platform::WindowNumber windowB = windows_->processWindows(b->pid()).front();
  ASSERT_TRUE(activateWindow(windowA));
  ASSERT_TRUE(activateWindow(windowB));
  const int pressesBefore = shortcutSignals_.presses();
  lastActivatedWindow_ = platform::kNoWindow;
  ASSERT_TRUE(pressShortcut(kControlW));
  EXPECT_TRUE(waitUntilKwinActivated(windowA));
  EXPECT_EQ(shortcutSignals_.presses(), pressesBefore + 1);
  EXPECT_TRUE(otherProgramsShortcutWorks(keyboard_));
}

// A copy of an older build paused every shortcut of the session through KGlobalAccel while it
// recorded, and a copy killed meanwhile left them paused: the next start ends the pause.
TEST_F(KdeProgram, StartingEndsAPauseOfTheSessionsShortcutsAnEarlierCopyLeft) {
  ASSERT_TRUE(registerOtherProgramShortcut());
  QDBusMessage pause = QDBusMessage::createMethodCall(
      "org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel", "blockGlobalShortcuts");
  pause.setArguments({true});
  ASSERT_EQ(callServing(pause).type(), QDBusMessage::ReplyMessage);
  startProgram();
  // The program asks without waiting for the answer; KWin answers the test's call after it.
  ASSERT_FALSE(controlWIsFree());
  EXPECT_TRUE(otherProgramsShortcutWorks(keyboard_));
  TestWindows* a = startApplication("a");
  ASSERT_TRUE(a && syncProgram());
  EXPECT_TRUE(pressShortcut(kControlW));
}

TEST_F(KdeProgram, ACombinationKWinHoldsIsRefusedAndSaidSo) {
  // Control+F1 is KWin's "Switch to Desktop 1".
  storeSettings("[General]\nhotKeyCode=122\nhotKeyModifiers=4096\n");
  startProgram();
  // Said on standard error, once the launch has come to the shortcut.
  QString errors;
  EXPECT_TRUE(waitUntil([&] {
    errors += QString::fromUtf8(program_.readAllStandardError());
    return errors.contains("could not be registered (another program holds it)");
  })) << errors.toStdString();
}

// One process with two windows, w1 and w2, beside the application a.
class KdeProgramWithTwoWindows : public KdeProgram {
 protected:
  void startWindows() {
    a_ = startApplication("a");
    w_ = startApplication("w1");
    ASSERT_TRUE(a_ && w_);
    aWindow_ = windows_->processWindows(a_->pid()).front();
    w1_ = windows_->processWindows(w_->pid()).front();
    w2_ = openWindow(w_, "w2");
    ASSERT_NE(w2_, platform::kNoWindow);
  }
  // Presses the shortcut and waits until the window is the active one, on screen.
  bool pressGoesTo(platform::WindowNumber window) {
    lastActivatedWindow_ = platform::kNoWindow;
    return pressShortcut(kControlW) && waitUntilKwinActivated(window) &&
           waitUntil([&] { return onScreen(window); });
  }

  TestWindows* a_ = nullptr;
  platform::WindowNumber aWindow_ = platform::kNoWindow;
  TestWindows* w_ = nullptr;
  platform::WindowNumber w1_ = platform::kNoWindow;
  platform::WindowNumber w2_ = platform::kNoWindow;
};

class KdeProgramBetweenWindows : public KdeProgramWithTwoWindows {
 protected:
  void SetUp() override {
    KdeProgramWithTwoWindows::SetUp();
    if (HasFatalFailure())
      return;
    storeSettings("[General]\nswitchWindows=1\n");
    startProgram();
    startWindows();
  }
};

TEST_F(KdeProgramBetweenWindows, TheShortcutTogglesBetweenTwoWindowsOfOneApplication) {
  ASSERT_TRUE(activateWindow(w1_));
  ASSERT_TRUE(activateWindow(w2_));
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(pressGoesTo(i % 2 == 0 ? w1_ : w2_)) << "press " << i + 1;
  EXPECT_EQ(programWindowCount(), 0U);
}

TEST_F(KdeProgramBetweenWindows, TheShortcutGoesBackToTheWindowBeforeTheCurrent) {
  ASSERT_TRUE(activateWindow(aWindow_));
  ASSERT_TRUE(activateWindow(w1_));
  ASSERT_TRUE(activateWindow(w2_));
  EXPECT_TRUE(pressGoesTo(w1_));
  EXPECT_TRUE(pressGoesTo(w2_));
}

TEST_F(KdeProgramBetweenWindows, AMinimisedPreviousWindowComesBack) {
  ASSERT_TRUE(activateWindow(w1_));
  ASSERT_TRUE(activateWindow(w2_));
  w_->send("minimize w1");
  ASSERT_TRUE(waitUntil([&] { return !onScreen(w1_); }));
  EXPECT_TRUE(pressGoesTo(w1_));
}

// Between applications, as ever: another window of the same application is no activation, and
// the switch brings the application back with its front window.
class KdeProgramBetweenApplications : public KdeProgramWithTwoWindows {
 protected:
  void SetUp() override {
    KdeProgramWithTwoWindows::SetUp();
    if (HasFatalFailure())
      return;
    startProgram();
    startWindows();
  }
};

TEST_F(KdeProgramBetweenApplications, AnotherWindowOfTheSameApplicationIsNoActivation) {
  ASSERT_TRUE(activateWindow(aWindow_));
  ASSERT_TRUE(activateWindow(w1_));
  ASSERT_TRUE(activateWindow(w2_));
  EXPECT_TRUE(pressGoesTo(aWindow_));
  EXPECT_TRUE(pressGoesTo(w2_));
}

class KdeProgramWithoutItsEntry : public KdeProgram {
 protected:
  KdeProgramWithoutItsEntry() { grantProgram_ = false; }
};

// Without the grant nothing can be switched to: the shortcut and the command line say what is
// missing (the alert's text is window_access_test's), one alert at a time; the command line also
// says it on its own line and ends with status 1.
TEST_F(KdeProgramWithoutItsEntry, AskingForASwitchSaysThatWindowAccessIsMissing) {
  startProgram(false);
  const auto pid = static_cast<platform::ProcessId>(program_.processId());
  ASSERT_TRUE(waitUntil([&] { return programWindowCount() == 1 && lastActivated_ == pid; }));
  ASSERT_TRUE(keyboard_.press({KEY_ENTER}));
  ASSERT_TRUE(waitUntil([&] { return programWindowCount() == 0 && hasTrayItem(); }));

  for (const char* asked : {"shortcut", "command line"}) {
    forgetActivations();
    if (std::string(asked) == "shortcut") {
      ASSERT_TRUE(pressShortcut(kControlW));
    } else {
      QProcess toggle;
      toggle.setProcessEnvironment(program_.processEnvironment());
      toggle.start(QStringLiteral(PENDULUM_PROGRAM_BUILT), {QStringLiteral("--toggle")});
      ASSERT_TRUE(toggle.waitForStarted() &&
                  waitUntil([&] { return toggle.state() == QProcess::NotRunning; }));
      EXPECT_EQ(toggle.exitCode(), 1) << asked;
      EXPECT_TRUE(
          QString::fromUtf8(toggle.readAllStandardError())
              .contains("Pendulumware cannot switch windows: KDE Plasma shows it no other"));
    }
    EXPECT_TRUE(waitUntil([&] { return lastActivated_ == pid && programWindowCount() == 1; }))
        << asked;
    // Asked again while the alert is up: no second alert over it.
    ASSERT_TRUE(pressShortcut(kControlW));
    EXPECT_EQ(programWindowCount(), 1U) << asked;
    ASSERT_TRUE(keyboard_.press({KEY_ENTER}));
    ASSERT_TRUE(waitUntil([&] { return programWindowCount() == 0; })) << asked;
  }
}

TEST_F(KdeProgramWithoutItsEntry, SaysAtLaunchWhatIsMissingAndGoesOnMeanwhile) {
  startProgram(false);
  // The alert, the program's only window, takes the focus; it waits for nobody.
  const auto pid = static_cast<platform::ProcessId>(program_.processId());
  ASSERT_TRUE(waitUntil([&] { return programWindowCount() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return lastActivated_ == pid; }));
  EXPECT_TRUE(waitUntil([&] { return hasTrayItem(); })) << "the tray icon, alert or not";
  ASSERT_TRUE(keyboard_.press({KEY_ENTER}));
  EXPECT_TRUE(waitUntil([&] { return programWindowCount() == 0; }));
}

}  // namespace
}  // namespace kde_test
