#pragma once
// Keys, modifiers and key presses as the program and every desktop speak them.
//
// Key codes are the virtual key codes of platform/virtual_key_codes.h (13 is W): they are what
// the settings store, so they are the same on every desktop; each desktop maps them to its own
// keys with a fixed table.

#include <cstdint>
#include <string>

namespace platform {

// The modifier bits of a stored shortcut and of a hot-key registration. On a PC keyboard
// Option is Alt and Command is Super (the Windows key).
constexpr uint32_t kCommandKey = 0x100;
constexpr uint32_t kShiftKey = 0x200;
constexpr uint32_t kOptionKey = 0x800;
constexpr uint32_t kControlKey = 0x1000;

// A key with the modifiers that must be held with it.
struct KeyCombination {
  uint32_t keyCode = 0;
  uint32_t modifiers = 0;  // the bits above
  friend bool operator==(const KeyCombination&, const KeyCombination&) = default;
};

// The modifier state a key press carries: which keys were down when it was pressed.
using EventFlags = uint64_t;
constexpr EventFlags kEventFlagCapsLock = 0x10000;
constexpr EventFlags kEventFlagShift = 0x20000;
constexpr EventFlags kEventFlagControl = 0x40000;
constexpr EventFlags kEventFlagOption = 0x80000;
constexpr EventFlags kEventFlagCommand = 0x100000;
constexpr EventFlags kEventFlagNumericPad = 0x200000;
constexpr EventFlags kEventFlagFunction = 0x800000;

// One key press, for the shortcut recorder.
struct KeyEvent {
  uint16_t keyCode = 0;  // virtual key code
  EventFlags modifierFlags = 0;
};

// What became of a hot-key registration.
struct HotKeyRegistration {
  // Identifies the registration for unregisterHotKey(); 0 when refused.
  uint64_t id = 0;
  bool accepted() const { return id != 0; }
  // Why it was refused, for the user ("another program holds it", "the keyboard has no such
  // key", "a shortcut needs Ctrl, Alt or Super"); empty when accepted.
  std::string refusal;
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
};

// How the desktop names the four modifiers on its keyboards, for display texts such as
// "Ctrl+Alt+W". `required` names the modifiers of which a shortcut needs one, as a phrase:
// "Cmd, Ctrl, or Opt".
struct ModifierNames {
  std::string control;
  std::string option;
  std::string command;
  std::string shift;
  std::string required;
};

// Where the recorder's key presses can come from while it records.
struct KeyCaptureScope {
  bool ownWindows = false;         // presses in the program's own windows (they go nowhere else)
  bool otherApplications = false;  // presses sent to other applications (which still get them)
};

}  // namespace platform
