/*
 * Adds one to a counter for each press signal KGlobalAccel sends on the session bus once listen
 * has subscribed.
 */
#include "tests/kde/shortcut_signals.h"

#include <QDBusConnection>

namespace kde_test {

bool ShortcutSignals::listen() {
  // SLOT matches by signature text, so its types must follow the declaration of pressed.
  return QDBusConnection::sessionBus().connect(
      QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/component/pendulumware"),
      QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"),
      this, SLOT(pressed(QString, QString, qlonglong)));
}

void ShortcutSignals::pressed(const QString& /*component*/, const QString& /*action*/,
                              qlonglong /*timestamp*/) {
  ++presses_;
}

}  // namespace kde_test
