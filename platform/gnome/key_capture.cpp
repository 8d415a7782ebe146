// The recorder's key capture on GNOME: platform/qt's capture in the program's own windows, each
// press read by its scan code, as the Shell's accelerator takes the key.

#include "platform/gnome/key_capture.h"

#include <QKeyEvent>

#include "platform/gnome/shell_accelerator.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/widget_key_table.h"

namespace gnome {

std::optional<platform::KeyEvent> keyEventForScanCode(uint32_t scanCode, uint32_t qtModifiers) {
  const std::optional<uint16_t> key = virtualKeyForShellKeyCode(scanCode);
  if (!key)
    return std::nullopt;
  return platform::KeyEvent{*key, qtkit::ui::modifiersFromQt(qtModifiers)};
}

platform::KeyCaptureScope startOwnWindowKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  return qtkit::ui::startWidgetKeyCapture(std::move(pressed), [](const QKeyEvent& event) {
    return keyEventForScanCode(event.nativeScanCode(),
                               static_cast<uint32_t>(event.modifiers().toInt()));
  });
}

void stopOwnWindowKeyCapture() {
  qtkit::ui::stopWidgetKeyCapture();
}

}  // namespace gnome
