#pragma once
// The registered hot keys and the key events that fire them.

#include <xcb/xcb.h>

namespace x11 {

// Called by the event filter for every key press and release on the root window. Returns true
// when the event belongs to a registered hot key (the event is then consumed). A press sends one
// hot-key event to the registration's target from the event loop; repeats while the key is held
// send nothing.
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
