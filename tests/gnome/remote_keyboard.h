#pragma once
// Key presses as a remote-desktop client sends them to mutter (org.gnome.Mutter.RemoteDesktop):
// they go through the compositor's input handling like a real keyboard's. Mutter ends the
// session when its client leaves the bus, so the object keeps it open on the test's connection
// for its lifetime.

#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace gnome_test {

// Kernel key codes (linux/input-event-codes.h), as the remote-desktop interface takes them.
namespace key {
constexpr uint32_t kLeftControl = 29;
constexpr uint32_t kLeftAlt = 56;
constexpr uint32_t kLeftShift = 42;
constexpr uint32_t kW = 17;
constexpr uint32_t kB = 48;
constexpr uint32_t kEscape = 1;
constexpr uint32_t kSpace = 57;
constexpr uint32_t kQ = 16;
constexpr uint32_t kReturn = 28;
}  // namespace key

class RemoteKeyboard {
 public:
  explicit RemoteKeyboard(QDBusConnection bus);
  ~RemoteKeyboard();
  RemoteKeyboard(const RemoteKeyboard&) = delete;
  RemoteKeyboard& operator=(const RemoteKeyboard&) = delete;

  bool started() const { return !session_.isEmpty(); }
  // Presses the keys in order, then lets go of them in the reverse order. False when mutter
  // refused one of the events.
  bool type(std::initializer_list<uint32_t> keys);
  // One key's press or release alone. False when mutter refused it.
  bool send(uint32_t key, bool pressed);
  // Gives the seat its keyboard by pressing and letting go of Shift. Until the session's first
  // press the seat has none, and a Wayland client binds its keyboard only when the seat has one,
  // losing the presses made before it has: type this before a client that is to see keys starts.
  bool announce();

 private:
  QDBusConnection bus_;
  QString session_;
};

}  // namespace gnome_test
