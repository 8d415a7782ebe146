#pragma once
// The interface drawn with Qt Widgets' own widgets, for every desktop that runs the program on
// Qt: the tray icon and its menu, the preferences dialog, alerts, and a key capture for the
// recorder inside the program's own windows. A desktop forwards the port's interface operations
// here; each follows the contract of the operation it serves (platform/desktop.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "platform/interface.h"
#include "platform/keys.h"

class QKeyEvent;

namespace qtkit::ui {

// The tray icon with the program's menu (QSystemTrayIcon + QMenu).
std::unique_ptr<platform::TrayIcon> makeTrayIcon(platform::TrayMenu menu);

// The preferences dialog (QDialog) drawn from the model; reports to `events`.
std::unique_ptr<platform::PrefsWindowView> makePrefsDialog(const platform::PrefsWindowModel& model,
                                                           platform::PrefsWindowEvents& events);

// How a desktop reads one of the presses Qt delivers as the port's key event; nothing for a key
// it does not record (a modifier, a key its table lacks).
using KeyPressReader = std::function<std::optional<platform::KeyEvent>(const QKeyEvent&)>;

// The press by its key symbol, in the stored numbering (widget_key_table.h).
std::optional<platform::KeyEvent> keyEventBySymbol(const QKeyEvent& event);

// The recorder's key capture from the key presses Qt delivers to the program's own windows, for
// desktops that offer no global watch on the keyboard; Desktop::startKeyCapture/stopKeyCapture
// say how. Each press is read by `read`. The scope it returns is the program's own windows only.
platform::KeyCaptureScope startWidgetKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed, KeyPressReader read = keyEventBySymbol);
void stopWidgetKeyCapture();

}  // namespace qtkit::ui
