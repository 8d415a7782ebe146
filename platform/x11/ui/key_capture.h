#pragma once
// The X11 desktop's key capture for the shortcut recorder: raw XInput 2 presses from any window,
// the program's own included, as Desktop::startKeyCapture/stopKeyCapture say; key codes in the
// stored numbering.

#include <functional>

#include "platform/keys.h"

namespace x11::ui {

platform::KeyCaptureScope startKeyCapture(std::function<void(const platform::KeyEvent&)> pressed);
void stopKeyCapture();

}  // namespace x11::ui
