// The window model's bookkeeping: replies that reach the program after later events, windows
// destroyed while their facts are read, numbers the server hands out again, and the stacking
// list's order. No server: the events and replies are the test's own, in the orders a real
// connection can deliver them.

#include <gtest/gtest.h>

#include "platform/x11/window_entries.h"

namespace {

using x11::WindowEntries;
using x11::WindowFacts;
using Windows = std::vector<xcb_window_t>;

constexpr xcb_window_t kA = 0x200001, kB = 0x200002, kC = 0x400001;

WindowFacts factsOf(xcb_window_t window, pid_t pid, bool viewable = true) {
  WindowFacts facts;
  facts.window = window;
  facts.pid = pid;
  facts.viewable = viewable;
  return facts;
}

std::optional<pid_t> pidOf(const WindowEntries& entries, xcb_window_t window) {
  const WindowFacts* facts = entries.factsOf(window);
  return facts ? facts->pid : std::nullopt;
}

TEST(WindowEntries, TheListRunsFrontToBackEachWindowOnceAndOnlyNewWindowsAreRead) {
  WindowEntries entries;
  // Bottom to top, as the root holds it: a window listed twice stands where it is frontmost.
  EXPECT_EQ(entries.listChanged({kA, kB, kA, XCB_WINDOW_NONE, kC}), (Windows{kC, kA, kB}));
  EXPECT_EQ(entries.frontToBack(), (Windows{kC, kA, kB}));
  for (xcb_window_t w : {kA, kB, kC})
    entries.readArrived(w, *entries.readStarted(w), factsOf(w, 10));
  // A restack reads nothing again; a window that left is forgotten, one that came is read.
  EXPECT_EQ(entries.listChanged({kC, kB, kA}), Windows{});
  EXPECT_EQ(entries.frontToBack(), (Windows{kA, kB, kC}));
  EXPECT_EQ(entries.listChanged({kB, kC, 0x500001}), Windows{0x500001});
  EXPECT_FALSE(entries.listed(kA));
  EXPECT_EQ(pidOf(entries, kC), 10);
  entries.listGone();
  EXPECT_TRUE(entries.frontToBack().empty());
  EXPECT_FALSE(entries.listed(kB));
}

TEST(WindowEntries, ANumberGivenAgainAfterADestroyIsANewWindow) {
  WindowEntries entries;
  entries.listChanged({kA});
  const x11::ReadSerial first = *entries.readStarted(kA);
  entries.readArrived(kA, first, factsOf(kA, 10));
  entries.destroyed(kA);
  EXPECT_FALSE(entries.listed(kA));
  EXPECT_TRUE(entries.frontToBack().empty());
  // The next list names the number again, now another client's window: it is read afresh.
  EXPECT_EQ(entries.listChanged({kA}), Windows{kA});
  EXPECT_EQ(entries.factsOf(kA), nullptr) << "nothing of the destroyed window is kept";
  const x11::ReadSerial second = *entries.readStarted(kA);
  entries.readArrived(kA, second, factsOf(kA, 20));
  EXPECT_EQ(pidOf(entries, kA), 20);
}

TEST(WindowEntries, AReplyOvertakenByALaterEventOrReadDoesNotCount) {
  struct Case {
    const char* row;
    // What happens between the read's request and its reply.
    std::function<void(WindowEntries&)> meanwhile;
    std::optional<pid_t> pidAfterLateReply;
  };
  const Case cases[] = {
      {"the window was destroyed", [](WindowEntries& e) { e.destroyed(kA); }, std::nullopt},
      {"destroyed, and its number given to a window listed again",
       [](WindowEntries& e) {
         e.destroyed(kA);
         e.listChanged({kA, kB});
       },
       std::nullopt},
      {"it left the list", [](WindowEntries& e) { e.listChanged({kB}); }, std::nullopt},
      {"a later read of it began", [](WindowEntries& e) { e.readStarted(kA); }, std::nullopt},
      {"the list was restacked",
       [](WindowEntries& e) {
         e.listChanged({kB, kA});
       },
       10},
  };
  for (const Case& c : cases) {
    WindowEntries entries;
    entries.listChanged({kB, kA});
    const x11::ReadSerial read = *entries.readStarted(kA);
    c.meanwhile(entries);
    entries.readArrived(kA, read, factsOf(kA, 10));
    EXPECT_EQ(pidOf(entries, kA), c.pidAfterLateReply) << c.row;
  }
}

TEST(WindowEntries, AWindowGoneBeforeItsReadIsListedWithoutFactsAndNotReadAgain) {
  WindowEntries entries;
  entries.listChanged({kA, kB});
  entries.readArrived(kA, *entries.readStarted(kA), factsOf(kA, 10));
  entries.readArrived(kB, *entries.readStarted(kB), std::nullopt);
  EXPECT_TRUE(entries.listed(kB));
  EXPECT_EQ(entries.factsOf(kB), nullptr);
  EXPECT_EQ(pidOf(entries, kA), 10);
  // A list that keeps naming it, as a hostile client's may, costs its read once.
  EXPECT_EQ(entries.listChanged({kB, kA, kB}), Windows{});
  EXPECT_FALSE(entries.readStarted(kC)) << "an unlisted window has nothing to read";
}

TEST(WindowEntries, AMapChangeShowsAtOnceAndAReplyFromBeforeItIsSetAside) {
  WindowEntries entries;
  entries.listChanged({kA});
  entries.readArrived(kA, *entries.readStarted(kA), factsOf(kA, 10, true));
  entries.mapChanged(kA, false);
  EXPECT_FALSE(entries.factsOf(kA)->viewable);
  // The model reads a window again after each of its events; the reply to the read before the
  // event, answered while the window was still unmapped, comes in late.
  const x11::ReadSerial before = *entries.readStarted(kA);
  entries.mapChanged(kA, true);
  const x11::ReadSerial after = *entries.readStarted(kA);
  entries.readArrived(kA, before, factsOf(kA, 10, false));
  EXPECT_TRUE(entries.factsOf(kA)->viewable);
  entries.readArrived(kA, after, factsOf(kA, 10, true));
  EXPECT_TRUE(entries.factsOf(kA)->viewable);
  entries.mapChanged(kC, true);  // not listed: nothing to change
  EXPECT_FALSE(entries.listed(kC));
}

}  // namespace
