/*
 * Checks the conversion between narrow text and UTF-16 in both directions, including bytes that
 * are not valid UTF-8 and output that must be cut. Such a byte becomes the unit 0xFF00 plus its
 * value, so F6 gives FFF6.
 */
#include "foundation/format_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `units` includes the terminator: 4 leaves room for three units and the 0. Filling the buffer
// with X makes a missing terminator visible.
std::u16string Format16(size_t units, const char *format, const char *arg) {
  std::u16string buffer(units, u'X');
  size_t n = FormatText(buffer.data(), units, format, arg);
  EXPECT_EQ(buffer[n], 0);
  return buffer.substr(0, n);
}

TEST(FormatText, DecodesUtf8AndKeepsOtherBytesByTheByteRule) {
  struct Case {
    const char *what;
    const char *arg;
    std::u16string expected;
  } cases[] = {
      {"ASCII", "abc", u"<abc>"},
      {"UTF-8 two and three bytes", "\xC3\xB6\xE2\x82\xAC", u"<ö€>"},
      {"UTF-8 four bytes become a pair", "\xF0\x9F\x98\x80", u"<\U0001F600>"},
      {"a Latin-1 byte from a map file", "V\xF6lker", u"<V\uFFF6lker>"},
      {"a cut sequence", "\xE2\x82", u"<\uFFE2\uFF82>"},
      {"an overlong form", "\xC0\xAF", u"<\uFFC0\uFFAF>"},
      {"a percent sign in the argument", "100%s", u"<100%s>"},
  };
  for (const Case &c : cases) EXPECT_EQ(Format16(64, "<%s>", c.arg), c.expected) << c.what;
}

TEST(FormatText, CutsToTheBufferWithoutSplittingAPair) {
  EXPECT_EQ(Format16(4, "%s", "abcdef"), u"abc");
  EXPECT_EQ(Format16(4, "%s", "ab\xF0\x9F\x98\x80"), u"ab") << "a pair that does not fit is left out";
  EXPECT_EQ(Format16(1, "%s", "abc"), u"");
  const std::string long_text(3000, 'q');
  EXPECT_EQ(Format16(2000, "%s", long_text.c_str()), std::u16string(1999, u'q')) << "longer than the stack buffer";
}

TEST(FormatText, ToUtf8RoundTripsMapText) {
  const char16_t text[] = u"V\u00F6lker \uFFF6 \U0001F600";
  std::string utf8 = ToUtf8(text);
  std::u16string back(64, 0);
  // The buffer starts with more room than needed, and the returned unit count trims it so that the
  // comparison sees no trailing zeros.
  back.resize(Utf8ToUnits(utf8.data(), utf8.size(), back.data(), back.size()));
  EXPECT_EQ(back, text);
  EXPECT_EQ(ToUtf8(nullptr), "");
  EXPECT_EQ(ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz") << "lone surrogate";
}

}  // namespace
