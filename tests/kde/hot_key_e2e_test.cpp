// Hot keys through KGlobalAccel on a private KWin, pressed through KWin's fake input.

#include <linux/input-event-codes.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>

#include <initializer_list>
#include <set>
#include <vector>

#include "platform/keycodes/key_table.h"
#include "platform/virtual_key_codes.h"
#include "tests/kde/fake_keyboard.h"
#include "tests/kde/kde_fixture.h"
#include "tests/kde/shortcut_signals.h"

namespace kde_test {
namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::KeyCombination;
using platform::kShift;
using platform::kSuper;

// A combination no test uses otherwise: its press, after another, shows that the other's press
// has been delivered in full, since KGlobalAccel reports presses in order.
constexpr KeyCombination kSentinel{vk::S, kCtrl | kAlt | kSuper};
// The physical keys of kSentinel, with Option as Alt and Command as Meta. The two have to be
// changed together, or every wait for the sentinel runs into its deadline.
const std::initializer_list<uint32_t> kSentinelKeys = {KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTMETA,
                                                       KEY_S};

class KdeHotKeys : public KdeDesktop {
 protected:
  void SetUp() override {
    KdeDesktop::SetUp();
    // A fatal assertion in the base SetUp() only returns from that function, so without this check
    // the code below could use a null windows_.
    if (HasFatalFailure())
      return;
    ASSERT_EQ(keyboard_.connect(), "");
    ASSERT_TRUE(windows_->registerHotKey(kSentinel, [this] { ++sentinelPresses_; }).accepted());
  }

  // Presses the keys, then the sentinel, and waits until the sentinel's press has arrived.
  bool pressThenSentinel(std::initializer_list<uint32_t> keys) {
    // Counted from the present value, so a test may call this repeatedly. An empty key list sends
    // no key of its own, and the call then only waits for what is already on its way.
    const int expected = sentinelPresses_ + 1;
    return keyboard_.press(keys) && keyboard_.press(kSentinelKeys) &&
           waitUntil([&] { return sentinelPresses_ == expected; });
  }

  FakeKeyboard keyboard_;
  int sentinelPresses_ = 0;
};

struct PressRow {
  const char* name;
  KeyCombination combination;
  // An initializer_list does not own its elements. The rows' arrays live as long as the static
  // kPresses, so the copies made for the test parameters stay valid.
  std::initializer_list<uint32_t> keys;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const PressRow& row, std::ostream* out) {
  *out << row.name;
}

class KdeHotKeyPress : public KdeHotKeys, public testing::WithParamInterface<PressRow> {};

TEST_P(KdeHotKeyPress, CallsTheCallbackOnce) {
  int presses = 0;
  const platform::HotKeyRegistration registration =
      windows_->registerHotKey(GetParam().combination, [&presses] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  ASSERT_TRUE(pressThenSentinel(GetParam().keys));
  // Checked only after the sentinel has arrived, so a second call for the same press would already
  // have been counted.
  EXPECT_EQ(presses, 1);
}

const PressRow kPresses[] = {
    {"ControlW", {vk::W, kCtrl}, {KEY_LEFTCTRL, KEY_W}},
    {"ControlShiftDigit", {vk::Digit1, kCtrl | kShift}, {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_1}},
    {"AltShiftLetter", {vk::W, kAlt | kShift}, {KEY_LEFTALT, KEY_LEFTSHIFT, KEY_W}},
    {"SuperShiftFunctionKey", {vk::F5, kSuper | kShift}, {KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_F5}},
    {"ControlAltArrow", {vk::LeftArrow, kCtrl | kAlt}, {KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFT}},
    {"ControlAltSlash", {vk::Slash, kCtrl | kAlt}, {KEY_LEFTCTRL, KEY_LEFTALT, KEY_SLASH}},
};

INSTANTIATE_TEST_SUITE_P(Combinations, KdeHotKeyPress, testing::ValuesIn(kPresses),
                         [](const testing::TestParamInfo<PressRow>& info) {
                           // Becomes part of the test's name, so each row needs a unique name of
                           // letters, digits or underscores.
                           return info.param.name;
                         });

// Every key the recorder takes (the key table's keys but the modifiers), pressed where it sits
// with Ctrl and Super: KWin reports the press as the Qt key the window system registered for
// it. Num Lock goes first, which turns it on, so the keypad's keys type their digits after it.
TEST_F(KdeHotKeys, EveryKeyTheRecorderTakesCallsItsCallbackWhenPressed) {
  // The kernel's F16 to F20, which the US layout gives other symbols than the F names they are
  // registered by (key_table.cpp).
  const std::set<uint16_t> otherSymbolOnTheUsLayout = {vk::F16, vk::F17, vk::F18, vk::F19, vk::F20};
  // Keys pressed with Alt and Super: KWin holds Ctrl+Super+A and Ctrl+Super+Escape, and Ctrl
  // makes Pause Break, which KWin reports as no key.
  const std::set<uint16_t> withAlt = {vk::A, vk::Escape, vk::F15};
  std::vector<const keycodes::Key*> keys;
  for (const keycodes::Key& key : keycodes::keys()) {
    if (key.modifier || otherSymbolOnTheUsLayout.count(key.code))
      continue;
    keys.insert(key.code == vk::KeypadClear ? keys.begin() : keys.end(), &key);
  }
  for (const keycodes::Key* key : keys) {
    const bool alt = withAlt.count(key->code) != 0;
    const platform::Modifiers modifiers = (alt ? kAlt : kCtrl) | kSuper;
    const uint32_t modifierKey = alt ? KEY_LEFTALT : KEY_LEFTCTRL;
    int presses = 0;
    const platform::HotKeyRegistration registration =
        windows_->registerHotKey({key->code, modifiers}, [&presses] { ++presses; });
    ASSERT_TRUE(registration.accepted()) << key->symbolName << ": " << registration.refusal;
    ASSERT_TRUE(pressThenSentinel({modifierKey, KEY_LEFTMETA, key->evdev}));
    EXPECT_EQ(presses, 1) << key->symbolName;
    windows_->unregisterHotKey(registration.id);
  }
}

// KWin repeats the press while the keys are held; the callback sees one press until they are
// released.
TEST_F(KdeHotKeys, HeldKeysCallTheCallbackOnce) {
  int presses = 0;
  ASSERT_TRUE(windows_->registerHotKey({vk::W, kCtrl}, [&presses] { ++presses; }).accepted());
  ShortcutSignals reported;
  ASSERT_TRUE(reported.listen());
  ASSERT_TRUE(keyboard_.hold({KEY_LEFTCTRL, KEY_W}));
  ASSERT_TRUE(waitUntil([&] { return reported.presses() >= 3; }));
  ASSERT_TRUE(keyboard_.release({KEY_LEFTCTRL, KEY_W}));
  ASSERT_TRUE(pressThenSentinel({}));
  EXPECT_EQ(presses, 1);

  ASSERT_TRUE(pressThenSentinel({KEY_LEFTCTRL, KEY_W}));
  EXPECT_EQ(presses, 2);
}

// Another client on the bus can send the component's signal too; only KGlobalAccel's count.
TEST_F(KdeHotKeys, APressSignalledByAnotherClientIsIgnored) {
  int presses = 0;
  ASSERT_TRUE(windows_->registerHotKey({vk::W, kCtrl}, [&presses] { ++presses; }).accepted());
  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "other");
  ASSERT_TRUE(other.isConnected());
  QDBusMessage forged = QDBusMessage::createSignal(
      "/component/pendulumware", "org.kde.kglobalaccel.Component", "globalShortcutPressed");
  for (const char* action : {"shortcut-1", "shortcut-2"}) {
    forged.setArguments({QString("pendulumware"), QString(action), qlonglong(0)});
    ASSERT_TRUE(other.send(forged));
  }
  ASSERT_TRUE(pressThenSentinel({}));
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(sentinelPresses_, 1);
  QDBusConnection::disconnectFromBus("other");
}

TEST_F(KdeHotKeys, RefusesACombinationKWinHolds) {
  // Ctrl+F1 is KWin's "Switch to Desktop 1".
  int presses = 0;
  const platform::HotKeyRegistration registration =
      windows_->registerHotKey({vk::F1, kCtrl}, [&presses] { ++presses; });
  EXPECT_FALSE(registration.accepted());
  EXPECT_EQ(registration.refusal, "another program holds it");
  ASSERT_TRUE(pressThenSentinel({KEY_LEFTCTRL, KEY_F1}));
  EXPECT_EQ(presses, 0);
}

TEST_F(KdeHotKeys, AnUnregisteredCombinationCallsNothingAndCanBeRegisteredAgain) {
  int firstPresses = 0;
  const platform::HotKeyRegistration first =
      windows_->registerHotKey({vk::W, kCtrl}, [&firstPresses] { ++firstPresses; });
  ASSERT_TRUE(first.accepted());
  windows_->unregisterHotKey(first.id);
  windows_->unregisterHotKey(first.id);
  ASSERT_TRUE(pressThenSentinel({KEY_LEFTCTRL, KEY_W}));
  EXPECT_EQ(firstPresses, 0);

  int secondPresses = 0;
  ASSERT_TRUE(
      windows_->registerHotKey({vk::W, kCtrl}, [&secondPresses] { ++secondPresses; }).accepted());
  ASSERT_TRUE(pressThenSentinel({KEY_LEFTCTRL, KEY_W}));
  EXPECT_EQ(firstPresses, 0);
  EXPECT_EQ(secondPresses, 1);
}

TEST_F(KdeHotKeys, ACallbackMayUnregisterItsOwnHotKey) {
  int presses = 0;
  uint64_t id = 0;
  id = windows_
           ->registerHotKey({vk::W, kCtrl},
                            [&] {
                              ++presses;
                              windows_->unregisterHotKey(id);
                            })
           .id;
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(pressThenSentinel({KEY_LEFTCTRL, KEY_W}));
  ASSERT_TRUE(pressThenSentinel({KEY_LEFTCTRL, KEY_W}));
  EXPECT_EQ(presses, 1);
}

// A run that ended without unregistering leaves its action with KGlobalAccel, keeping the
// combination taken: the next run must still get it.
TEST_F(KdeHotKeys, AnActionLeftByAnEarlierRunDoesNotHoldTheCombination) {
  qDBusRegisterMetaType<QList<int>>();
  const QStringList leftover = {"pendulumware", "shortcut-7", "Pendulumware", "left over"};
  auto call = [](const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall("org.kde.kglobalaccel", "/kglobalaccel",
                                                          "org.kde.KGlobalAccel", method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
  };
  ASSERT_EQ(call("doRegister", {leftover}).type(), QDBusMessage::ReplyMessage);
  const int controlW = (Qt::ControlModifier | Qt::Key_W).toCombined();
  const uint setPresentNoAutoloading = 6;
  ASSERT_EQ(call("setShortcut",
                 {leftover, QVariant::fromValue(QList<int>{controlW}), setPresentNoAutoloading})
                .type(),
            QDBusMessage::ReplyMessage);

  kde::WindowSystem nextRun;
  int presses = 0;
  const platform::HotKeyRegistration registration =
      nextRun.registerHotKey({vk::W, kCtrl}, [&presses] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  ASSERT_TRUE(keyboard_.press({KEY_LEFTCTRL, KEY_W}));
  EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
}

}  // namespace
}  // namespace kde_test
