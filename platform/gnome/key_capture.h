#pragma once
// The recorder's key capture on GNOME: the presses Qt delivers to the program's own windows, by
// the key's position (its scan code), as the hot key takes it. GNOME Shell shows no client the
// presses meant for other applications.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/keys.h"

namespace gnome {

// As Desktop::startKeyCapture and Desktop::stopKeyCapture say; the scope is the program's own
// windows. Needs Qt's application object.
platform::KeyCaptureScope startOwnWindowKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed);
void stopOwnWindowKeyCapture();

// The press the recorder records for a key at the Shell's key code with Qt's modifiers
// (Qt::KeyboardModifiers as bits); nothing for a modifier key or a key the table lacks.
std::optional<platform::KeyEvent> keyEventForScanCode(uint32_t scanCode, uint32_t qtModifiers);

}  // namespace gnome
