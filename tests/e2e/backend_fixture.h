#pragma once
// A private desktop with this test process's own Qt application connected to it, so the X11
// desktop's operations can be called directly.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/x11/x11_desktop.h"
#include "tests/e2e/private_desktop.h"

namespace e2e {

class BackendOnPrivateDesktop : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Handles the events Qt has read so far.
  static void pump();
  // waitUntil() that keeps the application's event loop going meanwhile.
  static bool eventually(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout = kDeadline);
  // Waits until the X11 desktop has been handed every event the server sent this process before
  // now: the desktop keeps its window list current from events, so what other clients did up to
  // here shows in the next answer.
  bool handledEventsSoFar();

  PrivateDesktop desktop;
  std::unique_ptr<QApplication> app;
  // The port's operations on that desktop.
  x11::X11Desktop x11Desktop;
};

}  // namespace e2e
