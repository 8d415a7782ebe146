/*
 * Builds a table from key code to shown text for each of three layouts and looks keys up in them.
 * The US table is the base: the German and French builders copy it and overwrite the keys that
 * differ, so an edit there also reaches the other two wherever they have no entry of their own.
 * Lookups return pointers into tables that are built once and never changed afterwards, so callers
 * may keep them while the program runs.
 */
#include "platform/sim/keyboard_layouts.h"

#include <map>

#include "platform/virtual_key_codes.h"

namespace sim {
namespace {

using Table = std::map<uint16_t, LayoutKey>;

// Each text is a single char, so only ASCII fits; characters that take several bytes in UTF-8 are
// assigned as strings instead. The whole entry is replaced, which also resets dead to false.
void letters(Table& t, std::initializer_list<std::pair<uint16_t, char>> keys) {
  for (auto [code, letter] : keys)
    t[code] = {std::string(1, letter)};
}

Table usEnglish() {
  Table t;
  letters(t,
          {{vk::A, 'a'},         {vk::S, 's'},      {vk::D, 'd'},           {vk::F, 'f'},
           {vk::H, 'h'},         {vk::G, 'g'},      {vk::Z, 'z'},           {vk::X, 'x'},
           {vk::C, 'c'},         {vk::V, 'v'},      {vk::B, 'b'},           {vk::Q, 'q'},
           {vk::W, 'w'},         {vk::E, 'e'},      {vk::R, 'r'},           {vk::Y, 'y'},
           {vk::T, 't'},         {vk::O, 'o'},      {vk::U, 'u'},           {vk::I, 'i'},
           {vk::P, 'p'},         {vk::L, 'l'},      {vk::J, 'j'},           {vk::K, 'k'},
           {vk::N, 'n'},         {vk::M, 'm'},      {vk::Digit1, '1'},      {vk::Digit2, '2'},
           {vk::Digit3, '3'},    {vk::Digit4, '4'}, {vk::Digit5, '5'},      {vk::Digit6, '6'},
           {vk::Digit7, '7'},    {vk::Digit8, '8'}, {vk::Digit9, '9'},      {vk::Digit0, '0'},
           {vk::Minus, '-'},     {vk::Equal, '='},  {vk::LeftBracket, '['}, {vk::RightBracket, ']'},
           {vk::Semicolon, ';'}, {vk::Quote, '\''}, {vk::Backslash, '\\'},  {vk::Comma, ','},
           {vk::Period, '.'},    {vk::Slash, '/'},  {vk::Grave, '`'}});
  t[vk::IsoSection] = {"\u00a7"};
  // Keys that type control characters or glyphs from the font's private area.
  t[vk::Return] = {"\r"};
  t[vk::Tab] = {"\t"};
  t[vk::Space] = {" "};
  t[vk::Delete] = {"\x7f"};
  t[vk::Escape] = {"\x1b"};
  t[vk::KeypadEnter] = {"\x03"};
  t[vk::F13] = {"\x10"};
  t[vk::ForwardDelete] = {"\uf728"};
  t[vk::LeftArrow] = {"\uf702"};
  t[vk::RightArrow] = {"\uf703"};
  t[vk::DownArrow] = {"\uf701"};
  t[vk::UpArrow] = {"\uf700"};
  // Listed in digit order, so the index is the digit: i = 7 gives Keypad7 the text '0' + 7, which
  // is "7".
  const uint16_t keypad[] = {vk::Keypad0, vk::Keypad1, vk::Keypad2, vk::Keypad3, vk::Keypad4,
                             vk::Keypad5, vk::Keypad6, vk::Keypad7, vk::Keypad8, vk::Keypad9};
  for (int i = 0; i < 10; ++i)
    t[keypad[i]] = {std::string(1, char('0' + i))};
  return t;
}

Table german() {
  Table t = usEnglish();
  // Key codes name positions by their US letter, so the key called Y shows z here and the key
  // called Z shows y.
  letters(t, {{vk::Y, 'z'},
              {vk::Z, 'y'},
              {vk::RightBracket, '+'},
              {vk::Backslash, '#'},
              {vk::Slash, '-'},
              {vk::Grave, '<'}});
  t[vk::Minus] = {"\u00df"};
  // The second value marks a dead key: shown alone it has this text, but in typing it waits for
  // the next key.
  t[vk::Equal] = {"\u00b4", true};
  t[vk::LeftBracket] = {"\u00fc"};
  t[vk::Semicolon] = {"\u00f6"};
  t[vk::Quote] = {"\u00e4"};
  t[vk::IsoSection] = {"^", true};
  return t;
}

Table french() {
  Table t = usEnglish();
  // Together with the strings below, this replaces all ten keys of the digit row. The keypad keeps
  // the US entries: Digit1 shows "&" while Keypad1 still shows "1".
  letters(t, {{vk::A, 'q'},
              {vk::Q, 'a'},
              {vk::W, 'z'},
              {vk::Z, 'w'},
              {vk::Semicolon, 'm'},
              {vk::M, ','},
              {vk::Comma, ';'},
              {vk::Period, ':'},
              {vk::Slash, '='},
              {vk::Digit1, '&'},
              {vk::Digit3, '"'},
              {vk::Digit4, '\''},
              {vk::Digit5, '('},
              {vk::Digit8, '!'},
              {vk::Minus, ')'},
              {vk::Equal, '-'},
              {vk::RightBracket, '$'},
              {vk::Grave, '<'},
              {vk::IsoSection, '@'}});
  t[vk::Digit2] = {"\u00e9"};
  t[vk::Digit6] = {"\u00a7"};
  t[vk::Digit7] = {"\u00e8"};
  t[vk::Digit9] = {"\u00e7"};
  t[vk::Digit0] = {"\u00e0"};
  t[vk::LeftBracket] = {"^", true};
  t[vk::Quote] = {"\u00f9"};
  t[vk::Backslash] = {"`", true};
  return t;
}

}  // namespace

// The tables are built on the first call, and the language makes that initialization happen once
// even with several threads.
const LayoutKey* layoutKey(Layout layout, uint16_t keyCode) {
  static const Table us = usEnglish(), de = german(), fr = french();
  // Any value other than German or French gets the US table, so a new layout needs its own case
  // here.
  const Table& table = layout == Layout::German ? de : layout == Layout::French ? fr : us;
  auto it = table.find(keyCode);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace sim
