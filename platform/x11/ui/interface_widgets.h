#pragma once
// The native interface of the X11 desktop on Qt Widgets, as X11Desktop calls it.

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/interface.h"
#include "platform/keys.h"

namespace x11::ui {
// The tray icon with the program's menu (QSystemTrayIcon + QMenu).
std::unique_ptr<platform::StatusItem> makeTrayIcon(platform::TrayMenu menu);
// The preferences dialog (QDialog) drawn from the model; reports to `events`.
std::unique_ptr<platform::PrefsWindowView> makePrefsDialog(const platform::PrefsWindowModel& model,
                                                           platform::PrefsWindowEvents& events);
// A modal QMessageBox sized for its text; returns the button index as Desktop::runAlert says.
size_t runAlertBox(const platform::AlertContent& alert);
// The recorder's key capture (XInput2 raw presses from any window, the program's own included),
// as Desktop::startKeyCapture/stopKeyCapture say; key codes in the stored numbering.
platform::KeyCaptureScope startKeyCapture(std::function<void(const platform::KeyEvent&)> pressed);
void stopKeyCapture();
}  // namespace x11::ui
