/*
 * Compiles layout names into a keymap and serializes it to text with xkbcommon, releasing what it
 * acquired on the way; a step that fails leaves the result empty.
 */
#include "tests/wlroots/keymap_text.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace wlroots_test {

std::string keymapText(const std::string& layouts) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!context)
    return {};
  const xkb_rule_names names = {.rules = "evdev",
                                .model = "pc105",
                                .layout = layouts.c_str(),
                                .variant = nullptr,
                                .options = nullptr};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string text;
  if (keymap) {
    char* written = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (written)
      text = written;
    // xkbcommon hands over a malloc'ed string that the caller must free; free accepts the null of
    // a failed conversion.
    std::free(written);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return text;
}

}  // namespace wlroots_test
