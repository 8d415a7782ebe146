#include "platform/sim/keyboard_layouts.h"

#include <map>
#include <string>

#include "platform/virtual_key_codes.h"

namespace sim {
namespace {

struct Key {
  std::u16string plain;
  std::u16string shifted;
  bool dead = false;
};
using Table = std::map<uint16_t, Key>;

void letters(Table& t, std::initializer_list<std::pair<uint16_t, char16_t>> keys) {
  for (auto [code, lower] : keys)
    t[code] = {std::u16string(1, lower), std::u16string(1, char16_t(lower - u'a' + u'A'))};
}

Table usEnglish() {
  Table t;
  letters(t,
          {{vk::A, u'a'}, {vk::S, u's'}, {vk::D, u'd'}, {vk::F, u'f'}, {vk::H, u'h'}, {vk::G, u'g'},
           {vk::Z, u'z'}, {vk::X, u'x'}, {vk::C, u'c'}, {vk::V, u'v'}, {vk::B, u'b'}, {vk::Q, u'q'},
           {vk::W, u'w'}, {vk::E, u'e'}, {vk::R, u'r'}, {vk::Y, u'y'}, {vk::T, u't'}, {vk::O, u'o'},
           {vk::U, u'u'}, {vk::I, u'i'}, {vk::P, u'p'}, {vk::L, u'l'}, {vk::J, u'j'}, {vk::K, u'k'},
           {vk::N, u'n'}, {vk::M, u'm'}});
  t[vk::Digit1] = {u"1", u"!"};
  t[vk::Digit2] = {u"2", u"@"};
  t[vk::Digit3] = {u"3", u"#"};
  t[vk::Digit4] = {u"4", u"$"};
  t[vk::Digit5] = {u"5", u"%"};
  t[vk::Digit6] = {u"6", u"^"};
  t[vk::Digit7] = {u"7", u"&"};
  t[vk::Digit8] = {u"8", u"*"};
  t[vk::Digit9] = {u"9", u"("};
  t[vk::Digit0] = {u"0", u")"};
  t[vk::Minus] = {u"-", u"_"};
  t[vk::Equal] = {u"=", u"+"};
  t[vk::LeftBracket] = {u"[", u"{"};
  t[vk::RightBracket] = {u"]", u"}"};
  t[vk::Semicolon] = {u";", u":"};
  t[vk::Quote] = {u"'", u"\""};
  t[vk::Backslash] = {u"\\", u"|"};
  t[vk::Comma] = {u",", u"<"};
  t[vk::Period] = {u".", u">"};
  t[vk::Slash] = {u"/", u"?"};
  t[vk::Grave] = {u"`", u"~"};
  t[vk::IsoSection] = {u"\u00a7", u"\u00b1"};
  t[vk::Return] = {u"\r", u"\r"};
  t[vk::Tab] = {u"\t", u"\t"};
  t[vk::Space] = {u" ", u" "};
  t[vk::Delete] = {u"\x7f", u"\x7f"};
  t[vk::Escape] = {u"\x1b", u"\x1b"};
  // Enter on the keypad types ETX, a character with nothing to show.
  t[vk::KeypadEnter] = {u"\x03", u"\x03"};
  t[vk::LeftArrow] = {u"\uf702", u"\uf702"};
  t[vk::RightArrow] = {u"\uf703", u"\uf703"};
  t[vk::DownArrow] = {u"\uf701", u"\uf701"};
  t[vk::UpArrow] = {u"\uf700", u"\uf700"};
  const char16_t keypad[] = u"0123456789";
  const uint16_t keypadCodes[] = {vk::Keypad0, vk::Keypad1, vk::Keypad2, vk::Keypad3, vk::Keypad4,
                                  vk::Keypad5, vk::Keypad6, vk::Keypad7, vk::Keypad8, vk::Keypad9};
  for (int i = 0; i < 10; ++i)
    t[keypadCodes[i]] = {std::u16string(1, keypad[i]), std::u16string(1, keypad[i])};
  return t;
}

Table german() {
  Table t = usEnglish();
  letters(t, {{vk::Y, u'z'}, {vk::Z, u'y'}});
  t[vk::Digit2] = {u"2", u"\""};
  t[vk::Digit3] = {u"3", u"\u00a7"};
  t[vk::Digit6] = {u"6", u"&"};
  t[vk::Digit7] = {u"7", u"/"};
  t[vk::Digit8] = {u"8", u"("};
  t[vk::Digit9] = {u"9", u")"};
  t[vk::Digit0] = {u"0", u"="};
  t[vk::Minus] = {u"\u00df", u"?"};
  t[vk::Equal] = {u"\u00b4", u"`", true};
  t[vk::LeftBracket] = {u"\u00fc", u"\u00dc"};
  t[vk::RightBracket] = {u"+", u"*"};
  t[vk::Semicolon] = {u"\u00f6", u"\u00d6"};
  t[vk::Quote] = {u"\u00e4", u"\u00c4"};
  t[vk::Backslash] = {u"#", u"'"};
  t[vk::Comma] = {u",", u";"};
  t[vk::Period] = {u".", u":"};
  t[vk::Slash] = {u"-", u"_"};
  t[vk::Grave] = {u"<", u">"};
  t[vk::IsoSection] = {u"^", u"\u00b0", true};
  return t;
}

Table french() {
  Table t = usEnglish();
  letters(t, {{vk::A, u'q'}, {vk::Q, u'a'}, {vk::W, u'z'}, {vk::Z, u'w'}, {vk::Semicolon, u'm'}});
  t[vk::M] = {u",", u"?"};
  t[vk::Comma] = {u";", u"."};
  t[vk::Period] = {u":", u"/"};
  t[vk::Slash] = {u"=", u"+"};
  t[vk::Digit1] = {u"&", u"1"};
  t[vk::Digit2] = {u"\u00e9", u"2"};
  t[vk::Digit3] = {u"\"", u"3"};
  t[vk::Digit4] = {u"'", u"4"};
  t[vk::Digit5] = {u"(", u"5"};
  t[vk::Digit6] = {u"\u00a7", u"6"};
  t[vk::Digit7] = {u"\u00e8", u"7"};
  t[vk::Digit8] = {u"!", u"8"};
  t[vk::Digit9] = {u"\u00e7", u"9"};
  t[vk::Digit0] = {u"\u00e0", u"0"};
  t[vk::Minus] = {u")", u"\u00b0"};
  t[vk::Equal] = {u"-", u"_"};
  t[vk::LeftBracket] = {u"^", u"\u00a8", true};
  t[vk::RightBracket] = {u"$", u"*"};
  t[vk::Quote] = {u"\u00f9", u"%"};
  t[vk::Backslash] = {u"`", u"\u00a3", true};
  t[vk::Grave] = {u"<", u">"};
  t[vk::IsoSection] = {u"@", u"#"};
  return t;
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t(v >> 8));
}

void putText(std::vector<uint8_t>& out, const std::u16string& text) {
  out.push_back(uint8_t(text.size()));
  for (char16_t unit : text)
    put16(out, uint16_t(unit));
}

}  // namespace

std::vector<uint8_t> layoutData(Layout layout) {
  const Table table = layout == Layout::German   ? german()
                      : layout == Layout::French ? french()
                                                 : usEnglish();
  std::vector<uint8_t> out = {'P', 'K', 'L', '1'};
  put16(out, uint16_t(table.size()));
  for (const auto& [code, key] : table) {
    put16(out, code);
    out.push_back(key.dead ? 1 : 0);
    putText(out, key.plain);
    putText(out, key.shifted);
  }
  return out;
}

std::shared_ptr<SimInputSource> makeInputSource(std::optional<Layout> layout) {
  std::shared_ptr<const CFData> data;
  if (layout)
    data = std::make_shared<const CFData>(layoutData(*layout));
  return std::make_shared<SimInputSource>(std::move(data));
}

}  // namespace sim
