#pragma once
// The registered hot keys and the key events that fire them.

#include <cstdint>
#include <functional>

#include <xcb/xcb.h>

#include "platform/keys.h"

namespace x11 {

// Why a registration is refused, as the user reads it.
inline constexpr const char* kNeedsCommandModifier = "a shortcut needs Ctrl, Alt or Super";
inline constexpr const char* kNoSuchKey = "the keyboard has no such key";
inline constexpr const char* kHeldByAnotherProgram = "another program holds it";
inline constexpr const char* kRegisteredAlready = "the program has registered it already";
inline constexpr const char* kServerRefused = "the X server refused it";
inline constexpr const char* kNoConnection = "there is no connection to the X server";

// Grabs the combination on the root window for every variant of the lock modifiers in use, or
// none of them. Refused when it has none of Ctrl, Alt and Super, when the
// keyboard has no key at that position, when this program or another holds it already, and when
// the server refuses. Each press calls `pressed` once, from the event loop; holding the keys
// calls it no more.
platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                            platform::HotKeyCallbacks callbacks);

// Releases the registration's grabs; its callback is not called again, not even for a press
// already queued. An id not registered is ignored.
void unregisterHotKey(uint64_t id);

// Called by the event filter for every key press and release on the root window. Returns true
// when the event belongs to a registered hot key (the event is then consumed). A press queues one
// call of the registration's callback; repeats while the key is held queue nothing.
bool handleHotKeyEvent(const xcb_key_press_event_t& event, bool pressed);

// Called by the event filter for a raw key release, which reaches the program wherever the core
// release goes. It ends the hold of every held hot key on `keycode`, so the next press counts as
// a press of its own. Raw releases are selected only while a hot key is down.
void hotKeyReleased(xcb_keycode_t keycode, xcb_timestamp_t time);

// Called by the event filter when the keyboard's mapping changed. Once the event loop gets to
// it, every registration whose lock modifiers moved (Num Lock onto another modifier, say) is
// grabbed for the new lock variants and released from the old ones; should the server refuse a
// new variant, that registration keeps the grabs it had. Repeated calls before then count once.
void keyboardMappingChanged();

}  // namespace x11
