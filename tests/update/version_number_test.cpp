/*
 * Pins down how version texts are parsed, compared and printed. Most comparisons go through one
 * helper that reports a text that fails to parse, while the refusals call the parser directly.
 */
#include "platform/qt/update/version_number.h"

#include <gtest/gtest.h>

namespace {

VersionNumber v(const char* text) {
  auto version = VersionNumber::parse(text);
  EXPECT_TRUE(version.has_value()) << text;
  // EXPECT_TRUE does not stop the test, so a failed parse continues with version 0 instead of an
  // empty optional.
  return version.value_or(*VersionNumber::parse("0"));
}

TEST(VersionNumberTest, ComparesNumericPartsWithMissingPartsAsZero) {
  struct Case {
    const char* older;
    const char* newer;
  };
  for (const Case& c :
       {Case{"1.9", "1.10"}, Case{"1.1", "1.1.1"}, Case{"1.1.9", "1.2"}, Case{"0.9.99", "1"},
        Case{"1.1", "2"}, Case{"999999999", "999999999.0.1"}}) {
    SCOPED_TRACE(std::string(c.older) + " < " + c.newer);
    EXPECT_LT(v(c.older), v(c.newer));
    EXPECT_GT(v(c.newer), v(c.older));
  }
}

TEST(VersionNumberTest, TrailingZerosAndLeadingZerosDoNotMatter) {
  EXPECT_EQ(v("1.1"), v("1.1.0"));
  EXPECT_EQ(v("1.1.0.0"), v("1.1"));
  EXPECT_EQ(v("1"), v("1.0"));
  EXPECT_EQ(v("01.02"), v("1.2"));
  // Printing drops zeros in front of a part but keeps whole zero parts.
  EXPECT_EQ(v("01.02").toString(), "1.2");
  EXPECT_EQ(v("1.10.0").toString(), "1.10.0");
}

TEST(VersionNumberTest, RefusesAnythingButDottedDigits) {
  // Includes nine parts, ten digits in one part, and full-width digits.
  for (const char* text : {"", ".", "1.", ".1", "1..2", "v1.2", "1.2-beta", "1.2 ", " 1.2", "+1",
                           "-1", "1,2", "1.2.3.4.5.6.7.8.9", "1234567890", "1.x", "１.２"}) {
    EXPECT_FALSE(VersionNumber::parse(text).has_value()) << '"' << text << '"';
  }
  EXPECT_TRUE(VersionNumber::parse("1.2.3.4.5.6.7.8").has_value());
  EXPECT_TRUE(VersionNumber::parse("999999999").has_value());
}

}  // namespace
