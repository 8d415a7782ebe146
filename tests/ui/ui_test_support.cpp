#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QCoreApplication>

namespace ui_test {

std::shared_ptr<NSWindow> makeWindow(NSSize size) {
  return std::make_shared<NSWindow>(NSRect{{0, 0}, size},
                                    NSWindowStyleMaskTitled | NSWindowStyleMaskClosable,
                                    NSBackingStoreBuffered, false);
}

QWidget* topLevelTitled(const QString& title) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowTitle() == title)
      return widget;
  }
  return nullptr;
}

void settle() {
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

void pressKey(QWidget& target, int qtKey, Qt::KeyboardModifiers modifiers, uint32_t xKeycode,
              uint32_t xState) {
  QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, xKeycode, 0, xState);
  QApplication::sendEvent(&target, &press);
}

}  // namespace ui_test
