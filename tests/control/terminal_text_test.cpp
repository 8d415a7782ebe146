// Text from outside on the terminal: one line, nothing the terminal acts on, cut when long.
#include "platform/control/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using control::terminalText;

TEST(TerminalText, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  struct Row {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Row rows[] = {
      {"plain", "--toggel", "--toggel"},
      {"letters of any script", "Fenêtre précédente \u7a93", "Fenêtre précédente \u7a93"},
      {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
      {"an escape sequence", "\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"a bell, a NUL and DEL", std::string("\a\0\x7f", 3), "\\x07\\x00\\x7f"},
      {"Unicode's own control characters", "\u0085\u009b", "\\u0085\\u009b"},
      {"direction and line marks", "abc\u202edef\u2066\u2028\ufeff",
       "abc\\u202edef\\u2066\\u2028\\ufeff"},
      {"a tag character", "\U000e0041", "\\U000e0041"},
      {"a backslash, so that escapes cannot be faked", "\\x1b", "\\\\x1b"},
      {"bytes that are not UTF-8", "\xff\xfe", "\\xff\\xfe"},
      {"a truncated character", "ab\xe2\x82", "ab\\xe2\\x82"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(terminalText(row.text), row.shown);
  }
}

TEST(TerminalText, CutsALongValueAndSaysHowLongItWas) {
  EXPECT_EQ(terminalText(std::string(200, 'a')), std::string(200, 'a'));
  EXPECT_EQ(terminalText(std::string(201, 'a')), std::string(200, 'a') + "... (201 bytes)");
  // An escape counts as the characters it takes, and is never cut in two.
  EXPECT_EQ(terminalText(std::string(198, 'a') + "\n", 199),
            std::string(198, 'a') + "... (199 bytes)");
  // A character is never cut in two either.
  EXPECT_EQ(terminalText("ab\u00e9", 2), "ab... (4 bytes)");
  EXPECT_EQ(terminalText(std::string(100000, '\n'), 10), "\\n\\n\\n\\n\\n... (100000 bytes)");
}

}  // namespace
