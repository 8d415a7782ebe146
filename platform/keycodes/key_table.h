#pragma once
// The one table of the keys the program knows: for each stored key code
// (platform/virtual_key_codes.h, which names a key by its position on a US keyboard) the kernel's
// code of the key in that position and the xkb key symbols a US layout gives it. The desktops
// read it by key code (X11, GNOME Shell, the wlroots keymap), by key symbol (the recorder in the
// program's own windows, KWin's Qt keys) and by key symbol name (sway's and the wlroots
// compositors' bindings), so a shortcut recorded on one desktop takes the same key on another.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace keycodes {

struct Key {
  // The stored key code.
  uint16_t code = 0;
  // The kernel's code of the key in that position (linux/input-event-codes.h). Where a PC
  // keyboard has other keys than a Mac one, the PC key takes the code of the Mac key in its
  // place: Print is F13, Scroll Lock F14, Pause F15, Insert Help, Num Lock the keypad's Clear;
  // Menu, which a Mac keyboard lacks, has a code of its own.
  uint16_t evdev = 0;
  // The xkb key symbol the US layout gives the key with no modifier held (the keypad's with Num
  // Lock on); 0 for a modifier key.
  uint32_t symbol = 0;
  // The symbol with Shift held, where it is another ("A" for "a", "!" for "1", ISO_Left_Tab for
  // Tab, the keypad's with Num Lock off); 0 where Shift gives the same symbol.
  uint32_t shiftedSymbol = 0;
  // `symbol`'s name as key bindings write it ("w", "bracketleft", "Page_Up"): xkb reads it back
  // as `symbol`. Empty for a modifier key.
  std::string_view symbolName;
  // Shift, Control, Option, Command or Caps Lock: held with a key, never a shortcut's key itself.
  bool modifier = false;
};

// xkb numbers keys by the kernel's codes plus 8, and so do X servers and GNOME Shell.
inline constexpr uint32_t kXkbKeycodeOffset = 8;

// Every key of the table, each stored key code once.
std::span<const Key> keys();

// The key of a stored key code; nothing for a code no key has (a 32-bit code whose low half
// names a key among them).
const Key* keyOfCode(uint32_t code);

// The key at the kernel's key code `evdev`; nothing for a key the table lacks.
const Key* keyAtEvdev(uint32_t evdev);

// The xkb (and X, and GNOME Shell) key code of the key of `code`: its kernel code plus 8.
std::optional<uint32_t> xkbKeycodeOf(uint32_t code);

// The key at xkb key code `keycode`; nothing for a key the table lacks.
const Key* keyAtXkbKeycode(uint32_t keycode);

// The key that types `symbol` on a US layout: the key whose own symbol it is, or, with Shift
// held, first the key whose shifted symbol it is. So "<" is the ISO keyboard's extra key, or the
// comma key with Shift held, and "A" is the A key either way (Caps Lock gives it without Shift).
// Nothing for a modifier's symbol or a symbol no key of the US layout types.
const Key* keyOfSymbol(uint32_t symbol, bool shiftHeld);

}  // namespace keycodes
