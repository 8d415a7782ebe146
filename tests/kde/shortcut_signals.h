#pragma once
// Counts what KGlobalAccel itself reports for a component (the program's unless told otherwise):
// every press it signals, repeats of a held key included. And a shortcut of another program's,
// a component of the test's own, for the tests that show the session's other shortcuts work.

#include <QObject>
#include <QString>

namespace kde_test {

class ShortcutSignals : public QObject {
  Q_OBJECT
 public:
  // Listens on the session bus, from the return on; false when it cannot.
  bool listen(const QString& component = QStringLiteral("pendulumware"));
  int presses() const { return presses_; }

 private slots:
  void pressed(const QString& component, const QString& action, qlonglong timestamp);

 private:
  int presses_ = 0;
};

// The component another program would register, and the Qt key code of its one shortcut
// (Ctrl+Alt+O), which nothing else in the tests' sessions holds.
inline constexpr char kOtherProgramComponent[] = "pendulumtestother";
inline constexpr int kOtherProgramShortcut = 0x0C00004F;

// Gives KGlobalAccel the other program's shortcut, as a program of the session does at its start.
bool registerOtherProgramShortcut();

}  // namespace kde_test
