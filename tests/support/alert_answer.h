#pragma once
// An alert shown through the port and the answer it gets, for tests on a Qt event loop: the loop
// runs until the user (the test's own script) has answered it.

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/interface.h"

namespace test_support {

// Calls `show` with the callback the alert answers, and runs the loop until it is called; nothing
// when no answer comes within the deadline.
inline std::optional<size_t> answerOfAlert(
    const std::function<void(std::function<void(size_t)>)>& show, int deadlineMs = 10000) {
  std::optional<size_t> answer;
  QEventLoop loop;
  show([&](size_t button) {
    answer = button;
    loop.quit();
  });
  if (!answer) {
    QTimer::singleShot(deadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return answer;
}

// The message box on screen, the newest when there are several; null for none.
inline QMessageBox* shownMessageBox() {
  QMessageBox* shown = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
      shown = box;
  }
  return shown;
}

}  // namespace test_support
