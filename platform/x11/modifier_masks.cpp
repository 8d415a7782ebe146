#include "platform/x11/modifier_masks.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

#include "platform/keys.h"
#include "platform/x11/xcb_reply.h"

namespace x11 {

namespace {

// Each modifier with the X mask that carries it.
constexpr std::pair<platform::Modifiers, uint16_t> kXMasks[] = {
    {platform::kCtrl, XCB_MOD_MASK_CONTROL},
    {platform::kAlt, XCB_MOD_MASK_1},
    {platform::kSuper, XCB_MOD_MASK_4},
    {platform::kShift, XCB_MOD_MASK_SHIFT},
};

}  // namespace

uint16_t xModifiersForHotKey(platform::Modifiers modifiers) {
  uint16_t mask = 0;
  for (const auto& [modifier, xMask] : kXMasks) {
    if (modifiers.has(modifier))
      mask |= xMask;
  }
  return mask;
}

platform::Modifiers modifiersOfXState(uint16_t state) {
  platform::Modifiers modifiers;
  for (const auto& [modifier, xMask] : kXMasks) {
    if (state & xMask)
      modifiers |= modifier;
  }
  return modifiers;
}

namespace {

// The modifier bit that carries `keysym`, or 0 when no modifier does.
uint16_t maskCarrying(xcb_key_symbols_t* symbols, const xcb_get_modifier_mapping_reply_t& map,
                      xcb_keysym_t keysym) {
  XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, keysym));
  if (!keycodes)
    return 0;
  const xcb_keycode_t* mapped = xcb_get_modifier_mapping_keycodes(&map);
  const int perModifier = map.keycodes_per_modifier;
  uint16_t mask = 0;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      // The map is eight rows of `perModifier` key codes, Shift first. With 2 per row, index 8 is
      // in row 4 and yields 1 << 4 = 0x10, Mod2.
      const xcb_keycode_t code = mapped[modifier * perModifier + i];
      if (code == XCB_NO_SYMBOL)
        continue;
      for (const xcb_keycode_t* k = keycodes.get(); *k != XCB_NO_SYMBOL; ++k) {
        if (*k == code)
          mask |= static_cast<uint16_t>(1u << modifier);
      }
    }
  }
  return mask;
}

}  // namespace

uint16_t currentLockMasks(xcb_connection_t* c) {
  uint16_t masks = XCB_MOD_MASK_LOCK;
  if (!c)
    return masks;
  XcbReply<xcb_get_modifier_mapping_reply_t> map(
      xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
  if (map && symbols) {
    masks |= maskCarrying(symbols, *map, XKB_KEY_Num_Lock);
    masks |= maskCarrying(symbols, *map, XKB_KEY_Scroll_Lock);
  }
  if (symbols)
    xcb_key_symbols_free(symbols);
  return masks;
}

std::vector<uint16_t> lockVariants(uint16_t modifiers, uint16_t lockMasks) {
  // A bit already in `modifiers` would only produce the same masks twice.
  lockMasks &= static_cast<uint16_t>(~modifiers);
  std::vector<uint16_t> variants;
  // Every subset of lockMasks, counted down through its bits.
  for (uint16_t subset = 0;; subset = static_cast<uint16_t>((subset - lockMasks) & lockMasks)) {
    // For modifiers 0x04 and locks 0x12 the subsets are 0, 0x02, 0x10, 0x12, giving 0x04, 0x06,
    // 0x14, 0x16.
    variants.push_back(modifiers | subset);
    if (static_cast<uint16_t>((subset - lockMasks) & lockMasks) == 0)
      break;
  }
  return variants;
}

}  // namespace x11
