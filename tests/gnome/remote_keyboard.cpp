/*
 * Opens a remote-desktop session with mutter in the constructor and sends each key event to it as
 * a blocking D-Bus call. The path in session_ links the methods: it stays empty unless both
 * CreateSession and Start were answered, and started(), type() and the destructor go by it.
 */
#include "tests/gnome/remote_keyboard.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <vector>

namespace gnome_test {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
constexpr int kTimeoutMs = 10000;

}  // namespace

RemoteKeyboard::RemoteKeyboard(QDBusConnection bus) : bus_(std::move(bus)) {
  const QDBusMessage created = bus_.call(
      QDBusMessage::createMethodCall(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                     kService, QStringLiteral("CreateSession")),
      QDBus::Block, kTimeoutMs);
  // An error reply carries text, not an object path, so the signature is checked before the first
  // argument is read.
  if (created.type() != QDBusMessage::ReplyMessage || created.signature() != QStringLiteral("o"))
    return;
  const QString session = created.arguments().at(0).value<QDBusObjectPath>().path();
  const QDBusMessage started = bus_.call(
      QDBusMessage::createMethodCall(kService, session, kSessionInterface, QStringLiteral("Start")),
      QDBus::Block, kTimeoutMs);
  if (started.type() == QDBusMessage::ReplyMessage)
    session_ = session;
}

RemoteKeyboard::~RemoteKeyboard() {
  if (started())
    bus_.call(QDBusMessage::createMethodCall(kService, session_, kSessionInterface,
                                             QStringLiteral("Stop")),
              QDBus::Block, kTimeoutMs);
}

bool RemoteKeyboard::type(std::initializer_list<uint32_t> keys) {
  bool sent = started();
  for (uint32_t key : keys)
    sent = sent && send(key, true);
  // Keys 29 and 17 go out as 29 down, 17 down, 17 up, 29 up. A refused press stops further
  // presses, but every key is still released: send() stands before && so that an earlier failure
  // cannot skip it and leave a key held.
  const std::vector<uint32_t> held(keys);
  for (auto key = held.rbegin(); key != held.rend(); ++key)
    sent = send(*key, false) && sent;
  return sent;
}

bool RemoteKeyboard::announce() {
  return type({key::kLeftShift});
}

bool RemoteKeyboard::send(uint32_t key, bool pressed) {
  QDBusMessage event = QDBusMessage::createMethodCall(kService, session_, kSessionInterface,
                                                      QStringLiteral("NotifyKeyboardKeycode"));
  event << key << pressed;
  return bus_.call(event, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace gnome_test
