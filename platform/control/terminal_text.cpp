#include "platform/control/terminal_text.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace control {

namespace {

struct Decoded {
  char32_t character;
  size_t length;  // bytes
};

// The UTF-8 character at the start of `text`; nothing when its first byte does not start one
// (a stray continuation byte, a truncated sequence, an overlong form, a surrogate, or past
// U+10FFFF).
std::optional<Decoded> decodeUtf8(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80)
    return Decoded{lead, 1};
  size_t length = 0;
  char32_t character = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, character = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, character = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, character = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length)
    return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return std::nullopt;
    character = (character << 6) | (byte(i) & 0x3F);
  }
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    return std::nullopt;
  return Decoded{character, length};
}

// Characters a terminal does not show as themselves: Unicode's control characters, and the
// invisible marks that change a line's direction, break it or hide text.
bool needsEscape(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
         (c >= 0xE0000 && c <= 0xE007F);
}

std::string escapeOf(char32_t c) {
  switch (c) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  char escape[16];
  if (c < 0x80)
    std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
  else if (c <= 0xFFFF)
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
  else
    std::snprintf(escape, sizeof escape, "\\U%08x", static_cast<unsigned>(c));
  return escape;
}

}  // namespace

std::string terminalText(std::string_view text, size_t limit) {
  std::string shown;
  size_t characters = 0;
  for (size_t at = 0; at < text.size();) {
    const std::optional<Decoded> decoded = decodeUtf8(text.substr(at));
    std::string piece;
    size_t pieceCharacters = 1;
    if (!decoded) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<uint8_t>(text[at]));
      piece = escape;
      pieceCharacters = piece.size();
    } else if (decoded->character == '\\') {
      piece = "\\\\";
      pieceCharacters = 2;
    } else if (needsEscape(decoded->character)) {
      piece = escapeOf(decoded->character);
      pieceCharacters = piece.size();
    } else {
      piece = std::string(text.substr(at, decoded->length));
    }
    if (characters + pieceCharacters > limit)
      return shown + "... (" + std::to_string(text.size()) + " bytes)";
    shown += piece;
    characters += pieceCharacters;
    at += decoded ? decoded->length : 1;
  }
  return shown;
}

}  // namespace control
