// The configuration line on a headless sway: sway takes every line the table makes, and
// pressing the keys then runs `pendulumware --toggle`.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/virtual_key_codes.h"
#include "platform/wlroots/shortcut_configuration.h"
#include "tests/wlroots/headless_compositor.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;
using wlroots::shortcutConfigurationLine;

// Sway refuses a binding whose key or modifier it does not know, so every line the table makes
// must pass. Bound at run time over its IPC, as its configuration would.
TEST(WlrootsShortcutLineOnSway, SwayTakesTheLineOfEveryKeyAndModifier) {
  wlroots_test::HeadlessCompositor sway(wlroots_test::Compositor::Sway);
  ASSERT_TRUE(sway.started()) << sway.failure();
  int lines = 0;
  for (uint32_t code = 0; code < 0x80; ++code) {
    const std::string line = shortcutConfigurationLine({code, kCtrl}, wlroots::Compositor::Sway);
    if (line.empty())
      continue;
    ++lines;
    EXPECT_TRUE(sway.command(line)) << line;
  }
  EXPECT_GT(lines, 100);
  for (unsigned subset = 0; subset < 16; ++subset) {
    platform::Modifiers bits;
    if (subset & 1)
      bits |= kCtrl;
    if (subset & 2)
      bits |= kAlt;
    if (subset & 4)
      bits |= kShift;
    if (subset & 8)
      bits |= kSuper;
    const std::string line = shortcutConfigurationLine({vk::K, bits}, wlroots::Compositor::Sway);
    if (!line.empty()) {
      EXPECT_TRUE(sway.command(line)) << line;
    }
  }
}

// The line in sway's configuration, a fake `pendulumware` first in its PATH, and Control+W
// pressed through the virtual keyboard: sway runs `pendulumware --toggle`.
TEST(WlrootsShortcutLineOnSway, PressingTheKeysRunsTheToggle) {
  e2e::TempFolder programs;
  const std::string called = programs.file("called");
  ASSERT_EQ(mkfifo(called.c_str(), 0666), 0);
  ASSERT_EQ(chmod(called.c_str(), 0666), 0);
  const std::string fake = programs.file("pendulumware");
  e2e::writeFile(fake, "#!/bin/sh\necho \"$@\" > '" + called + "'\n");
  ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
  ASSERT_EQ(chmod(programs.path().c_str(), 0755), 0);
  const int reader = open(called.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  wlroots_test::HeadlessCompositor sway(
      wlroots_test::Compositor::Sway,
      {shortcutConfigurationLine({vk::W, kCtrl}, wlroots::Compositor::Sway)},
      programs.path().string());
  ASSERT_TRUE(sway.started()) << sway.failure();
  e2e::ChildOptions options;
  options.environment = sway.clientEnvironment();
  ASSERT_EQ(e2e::runCommand({"wtype", "-M", "ctrl", "w", "-m", "ctrl"}, options), 0);

  std::string arguments;
  pollfd readable{.fd = reader, .events = POLLIN, .revents = 0};
  const auto patience = std::chrono::milliseconds(wlroots_test::kPatience).count();
  while (arguments.find('\n') == std::string::npos &&
         poll(&readable, 1, static_cast<int>(patience)) > 0) {
    char buffer[64];
    const ssize_t got = read(reader, buffer, sizeof buffer);
    if (got <= 0)
      break;
    arguments.append(buffer, static_cast<size_t>(got));
  }
  close(reader);
  EXPECT_EQ(arguments, "--toggle\n");
}

}  // namespace
