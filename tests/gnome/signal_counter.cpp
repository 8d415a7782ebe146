#include "tests/gnome/signal_counter.h"

namespace gnome_test {

SignalCounter::SignalCounter(QDBusConnection bus, const QString& path, const QString& interface,
                             std::initializer_list<const char*> names) {
  for (const char* name : names)
    bus.connect(QString(), path, interface, QString::fromLatin1(name), this,
                SLOT(onSignal(QDBusMessage)));
}

void SignalCounter::onSignal(const QDBusMessage& message) {
  ++counts_[message.member().toStdString()];
}

}  // namespace gnome_test
