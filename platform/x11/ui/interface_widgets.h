#pragma once
// The X11 desktop's interface, drawn with Qt Widgets' own widgets: the tray icon and its menu, the
// preferences dialog, alerts, and the recorder's key capture. The desktop forwards the port's
// interface operations here; each follows the contract of the operation it serves
// (platform/desktop.h).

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
