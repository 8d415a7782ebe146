// Keyboard input sources and layout translation on the simulated desktop.
#include <cstring>
#include <string>

#include "platform/sim/desktop_state.h"
#include "platform/text_input_sources.h"

using sim::DesktopAccess;

const std::string kTISPropertyUnicodeKeyLayoutData = "TISPropertyUnicodeKeyLayoutData";

namespace {

constexpr OSStatus kUCOutputBufferTooSmall = -25340;
// The modifier state passed to UCKeyTranslate() is the Carbon modifier word shifted right by 8, so
// shiftKey, 0x0200, is tested as 0x02.
constexpr uint32_t kShiftKeyState = shiftKey >> 8;

// Reads the layout data written by sim::layoutData.
class LayoutReader {
 public:
  explicit LayoutReader(const uint8_t* bytes) : p_(bytes) {}

  // Needs at least four readable bytes. It must hold before find() is called, which takes the
  // layout of the data for granted.
  bool valid() const { return std::memcmp(p_, "PKL1", 4) == 0; }

  // Finds `keyCode`; on success fills the key's texts and whether it is a dead key.
  bool find(uint16_t keyCode, std::u16string* plain, std::u16string* shifted, bool* dead) const {
    // Behind the four-byte tag comes a 16-bit count, then for each key a 16-bit code, a flag byte
    // and two texts, plain and shifted.
    const uint8_t* p = p_ + 4;
    const uint16_t count = read16(p);
    for (uint16_t i = 0; i < count; ++i) {
      const uint16_t code = read16(p);
      const bool isDead = *p++ & 1;
      // Both texts are read even for keys that do not match: their lengths vary, so reading them
      // is what moves p to the next key.
      std::u16string a = readText(p);
      std::u16string b = readText(p);
      if (code == keyCode) {
        *plain = std::move(a);
        *shifted = std::move(b);
        *dead = isDead;
        return true;
      }
    }
    return false;
  }

 private:
  // Low byte first: 0x34 0x12 gives 0x1234. The pointer is taken by reference, so each read
  // advances the caller's position.
  static uint16_t read16(const uint8_t*& p) {
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    p += 2;
    return v;
  }
  static std::u16string readText(const uint8_t*& p) {
    // Counts UTF-16 units, not bytes: a length of 2 takes up five bytes with the length itself.
    const uint8_t length = *p++;
    std::u16string text;
    for (uint8_t i = 0; i < length; ++i)
      text.push_back(char16_t(read16(p)));
    return text;
  }
  const uint8_t* p_;
};

}  // namespace

// Empty data gives null just as missing data does, so callers have one case to check.
const uint8_t* CFDataGetBytePtr(const CFDataRef& data) {
  return data && !data->bytes().empty() ? data->bytes().data() : nullptr;
}

TISInputSourceRef TISCopyCurrentKeyboardInputSource() {
  return DesktopAccess::keyboard(sim::Desktop::current()).source;
}

std::shared_ptr<const NSObject> TISGetInputSourceProperty(const TISInputSourceRef& source,
                                                          const std::string& propertyKey) {
  // A source of another kind, a null source or any other property gives null.
  auto simSource = std::dynamic_pointer_cast<sim::SimInputSource>(source);
  if (!simSource || propertyKey != kTISPropertyUnicodeKeyLayoutData)
    return nullptr;
  return simSource->layoutData;
}

uint8_t LMGetKbdType() {
  return DesktopAccess::keyboardType(sim::Desktop::current());
}

OSStatus UCKeyTranslate(const UCKeyboardLayout* keyLayoutPtr, uint16_t virtualKeyCode,
                        uint16_t keyAction, uint32_t modifierKeyState, uint32_t /*keyboardType*/,
                        uint32_t /*keyTranslateOptions*/, uint32_t* deadKeyState,
                        UniCharCount maxStringLength, UniCharCount* actualStringLength,
                        UniChar unicodeString[]) {
  if (!keyLayoutPtr || !deadKeyState || !actualStringLength || !unicodeString)
    return paramErr;
  *actualStringLength = 0;
  const LayoutReader layout(reinterpret_cast<const uint8_t*>(keyLayoutPtr));
  if (!layout.valid())
    return paramErr;
  std::u16string plain, shifted;
  bool dead = false;
  // A key the layout does not list is no error: the call succeeds with length 0 and leaves a
  // pending accent waiting.
  if (!layout.find(virtualKeyCode, &plain, &shifted, &dead))
    return noErr;
  std::u16string text = (modifierKeyState & kShiftKeyState) ? shifted : plain;
  // Other actions skip the dead-key handling: they get the accent's own text at once and leave
  // deadKeyState alone.
  if (keyAction == kUCKeyActionDown) {
    // The state keeps the key code plus one, because 0 means that nothing is pending and is also a
    // valid key code. Dead key 24 is stored as 25 and looked up as 24 on the next press.
    if (dead && *deadKeyState == 0) {
      // The accent waits for the next key.
      *deadKeyState = uint32_t(virtualKeyCode) + 1;
      return noErr;
    }
    // A second dead key comes here too, as the state is no longer 0: pressing a "^" key twice
    // without Shift types "^^" and clears the state.
    if (*deadKeyState != 0) {
      // No composition is simulated: the pending accent is typed in front of the key.
      std::u16string accentPlain, accentShifted;
      bool accentDead = false;
      if (layout.find(uint16_t(*deadKeyState - 1), &accentPlain, &accentShifted, &accentDead))
        text = accentPlain + text;
      *deadKeyState = 0;
    }
  }
  // Sizes are in UTF-16 units, and a text that fills the buffer exactly fits, since no terminator
  // is written. On failure the buffer is untouched and the length stays 0.
  if (text.size() > maxStringLength)
    return kUCOutputBufferTooSmall;
  std::copy(text.begin(), text.end(), unicodeString);
  *actualStringLength = text.size();
  return noErr;
}
