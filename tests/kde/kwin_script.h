#pragma once
// KWin scripts for the tests: a script runs inside the session's KWin, sees every window as it
// appears, and reports back to the test over the session bus (callDBus) to an object the test
// serves.

#include <map>
#include <string>

#include <QObject>
#include <QString>

namespace kde_test {

// Loads the script (JavaScript, KWin's scripting API) into the session's KWin under `name` and
// starts it. Empty on success, else what failed.
std::string runKwinScript(const QString& file, const QString& source, const QString& name);

// The object scripts report to, at kScriptReportsPath on the test's own bus connection: each
// report is one word.
inline constexpr char kScriptReportsPath[] = "/io/github/pendulumware/Tests/Reports";
inline constexpr char kScriptReportsInterface[] = "io.github.pendulumware.Tests.Reports";

class ScriptReports : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.pendulumware.Tests.Reports")
 public:
  // Serves the object; false when it cannot.
  bool serve();
  ~ScriptReports() override;
  int count(const QString& what) const;
  // The script line that reports `what`, for the test's bus connection.
  static QString reportCall(const QString& what);

 public slots:
  void Report(const QString& what);

 private:
  std::map<QString, int> counts_;
  bool served_ = false;
};

}  // namespace kde_test
