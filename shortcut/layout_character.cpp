#include "shortcut/layout_character.h"

#include <unicode/ustring.h>

#include "platform/text_input_sources.h"

namespace {

// Upper-cases with the default Unicode mapping (the root locale, so no language's special
// rules), which may lengthen the text: ß becomes SS. Returns UTF-8.
std::string upperCased(const UniChar* units, int32_t length) {
  UChar upper[16];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t upperLength = u_strToUpper(upper, 16, units, length, "", &status);
  if (U_FAILURE(status))
    return "";
  char utf8[64];
  int32_t utf8Length = 0;
  status = U_ZERO_ERROR;
  // A lone surrogate from the layout becomes U+FFFD rather than failing the whole text.
  u_strToUTF8WithSub(utf8, sizeof utf8, &utf8Length, upper, upperLength, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status))
    return "";
  return std::string(utf8, size_t(utf8Length));
}

std::string translate(const TISInputSourceRef& source, uint16_t keyCode) {
  auto data = std::dynamic_pointer_cast<const CFData>(
      TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData));
  const uint8_t* bytes = CFDataGetBytePtr(data);
  if (!bytes)
    return "";
  uint32_t deadKeyState = 0;
  UniChar units[4] = {0, 0, 0, 0};
  UniCharCount length = 0;
  UCKeyTranslate(reinterpret_cast<const UCKeyboardLayout*>(bytes), keyCode, kUCKeyActionDisplay, 0,
                 LMGetKbdType(), 0, &deadKeyState, 4, &length, units);
  if (length > 4)
    return "";
  return upperCased(units, int32_t(length));
}

}  // namespace

std::string layoutCharacter(uint16_t keyCode) {
  const TISInputSourceRef source = TISCopyCurrentKeyboardInputSource();
  if (!source)
    return "";
  return translate(source, keyCode);
}
