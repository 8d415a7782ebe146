// What other clients set on their windows and on the root, read by the X11 desktop: any client may
// set any property to anything, of any type, format and length. A malformed value is ignored
// like a missing one, and the window list, the activation reports and the process's windows go
// on with what is sound.

#include <unistd.h>

#include <cstring>

#include "tests/e2e/backend_fixture.h"

namespace {

using e2e::BackendOnPrivateDesktop;

// A property value as a client could set it.
struct RawProperty {
  const char* row;
  xcb_atom_t type;
  // Bits per item: 8, 16 or 32. set() divides by format / 8, so a value below 8 would divide by
  // zero.
  uint8_t format;
  std::vector<uint8_t> bytes;
};

// Lays the items out in the host's byte order, which is how xcb expects property data, four bytes
// for each.
std::vector<uint8_t> bytesOf(std::initializer_list<uint32_t> items) {
  std::vector<uint8_t> bytes(items.size() * 4);
  std::memcpy(bytes.data(), std::data(items), bytes.size());
  return bytes;
}

class MalformedProperties : public BackendOnPrivateDesktop {
 protected:
  void set(xcb_window_t window, const std::string& name, const RawProperty& value) {
    e2e::XProbe& probe = desktop.probe();
    // The request counts items, not bytes: 4 bytes are one item at format 32, two at 16 and four
    // at 8. Bytes that do not fill an item would be left out.
    const uint32_t items = static_cast<uint32_t>(value.bytes.size() / (value.format / 8));
    xcb_change_property(probe.connection(), XCB_PROP_MODE_REPLACE, window, probe.atom(name),
                        value.type, value.format, items, value.bytes.data());
    probe.sync();
  }

  // Asks for a fresh window list on each call, so it can serve as a condition to wait on. The
  // entry is returned by value and outlives the list it came from.
  std::optional<platform::ListedWindow> entryFor(xcb_window_t window) {
    for (const platform::ListedWindow& listed : x11Desktop.windowList()) {
      if (listed.window == window)
        return listed;
    }
    return std::nullopt;
  }
};

TEST_F(MalformedProperties, AProcessIdThatNamesNoProcessIsAskedOfTheServer) {
  const xcb_atom_t window = XCB_ATOM_WINDOW;
  // Some rows would give a plausible number if only the bytes were read: {1, 0, 0, 0} is process 1
  // as a little-endian cardinal, and the text is four bytes long like a cardinal. Neither is this
  // process, so accepting one would show in the pid.
  const RawProperty rows[] = {
      {"a text", XCB_ATOM_STRING, 8, {'1', '2', '3', '4'}},
      {"16-bit items", XCB_ATOM_CARDINAL, 16, {1, 0, 0, 0}},
      {"of another type", window, 32, bytesOf({static_cast<uint32_t>(getpid())})},
      {"empty", XCB_ATOM_CARDINAL, 32, {}},
      {"zero", XCB_ATOM_CARDINAL, 32, bytesOf({0})},
      {"all bits set", XCB_ATOM_CARDINAL, 32, bytesOf({0xFFFFFFFF})},
      {"beyond the largest process id", XCB_ATOM_CARDINAL, 32, bytesOf({0x80000000})},
  };
  // This process's own window: the server knows it as this process's.
  const xcb_window_t own = desktop.probe().createWindow("own", getpid());
  ASSERT_TRUE(eventually([&] { return entryFor(own).has_value(); }));
  for (const RawProperty& row : rows) {
    set(own, "_NET_WM_PID", row);
    // Without this wait the answer could still come from before the change, and the row would pass
    // without its value having been looked at.
    ASSERT_TRUE(handledEventsSoFar());
    const std::optional<platform::ListedWindow> entry = entryFor(own);
    ASSERT_TRUE(entry) << row.row;
    EXPECT_EQ(entry->pid, getpid()) << row.row;
    EXPECT_EQ(x11Desktop.processWindows(getpid()), std::vector<platform::WindowNumber>{own})
        << row.row;
  }
}

TEST_F(MalformedProperties, AWindowTypeOfTheWrongKindMakesAnOrdinaryWindow) {
  // The rows carry the real dock atom, so a reader that skipped the check of type or format could
  // take the window for a dock.
  const uint32_t dock = desktop.probe().atom("_NET_WM_WINDOW_TYPE_DOCK");
  const RawProperty rows[] = {
      {"cardinals", XCB_ATOM_CARDINAL, 32, bytesOf({dock})},
      {"8-bit items", XCB_ATOM_ATOM, 8, bytesOf({dock})},
      {"16-bit items", XCB_ATOM_ATOM, 16, bytesOf({dock})},
  };
  const xcb_window_t own = desktop.probe().createWindow("own", getpid());
  ASSERT_TRUE(eventually([&] { return entryFor(own).has_value(); }));
  for (const RawProperty& row : rows) {
    set(own, "_NET_WM_WINDOW_TYPE", row);
    ASSERT_TRUE(handledEventsSoFar());
    const std::optional<platform::ListedWindow> entry = entryFor(own);
    ASSERT_TRUE(entry) << row.row;
    EXPECT_EQ(entry->layer, 0) << row.row;
  }
  set(own, "_NET_WM_WINDOW_TYPE", {"a dock", XCB_ATOM_ATOM, 32, bytesOf({dock})});
  ASSERT_TRUE(handledEventsSoFar());
  // Shows that the rows above were ignored for their form: the same window does change its layer
  // when type and format are right.
  EXPECT_GT(entryFor(own)->layer, 0) << "the same atom, well formed, does make a dock";
}

TEST_F(MalformedProperties, AnActiveWindowThatIsNoWindowIsNoActivation) {
  const e2e::SampleClient a = desktop.startXterm("window A");
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(desktop.activate(b.window));
  std::vector<platform::Activation> seen;
  x11Desktop.observeActivations([&](const platform::Activation& app) { seen.push_back(app); });
  const xcb_window_t gone = desktop.probe().createWindow("gone", getpid());
  desktop.probe().destroyWindow(gone);
  const RawProperty rows[] = {
      {"a window that is gone", XCB_ATOM_WINDOW, 32, bytesOf({gone})},
      {"a text", XCB_ATOM_STRING, 8, {'x', 't', 'e', 'r', 'm'}},
      {"a cardinal naming a window", XCB_ATOM_CARDINAL, 32, bytesOf({a.window})},
      {"16-bit items", XCB_ATOM_WINDOW, 16, {1, 2, 3, 4}},
      {"empty", XCB_ATOM_WINDOW, 32, {}},
  };
  for (const RawProperty& row : rows) {
    set(desktop.probe().root(), "_NET_ACTIVE_WINDOW", row);
    pump();
  }
  // The next real activation is the first report.
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(eventually([&] { return !seen.empty(); }));
  pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].pid, a.pid);
  EXPECT_EQ(seen[0].localizedName, "XTerm");
}

TEST_F(MalformedProperties, AStackingListOfTheWrongKindListsNothingUntilItIsSoundAgain) {
  const e2e::SampleClient a = desktop.startXterm("window A");
  ASSERT_NE(a.window, XCB_WINDOW_NONE);
  // Taken before the property is overwritten: it supplies the bytes for the rows and is written
  // back at the end.
  const std::vector<xcb_window_t> sound = desktop.probe().stackingBottomToTop();
  std::vector<uint8_t> asCardinals(sound.size() * 4);
  std::memcpy(asCardinals.data(), sound.data(), asCardinals.size());
  // Both rows hold the correct window numbers, and only the type or the format is wrong. At format
  // 8 each window number is split into four items.
  const RawProperty rows[] = {
      {"cardinals", XCB_ATOM_CARDINAL, 32, asCardinals},
      {"8-bit items", XCB_ATOM_WINDOW, 8, asCardinals},
  };
  for (const RawProperty& row : rows) {
    set(desktop.probe().root(), "_NET_CLIENT_LIST_STACKING", row);
    ASSERT_TRUE(handledEventsSoFar());
    EXPECT_TRUE(x11Desktop.windowList().empty()) << row.row;
    EXPECT_TRUE(x11Desktop.processWindows(a.pid).empty()) << row.row;
    // The client is still running, but without a sound list no window can be found for it, so
    // activation reports failure.
    EXPECT_FALSE(x11Desktop.activateApplication(a.pid)) << row.row;
  }
  desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", sound);
  ASSERT_TRUE(handledEventsSoFar());
  // One well-formed value is enough to recover; the malformed ones leave nothing behind that hides
  // the window.
  EXPECT_TRUE(entryFor(a.window));
  EXPECT_EQ(x11Desktop.processWindows(a.pid), std::vector<platform::WindowNumber>{a.window});
}

}  // namespace
