#pragma once
// A test case on a private KDE session, with the window system under test connected to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/kde/window_system.h"
#include "tests/kde/event_wait.h"
#include "tests/kde/kde_session.h"

namespace kde_test {

class KdeDesktop : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(entries_ ? session_.start(*entries_) : session_.start(grant_), "");
    windows_ = std::make_unique<kde::WindowSystem>();
    ASSERT_TRUE(windows_->connected());
  }

  // Starts a window program with one window and waits until the window system lists it and
  // the window has the focus. KWin lists a window before it is shown and focuses it once shown:
  // a test that went on earlier would see that focus arrive in the middle of what it checks.
  TestWindows* startApplication(const QString& title) {
    TestWindows* application = session_.startWindows({title});
    if (!application)
      return nullptr;
    if (!waitUntil([&] { return windowsOf(application).size() == 1; }))
      ADD_FAILURE() << "the window " << title.toStdString() << " was never listed";
    if (!application->waitUntilActive(title))
      ADD_FAILURE() << "the window " << title.toStdString() << " never got the focus";
    return application;
  }

  // Opens another window of the application and gives its number once it is listed and has
  // the focus.
  platform::WindowNumber openWindow(TestWindows* application, const QString& title) {
    const std::vector<platform::WindowNumber> before = windowsOf(application);
    application->send(QStringLiteral("open ") + title);
    platform::WindowNumber opened = platform::kNoWindow;
    waitUntil([&] {
      for (platform::WindowNumber window : windowsOf(application)) {
        if (std::find(before.begin(), before.end(), window) == before.end())
          opened = window;
      }
      return opened != platform::kNoWindow;
    });
    if (!application->waitUntilActive(title))
      ADD_FAILURE() << "the window " << title.toStdString() << " never got the focus";
    return opened;
  }

  std::vector<platform::WindowNumber> windowsOf(TestWindows* application) {
    return windows_->processWindows(application->pid());
  }

  // The window system's window list front to back, as window numbers.
  std::vector<platform::WindowNumber> listedNumbers() {
    std::vector<platform::WindowNumber> numbers;
    for (const platform::ListedWindow& window : windows_->windowList())
      numbers.push_back(window.window);
    return numbers;
  }

  KdeSession::Grant grant_ = KdeSession::Grant::TestProgram;
  // When set, these entries are installed in place of the grant.
  std::optional<KdeSession::Entries> entries_;
  KdeSession session_;
  std::unique_ptr<kde::WindowSystem> windows_;
};

}  // namespace kde_test
