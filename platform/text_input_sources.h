#pragma once
// Keyboard input sources and layout translation: which character a physical key shows on the
// layout in use.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carbon_events.h"
#include "platform/object.h"

// Bytes owned by the platform.
class CFData : public NSObject {
 public:
  explicit CFData(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
using CFDataRef = std::shared_ptr<const CFData>;
const uint8_t* CFDataGetBytePtr(const CFDataRef& data);

// A keyboard input source (a layout). Backends derive their own kinds.
class TISInputSource : public NSObject {};
using TISInputSourceRef = std::shared_ptr<TISInputSource>;

// The property holding a source's keyboard layout data (a CFData), if it has one.
extern const std::string kTISPropertyUnicodeKeyLayoutData;

// Keyboard layout data as UCKeyTranslate takes it. Its format is the backend's own.
struct UCKeyboardLayout;

// The keyboard input source in use right now, or null when there is none.
TISInputSourceRef TISCopyCurrentKeyboardInputSource();
// A property of the source, or null when it has none. For kTISPropertyUnicodeKeyLayoutData the
// result is a CFData whose bytes are the layout.
std::shared_ptr<const NSObject> TISGetInputSourceProperty(const TISInputSourceRef& source,
                                                          const std::string& propertyKey);
// The type of the physical keyboard in use.
uint8_t LMGetKbdType();

constexpr uint16_t kUCKeyActionDown = 0;
constexpr uint16_t kUCKeyActionDisplay = 3;

using UniChar = char16_t;
using UniCharCount = size_t;

// Translates one key to the text it produces on `keyLayoutPtr` with the modifier state
// `modifierKeyState`, writing at most `maxStringLength` UTF-16 units to `unicodeString` and their
// number to *actualStringLength. *deadKeyState carries a pending dead key between calls. A key the
// layout has no text for yields length 0. Returns noErr, or paramErr for a null layout or buffer.
OSStatus UCKeyTranslate(const UCKeyboardLayout* keyLayoutPtr, uint16_t virtualKeyCode,
                        uint16_t keyAction, uint32_t modifierKeyState, uint32_t keyboardType,
                        uint32_t keyTranslateOptions, uint32_t* deadKeyState,
                        UniCharCount maxStringLength, UniCharCount* actualStringLength,
                        UniChar unicodeString[]);
