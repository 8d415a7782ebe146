// The keymap as a compositor sends it with its seat's keyboard, from a scripted compositor (a
// bare libwayland server with a seat and a foreign-toplevel manager): the keymap that goes with
// the keyboard is used, with the layout the compositor says is in use, and what a hostile or
// broken compositor sends is turned away without harm.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <gtest/gtest.h>

#include <optional>

#include "platform/virtual_key_codes.h"
#include "platform/wlroots/foreign_toplevels.h"
#include "platform/wlroots/keyboard_map.h"
#include "tests/e2e/temp_folder.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/keymap_text.h"
#include "tests/wlroots/scripted_server.h"
#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

namespace {

// What the compositor sends when the keyboard is asked for.
struct KeymapScript {
  const char* name;
  uint32_t format = WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
  std::string text = {};                     // written to the file, with its NUL
  std::optional<uint32_t> claimedSize = {};  // the size the event says; the file's when absent
  std::optional<uint32_t> layout = {};       // a modifiers event with this group
  bool keyboard = true;                      // whether the seat says it has a keyboard
};

class ScriptedCompositor {
 public:
  ScriptedCompositor(const std::string& path, KeymapScript script)
      : script_(std::move(script)), server_(path) {
    wl_global_create(server_.display(), &wl_seat_interface, 1, this, bindSeat);
    wl_global_create(server_.display(), &zwlr_foreign_toplevel_manager_v1_interface, 3, this,
                     bindManager);
    server_.serve();
  }
  bool running() const { return server_.running(); }

 private:
  static ScriptedCompositor& of(wl_resource* resource) {
    return *static_cast<ScriptedCompositor*>(wl_resource_get_user_data(resource));
  }

  static void bindSeat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    static const struct wl_seat_interface implementation = {
        .get_pointer = [](wl_client*, wl_resource*, uint32_t) {},
        .get_keyboard = getKeyboard,
        .get_touch = [](wl_client*, wl_resource*, uint32_t) {},
        .release = [](wl_client*, wl_resource* seat) { wl_resource_destroy(seat); },
    };
    auto& self = *static_cast<ScriptedCompositor*>(data);
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(seat, &implementation, data, nullptr);
    wl_seat_send_capabilities(seat, self.script_.keyboard ? WL_SEAT_CAPABILITY_KEYBOARD : 0);
  }

  static void getKeyboard(wl_client* client, wl_resource* seat, uint32_t id) {
    static const struct wl_keyboard_interface implementation = {
        .release = [](wl_client*, wl_resource* keyboard) { wl_resource_destroy(keyboard); },
    };
    const KeymapScript& script = of(seat).script_;
    wl_resource* keyboard =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(keyboard, &implementation, nullptr, nullptr);
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const std::string written = script.text + '\0';
    if (fd < 0 || write(fd, written.data(), written.size()) != ssize_t(written.size()))
      return;
    wl_keyboard_send_keymap(keyboard, script.format, fd,
                            script.claimedSize.value_or(uint32_t(written.size())));
    close(fd);
    if (script.layout)
      wl_keyboard_send_modifiers(keyboard, 1, 0, 0, 0, *script.layout);
  }

  static void bindManager(wl_client* client, void*, uint32_t version, uint32_t id) {
    static const struct zwlr_foreign_toplevel_manager_v1_interface implementation = {
        .stop = [](wl_client*, wl_resource*) {},
    };
    wl_resource* manager =
        wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface, int(version), id);
    wl_resource_set_implementation(manager, &implementation, nullptr, nullptr);
  }

  KeymapScript script_;
  // Last: the server's thread stops before what it serves goes.
  wlroots_test::ScriptedServer server_;
};

void PrintTo(const KeymapScript& script, std::ostream* out) {
  *out << script.name;
}

// The text of the key at Y's place once the compositor has sent what its script says.
class WlrootsSeatKeymap : public testing::TestWithParam<std::pair<KeymapScript, const char*>> {};

TEST_P(WlrootsSeatKeymap, GivesTheKeyTheTextOfTheKeymapInUse) {
  unsetenv("XKB_DEFAULT_LAYOUT");
  const auto& [script, shown] = GetParam();
  e2e::TempFolder folder;
  const std::string path = folder.file("wayland-keymap");
  ScriptedCompositor compositor(path, script);
  ASSERT_TRUE(compositor.running());

  wlroots::ToplevelList list;
  wlroots::KeyboardMap keyboard;
  std::string failure;
  const auto connection =
      wlroots::ForeignToplevels::connect(path, list, wlroots_test::kPatience, failure);
  ASSERT_TRUE(connection) << failure;
  connection->feedKeyboard(keyboard);
  // The compositor answers in order: the keymap comes before the end of the round trip.
  ASSERT_TRUE(connection->roundtrip(wlroots_test::kPatience));
  EXPECT_TRUE(connection->connected());
  EXPECT_EQ(keyboard.keyText(vk::Y), shown);
}

const std::string kGerman = wlroots_test::keymapText("de");
constexpr uint32_t kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, WlrootsSeatKeymap,
    testing::Values(
        std::pair(KeymapScript{.name = "German", .text = kGerman}, "z"),
        std::pair(KeymapScript{.name = "SecondLayoutInUse",
                               .text = wlroots_test::keymapText("us,de"),
                               .layout = 1},
                  "z"),
        // The default keymap stays for all that follow.
        std::pair(KeymapScript{.name = "NoKeyboard", .text = kGerman, .keyboard = false}, "y"),
        std::pair(KeymapScript{.name = "NoKeymapFormat",
                               .format = WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP,
                               .text = kGerman},
                  "y"),
        std::pair(KeymapScript{.name = "NotAKeymap", .text = "xkb_keymap { garbage"}, "y"),
        std::pair(KeymapScript{.name = "SizeBeyondTheFile", .text = kGerman, .claimedSize = kMiB},
                  "y"),
        // A keymap larger than any keyboard's, whole and well formed.
        std::pair(KeymapScript{.name = "Huge", .text = kGerman + std::string(5 * kMiB, ' ')}, "y"),
        std::pair(KeymapScript{.name = "EmptySize", .text = kGerman, .claimedSize = 0}, "y")),
    [](const auto& info) { return std::string(info.param.first.name); });

}  // namespace
