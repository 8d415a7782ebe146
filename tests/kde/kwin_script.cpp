#include "tests/kde/kwin_script.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>

#include "tests/kde/event_wait.h"

namespace kde_test {

namespace {

QDBusMessage callScripting(const QString& path, const QString& interface, const QString& method,
                           const QVariantList& arguments) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
  call.setArguments(arguments);
  return callServing(call);
}

}  // namespace

std::string runKwinScript(const QString& file, const QString& source, const QString& name) {
  QFile script(file);
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      script.write(source.toUtf8()) < 0) {
    return "cannot write the script";
  }
  script.close();
  const QDBusMessage loaded =
      callScripting(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                    QStringLiteral("loadScript"), {file, name});
  if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().value(0).toInt() < 0)
    return "KWin did not load the script";
  const QDBusMessage started =
      callScripting(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                    QStringLiteral("start"), {});
  return started.type() == QDBusMessage::ReplyMessage ? "" : "KWin did not start the script";
}

bool ScriptReports::serve() {
  served_ = QDBusConnection::sessionBus().registerObject(QString::fromLatin1(kScriptReportsPath),
                                                         this, QDBusConnection::ExportAllSlots);
  return served_;
}

ScriptReports::~ScriptReports() {
  if (served_)
    QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kScriptReportsPath));
}

int ScriptReports::count(const QString& what) const {
  const auto found = counts_.find(what);
  return found == counts_.end() ? 0 : found->second;
}

QString ScriptReports::reportCall(const QString& what) {
  return QStringLiteral("callDBus(\"%1\", \"%2\", \"%3\", \"Report\", \"%4\");")
      .arg(QDBusConnection::sessionBus().baseService(), QString::fromLatin1(kScriptReportsPath),
           QString::fromLatin1(kScriptReportsInterface), what);
}

void ScriptReports::Report(const QString& what) {
  ++counts_[what];
}

}  // namespace kde_test
