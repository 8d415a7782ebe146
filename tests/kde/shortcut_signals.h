#pragma once
// Counts what KGlobalAccel itself reports for the program's component: every press it signals,
// repeats of a held key included.

#include <QObject>
#include <QString>

namespace kde_test {

class ShortcutSignals : public QObject {
  Q_OBJECT
 public:
  // Listens on the session bus; false when it cannot.
  bool listen();
  int presses() const { return presses_; }

 private slots:
  void pressed(const QString& component, const QString& action, qlonglong timestamp);

 private:
  int presses_ = 0;
};

}  // namespace kde_test
