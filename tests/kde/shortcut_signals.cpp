#include "tests/kde/shortcut_signals.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <QStringList>

namespace kde_test {

bool ShortcutSignals::listen(const QString& component) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.connect(
          QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/") + component,
          QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"),
          this, SLOT(pressed(QString, QString, qlonglong)))) {
    return false;
  }
  // Qt asks the bus for the signal without waiting: a call answered after it shows the bus has
  // the match, so no press signalled from now on is missed.
  return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.kglobalaccel")).isValid();
}

void ShortcutSignals::pressed(const QString& /*component*/, const QString& /*action*/,
                              qlonglong /*timestamp*/) {
  ++presses_;
}

bool registerOtherProgramShortcut() {
  qDBusRegisterMetaType<QList<int>>();
  const QStringList action = {QString::fromLatin1(kOtherProgramComponent),
                              QStringLiteral("other-action"), QStringLiteral("Another Program"),
                              QStringLiteral("Another program's action")};
  auto call = [](const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
        QStringLiteral("org.kde.KGlobalAccel"), method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
  };
  // The flags: in use now, with exactly this key.
  const uint setPresentNoAutoloading = 6;
  if (call(QStringLiteral("doRegister"), {action}).type() != QDBusMessage::ReplyMessage)
    return false;
  return call(QStringLiteral("setShortcut"),
              {action, QVariant::fromValue(QList<int>{kOtherProgramShortcut}),
               setPresentNoAutoloading})
             .type() == QDBusMessage::ReplyMessage;
}

}  // namespace kde_test
