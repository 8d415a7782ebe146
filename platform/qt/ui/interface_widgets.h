#pragma once
// The interface drawn with Qt Widgets' own widgets, for every desktop that runs the program on
// Qt: the tray icon and its menu, the preferences dialog, alerts, and a key capture for the
// recorder inside the program's own windows. A desktop forwards the port's interface operations
// here; each follows the contract of the operation it serves (platform/desktop.h).

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/interface.h"
#include "platform/keys.h"

namespace qtkit::ui {

// The tray icon with the program's menu (QSystemTrayIcon + QMenu).
std::unique_ptr<platform::StatusItem> makeTrayIcon(platform::TrayMenu menu);

// The preferences dialog (QDialog) drawn from the model; reports to `events`.
std::unique_ptr<platform::PrefsWindowView> makePrefsDialog(const platform::PrefsWindowModel& model,
                                                           platform::PrefsWindowEvents& events);

// A modal QMessageBox sized for its text; returns the button index as Desktop::runAlert says.
size_t runAlertBox(const platform::AlertContent& alert);

// The recorder's key capture from the key presses Qt delivers to the program's own windows, for
// desktops that offer no global watch on the keyboard; Desktop::startKeyCapture/stopKeyCapture
// say how. Key codes in the stored numbering (widget_key_table.h). The scope it returns is the
// program's own windows only.
platform::KeyCaptureScope startWidgetKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed);
void stopWidgetKeyCapture();

}  // namespace qtkit::ui
