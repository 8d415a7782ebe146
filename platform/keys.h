#pragma once
// Keys, modifiers and key presses as the program and every desktop speak them.
//
// Key codes are the key numbers of platform/virtual_key_codes.h (13 is W): they are what the
// settings store, so they are the same on every desktop; each desktop maps them to its own keys
// with a fixed table.

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace platform {

// The modifier keys held with a key, as a set: Ctrl, Alt, Super (the Windows or logo key) and
// Shift. Lock keys (Caps Lock, Num Lock) are no modifiers: a desktop leaves them out.
class Modifiers {
 public:
  constexpr Modifiers() = default;
  static constexpr Modifiers ctrl() { return Modifiers(1); }
  static constexpr Modifiers alt() { return Modifiers(2); }
  static constexpr Modifiers super() { return Modifiers(4); }
  static constexpr Modifiers shift() { return Modifiers(8); }

  constexpr bool empty() const { return bits_ == 0; }
  // Whether every modifier of `some` is held (false for an empty `some`).
  constexpr bool has(Modifiers some) const {
    return !some.empty() && (bits_ & some.bits_) == some.bits_;
  }
  // Whether any modifier of `some` is held.
  constexpr bool any(Modifiers some) const { return (bits_ & some.bits_) != 0; }
  constexpr explicit operator bool() const { return !empty(); }

  constexpr Modifiers operator|(Modifiers other) const { return Modifiers(bits_ | other.bits_); }
  constexpr Modifiers operator&(Modifiers other) const { return Modifiers(bits_ & other.bits_); }
  constexpr Modifiers& operator|=(Modifiers other) { return *this = *this | other; }
  friend constexpr auto operator<=>(Modifiers, Modifiers) = default;

 private:
  constexpr explicit Modifiers(uint8_t bits) : bits_(bits) {}
  uint8_t bits_ = 0;
};

inline constexpr Modifiers kCtrl = Modifiers::ctrl();
inline constexpr Modifiers kAlt = Modifiers::alt();
inline constexpr Modifiers kSuper = Modifiers::super();
inline constexpr Modifiers kShift = Modifiers::shift();
// A global shortcut holds at least one of these: Shift alone only types capitals.
inline constexpr Modifiers kShortcutModifiers = kCtrl | kAlt | kSuper;

// A key with the modifiers that must be held with it.
struct KeyCombination {
  uint32_t keyCode = 0;
  Modifiers modifiers{};
  friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

// One key press, for the shortcut recorder.
struct KeyEvent {
  uint16_t keyCode = 0;   // the key number
  Modifiers modifiers{};  // what was held with it
};

// Why the program does not hold a combination it registered.
enum class HotKeyProblem {
  None,
  HeldElsewhere,  // another program holds it
  NoSuchKey,      // the keyboard has no such key
  NeedsModifier,  // it has none of Ctrl, Alt and Super
  Unavailable,    // the desktop's key service is not there (say, a Shell extension turned off)
};

// What became of a hot-key registration.
struct HotKeyRegistration {
  // Identifies the registration for unregisterHotKey(); 0 when it was refused for good.
  uint64_t id = 0;
  // Whether the combination is the program's now. A registration with an id that is not held
  // waits: the desktop takes the combination once it can (see registerHotKey()).
  bool held = false;
  HotKeyProblem problem = HotKeyProblem::None;
  // Why it is not held, for the user ("another program holds it", "the keyboard has no such
  // key", "a shortcut needs Ctrl, Alt or Super"); empty when held.
  std::string refusal;
  bool accepted() const { return held; }
};

// What a hot-key registration calls, from the event loop.
struct HotKeyCallbacks {
  HotKeyCallbacks() = default;
  // A registration that only hears its presses; implicit, so the press callback alone will do.
  template <std::invocable Pressed>
  HotKeyCallbacks(Pressed onPress) : pressed(std::move(onPress)) {}

  // One press of the combination.
  std::function<void()> pressed;
  // A waiting registration was taken, or a held one was lost: the registration as it stands now.
  // Optional.
  std::function<void(const HotKeyRegistration&)> changed;
};

// Who binds the global hot key on a desktop.
struct HotKeyBinding {
  // False on a desktop that lets the program register the hot key (registerHotKey) and the
  // recorder record it. True on one whose hot keys only its own configuration binds (a Wayland
  // compositor that lets no client take keys): there the user binds the program's `--toggle`
  // command to the combination, and the program registers nothing and records nothing.
  bool byDesktopConfiguration = false;
  // With byDesktopConfiguration: the line that binds the combination to `pendulumware --toggle`
  // in the desktop's configuration, as the user is to copy it; empty when the combination
  // cannot be written there. Empty otherwise.
  std::string configurationLine;
  // With byDesktopConfiguration, on a desktop whose configuration binds no key to a command at
  // all: what is true there instead, in the desktop's words, as one sentence (what may run
  // `pendulumware --toggle`). No shortcut is then shown: none is bound. Empty otherwise.
  std::string nothingBindsKeys;
};

// How the desktop names the four modifiers on its keyboards, for display texts such as
// "Ctrl+Alt+W". `required` names the modifiers of which a shortcut needs one, as a phrase:
// "Ctrl, Alt, or Super".
struct ModifierNames {
  std::string ctrl;
  std::string alt;
  std::string super;
  std::string shift;
  std::string required;
};

// Where the recorder's key presses can come from while it records.
struct KeyCaptureScope {
  bool ownWindows = false;         // presses in the program's own windows (they go nowhere else)
  bool otherApplications = false;  // presses sent to other applications (which still get them)
};

}  // namespace platform
