// Window selection over arbitrary window lists: whatever the desktop lists, the activated
// process's window is the first entry whose owner is that process, that names a window, whose
// layer is 0 and that is on screen, and nothing else is ever chosen.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sim/desktop.h"
#include "tests/test_support.h"

namespace {

// Mostly values near the ones the rule compares with, so its branches are reached.
template <class T>
T consume(FuzzedDataProvider& in, std::initializer_list<T> interesting) {
  if (in.ConsumeBool())
    return *(interesting.begin() + in.ConsumeIntegralInRange<size_t>(0, interesting.size() - 1));
  return in.ConsumeIntegral<T>();
}

std::vector<platform::ListedWindow> consumeWindowList(FuzzedDataProvider& in,
                                                      platform::ProcessId pid) {
  std::vector<platform::ListedWindow> list;
  const int count = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < count && in.remaining_bytes(); ++i) {
    platform::ListedWindow w;
    // Neighbours of the process, wrapping at the ends of the range.
    const auto next = platform::ProcessId(uint32_t(pid) + 1);
    const auto before = platform::ProcessId(uint32_t(pid) - 1);
    w.pid = consume<platform::ProcessId>(in, {pid, next, before, 0, -1});
    w.window = consume<platform::WindowNumber>(in, {0, 1, 41, 0xFFFFFFFF});
    w.layer = consume<int64_t>(in, {0, 1, -1, 25, INT64_MIN, INT64_MAX});
    w.onScreen = in.ConsumeBool();
    list.push_back(w);
  }
  return list;
}

// The rule, written out on its own.
platform::WindowNumber expectedWindow(const std::vector<platform::ListedWindow>& list,
                                      platform::ProcessId pid) {
  for (const platform::ListedWindow& w : list) {
    if (w.pid == pid && w.window != 0 && w.layer == 0 && w.onScreen)
      return w.window;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static sim::Desktop desktop;
  static std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
  FuzzedDataProvider in(data, size);
  const platform::ProcessId pid =
      consume<platform::ProcessId>(in, {500, 0, -1, INT32_MIN, INT32_MAX});
  const std::vector<platform::ListedWindow> list = consumeWindowList(in, pid);
  desktop.scriptWindowList(list);
  if (WindowTrackerProbe::frontmostWindowID(*tracker, pid) != expectedWindow(list, pid))
    std::abort();
  return 0;
}
