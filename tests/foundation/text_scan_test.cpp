/*
 * Feeds the text scanners small inputs and checks three things for each: success, the value, and
 * where scanning stopped. The number parsers run on bytes and on 16-bit units with the same
 * tables, so both widths must agree. The coordinate tests build on degrees, minutes and seconds,
 * first as a prefix of the text and then as a whole field. Failure differs between the families:
 * the number parsers still write a zero value, whereas the coordinate parser leaves its outputs as
 * they were. The remaining tests cover blanks, lines, keywords, the binary check, byte order marks
 * and field trimming.
 */
#include "foundation/text_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/message_log.h"
#include "foundation/pstring.h"

namespace {

// Comparing bit patterns tells -0 from 0 and shows a difference in the last place, both of which a
// comparison of floats could hide.
uint32_t FloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

uint64_t DoubleBits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// Meant for ASCII texts: where char is signed, a byte above 0x7F would be sign-extended.
std::u16string Widen(const std::string &s) { return std::u16string(s.begin(), s.end()); }

// end < 0: the parse fails and leaves the end alone.
struct real_case {
  const char *text;
  bool ok;
  // Also written on failure: 0, or -0 once a minus sign has been read.
  float value;
  int end;
  const char *what;
};

const real_case kRealCases[] = {
    {"  -12.5x", true, -12.5f, 7, "spaces, sign, fraction, stops at x"},
    {"+.5", true, 0.5f, 3, "no integer part"},
    {"5.", true, 5.0f, 2, "end after the point"},
    {".", false, 0.0f, -1, "a point alone"},
    {"1e5", true, 1.0f, 1, "no exponent"},
    {"--1", false, -0.0f, -1, "one sign only"},
    {"-", false, -0.0f, -1, "a sign alone gives -0"},
    {"", false, 0.0f, -1, "empty"},
    {" \t1", false, 0.0f, -1, "only spaces are skipped"},
    {"12 3", true, 12.0f, 2, "a space ends the number"},
    {"007", true, 7.0f, 3, "leading zeros"},
};

TEST(ParseReal, FloatParsersOnBothWidths) {
  for (const real_case &c : kRealCases) {
    const size_t n = std::strlen(c.text);
    const char *end = c.text + 100;
    // No case expects 99, so a parser that fails without writing its value is noticed.
    float value = 99;
    EXPECT_EQ(ParseFloatA(c.text, c.text + n, &end, &value), c.ok) << c.what;
    EXPECT_EQ(FloatBits(value), FloatBits(c.value)) << c.what;
    EXPECT_EQ(end - c.text, c.end >= 0 ? c.end : 100) << c.what;

    const std::u16string w = Widen(c.text);
    const char16_t *wend = nullptr;
    float wvalue = 99;
    EXPECT_EQ(ParseFloatW(w.data(), w.data() + w.size(), &wend, &wvalue), c.ok) << c.what;
    EXPECT_EQ(FloatBits(wvalue), FloatBits(c.value)) << c.what;
    if (c.ok) {
      EXPECT_EQ(wend - w.data(), c.end) << c.what;
    } else {
      // A failed parse must not touch the end, so the null set above has to survive.
      EXPECT_EQ(wend, nullptr) << c.what;
    }

    double dvalue = 99;
    EXPECT_EQ(ParseDoubleA(c.text, c.text + n, nullptr, &dvalue), c.ok) << c.what;
    // The expected values are exact in binary, so double and float agree. This comparison takes -0
    // and 0 as equal, unlike the bit checks above.
    EXPECT_EQ(static_cast<float>(dvalue), c.value) << c.what;
  }
}

TEST(ParseReal, DigitsAccumulateInTheValuesOwnPrecision) {
  const char text[] = "0.9";
  float f = 0;
  ASSERT_TRUE(ParseFloatA(text, text + 3, nullptr, &f));
  // The float nearest to 0.9 is 0x3F666666, one step lower, so a parser that rounds correctly
  // would fail here.
  EXPECT_EQ(FloatBits(f), 0x3F666667u);  // 9 x 0.1f, not the float nearest to 0.9
  double d = 0;
  ASSERT_TRUE(ParseDoubleA("0.1", "0.1" + 3, nullptr, &d));
  // This constant is 0.1f widened to double: even the double parser scales the first decimal by a
  // float tenth, and the nearest double to 0.1 would not match.
  EXPECT_EQ(DoubleBits(d), DoubleBits(0.10000000149011612));
  // The range ends where the caller says, not at a terminating zero.
  const char longer[] = "12345";
  ASSERT_TRUE(ParseFloatA(longer, longer + 2, nullptr, &f));
  EXPECT_EQ(f, 12.0f);
  // Bytes above 0x7F are no digits.
  const char high[] = "1\xB9";
  ASSERT_TRUE(ParseFloatA(high, high + 2, nullptr, &f));
  EXPECT_EQ(f, 1.0f);
}

TEST(ParseUnsigned, DecimalAndHexOnBothWidths) {
  struct Case {
    const char *text;
    bool hex;
    bool ok;
    // Zero on failure, including overflow; no partial or wrapped number is handed out.
    uint32_t value;
    int end;
    const char *what;
  } cases[] = {
      {"  42,", false, true, 42, 4, "spaces then digits"},
      {"4294967295", false, true, 4294967295u, 10, "the largest"},
      {"4294967296", false, false, 0, -1, "one more does not fit"},
      {"99999999999999999999", false, false, 0, -1, "far too long"},
      {"-5", false, false, 0, -1, "no sign"},
      {"+5", false, false, 0, -1, "no plus either"},
      {"", false, false, 0, -1, "empty"},
      {" Ff", true, true, 255, 3, "either case"},
      {"0x10", true, true, 0, 1, "no prefix: stops at the x"},
      {"FFFFFFFF", true, true, 0xFFFFFFFFu, 8, "the largest"},
      {"100000000", true, false, 0, -1, "nine digits do not fit"},
      {"0000000000FF", true, true, 255, 12, "leading zeros are not an overflow"},
      {"g", true, false, 0, -1, "no hex digit"},
  };
  for (const auto &c : cases) {
    const size_t n = std::strlen(c.text);
    const char *end = nullptr;
    // 7 is in none of the cases, so the zeros expected on failure prove that the parser wrote
    // them.
    uint32_t value = 7;
    const bool ok = c.hex ? ParseHexA(c.text, c.text + n, &end, &value) : ParseUIntA(c.text, c.text + n, &end, &value);
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(value, c.value) << c.what;
    // An end still null means the parser left it alone, which the table writes as -1.
    EXPECT_EQ(end ? end - c.text : -1, c.end) << c.what;

    const std::u16string w = Widen(c.text);
    const char16_t *wend = nullptr;
    uint32_t wvalue = 7;
    const bool wok = c.hex ? ParseHexW(w.data(), w.data() + w.size(), &wend, &wvalue)
                           : ParseUIntW(w.data(), w.data() + w.size(), &wend, &wvalue);
    EXPECT_EQ(wok, c.ok) << c.what;
    EXPECT_EQ(wvalue, c.value) << c.what;
    EXPECT_EQ(wend ? wend - w.data() : -1, c.end) << c.what;
  }
}

struct coordinate_case {
  const char16_t *text;
  coordinate_kind kind;
  bool ok;
  // Kept as bits so that the order of the float additions matters: a result one step off fails.
  uint32_t bits;  // of the float value
  // Can exceed the length of the text by one: "45 " has three units and gives 4.
  int end;        // units used
  // False where the prefix parses but something remains, or where the end lies beyond the text.
  bool field;     // the whole text is the coordinate
  const char *what;
};

constexpr coordinate_kind kLat = coordinate_kind::latitude;
constexpr coordinate_kind kLon = coordinate_kind::longitude;

TEST(ParseCoordinate, FormsTheDialogsAccept) {
  // The first row is 45 + 30/60 + 15/3600 = 45.504166, and S or W negates the whole sum, not just
  // the degrees. The seconds sign is optional, but an apostrophe in its place stays unread: that
  // row stops at 9 of 10 units.
  const coordinate_case cases[] = {
      {u"N45°30'15\"", kLat, true, FloatBits(45.504166f), 10, true, "degrees, minutes, seconds with signs"},
      {u"N45°30'15", kLat, true, FloatBits(45.504166f), 9, true, "without the seconds sign"},
      {u"S45.5", kLat, true, FloatBits(-45.5f), 5, true, "southern"},
      {u"W 7°30.5", kLon, true, FloatBits(-7.5083332f), 8, true, "western, decimal minutes"},
      {u"N45°30.500'", kLat, true, FloatBits(45.508335f), 11, true, "decimal minutes with their sign"},
      {u"N45°30'", kLat, true, FloatBits(45.5f), 7, true, "minutes with their sign"},
      {u"45 30 15", kLat, true, FloatBits(45.504166f), 8, true, "separated by spaces"},
      {u"45 30", kLat, true, FloatBits(45.5f), 5, true, "degrees and minutes by a space"},
      {u"-7.50833", kLon, true, FloatBits(-7.50833f), 8, true, "plain decimal degrees"},
      {u" N45.50417°", kLat, true, FloatBits(45.50417f), 11, true, "decimal degrees with the degree sign"},
      {u"E 8*15", kLon, true, FloatBits(8.25f), 6, true, "a star for the degree sign"},
      {u"N45°30' 15\" ", kLat, true, FloatBits(45.504166f), 11, false, "text after the seconds sign"},
      {u"45 ", kLat, true, FloatBits(45.0f), 4, false, "trailing blanks after the degrees: end beyond the text"},
      {u"N45°30'15'", kLat, true, FloatBits(45.504166f), 9, false, "an apostrophe for the seconds"},
      {u"90", kLat, true, FloatBits(90.0f), 2, true, "the pole"},
      {u"W180", kLon, true, FloatBits(-180.0f), 4, true, "the date line"},
  };
  for (const coordinate_case &c : cases) {
    const char16_t *last = c.text + std::char_traits<char16_t>::length(c.text);
    // The coordinate parser reports its end as a count of units from the start, not as a pointer
    // like the number parsers.
    size_t end = 999;
    float value = 99;
    ASSERT_TRUE(ParseCoordinateW(c.text, last, c.kind, &end, &value)) << c.what;
    EXPECT_EQ(FloatBits(value), c.bits) << c.what << ": " << value;
    EXPECT_EQ(end, static_cast<size_t>(c.end)) << c.what;
    float field = 99;
    // A field is accepted only if the end equals the text length, so a single blank after the
    // seconds sign refuses it although the prefix was valid.
    EXPECT_EQ(ParseCoordinateField(c.text, last, c.kind, &field), c.field) << c.what;
    if (c.field) {
      EXPECT_EQ(FloatBits(field), c.bits) << c.what;
    }
  }
}

// Each of these once gave a plausible wrong number, or none where a number was meant.
TEST(ParseCoordinate, ErrorsWriteNothing) {
  // The limit applies to the sum and not to the degrees alone: 90 degrees and one second make
  // about 90.00028, beyond the pole. A number that overflows to infinity fails the same limit
  // check.
  const struct {
    const char16_t *text;
    coordinate_kind kind;
    const char *what;
  } cases[] = {
      {u"S-45", kLat, "a hemisphere and a sign"},
      {u"N +45", kLat, "a hemisphere and a plus"},
      {u"--45", kLat, "two signs"},
      {u"45°60'", kLat, "60 minutes"},
      {u"45°30'60\"", kLat, "60 seconds"},
      {u"45 75.5", kLat, "minutes beyond 60"},
      {u"45°-30'", kLat, "negative minutes"},
      {u"45°30'-15\"", kLat, "negative seconds"},
      {u"90.5", kLat, "beyond the pole"},
      {u"S90°0'1\"", kLat, "one second beyond the pole"},
      {u"180.001", kLon, "beyond the date line"},
      {u"99999999999999999999999999999999999999999", kLon, "overflowing to infinity"},
      {u"n45", kLat, "lower-case hemisphere"},
      {u"N", kLat, "no degrees"},
      {u"", kLat, "empty"},
      {u"°30'", kLat, "minutes without degrees"},
  };
  for (const auto &c : cases) {
    const char16_t *last = c.text + std::char_traits<char16_t>::length(c.text);
    // Both start values must survive each failure, so a caller keeps its previous coordinate when
    // the input is wrong.
    size_t end = 999;
    float value = 99;
    EXPECT_FALSE(ParseCoordinateW(c.text, last, c.kind, &end, &value)) << c.what;
    EXPECT_EQ(end, 999u) << c.what;
    EXPECT_EQ(value, 99.0f) << c.what;
    EXPECT_FALSE(ParseCoordinateField(c.text, last, c.kind, &value)) << c.what;
  }
  // Latitude and longitude differ only in the limit.
  const char16_t text[] = u"120";
  float value = 0;
  EXPECT_FALSE(ParseCoordinateField(text, text + 3, kLat, &value));
  EXPECT_TRUE(ParseCoordinateField(text, text + 3, kLon, &value));
  EXPECT_EQ(value, 120.0f);
}

TEST(ParseCoordinate, NothingPastTheEndOfTheRangeIsRead) {
  // Each range is cut from a longer text whose rest would change the result if it were read.
  struct row_t {
    const char16_t *text;
    // The text goes on behind this range, so reading even one unit too far would pick up minutes,
    // seconds or more digits.
    size_t range;  // units given to the parser
    // The rows with minutes add 30 * 0.016666668f, a float sixtieth, to 45, which gives 45.5.
    uint32_t bits;
    size_t end;
    const char *what;
  } rows[] = {
      {u"45  30", 4, FloatBits(45.0f), 5, "blanks to the end: the end lies one past it, the minutes unread"},
      {u"45 30", 3, FloatBits(45.0f), 4, "one blank to the end"},
      {u"45 30 15", 5, FloatBits(30 * 0.016666668f + 45), 5, "minutes to the end, the seconds unread"},
      {u"45 30'15\"", 6, FloatBits(30 * 0.016666668f + 45), 6, "the minutes sign ends the range"},
      {u"4530", 2, FloatBits(45.0f), 2, "the digits stop at the end"},
  };
  for (const row_t &r : rows) {
    size_t end = 0;
    float value = 0;
    ASSERT_TRUE(ParseCoordinateW(r.text, r.text + r.range, kLat, &end, &value)) << r.what;
    EXPECT_EQ(FloatBits(value), r.bits) << r.what << ": " << value;
    EXPECT_EQ(end, r.end) << r.what;
    // The end is optional; a null pointer for it must not change the outcome.
    EXPECT_TRUE(ParseCoordinateW(r.text, r.text + r.range, kLat, nullptr, &value)) << r.what << ": no end asked";
  }
}

TEST(TextScanning, BlanksLinesAndKeywords) {
  const char16_t text[] = u"ab \t\r\n";
  // The result is a length counted from the start of the range: four blanks of several kinds go
  // and "ab" stays.
  EXPECT_EQ(TrimmedLengthW(text, text + 6), 2u);
  EXPECT_EQ(TrimmedLengthW(text + 2, text + 6), 0u);
  EXPECT_EQ(TrimmedLengthW(text, text), 0u);
  // A reversed range counts as empty instead of giving a huge unsigned length.
  EXPECT_EQ(TrimmedLengthW(text + 3, text + 1), 0u);
  EXPECT_EQ(TrimmedLengthA("    ", "    " + 4), 0u);
  const char bytes[] = "x \xA0";
  EXPECT_EQ(TrimmedLengthA(bytes, bytes + 3), 3u);  // 0xA0 is no blank

  const char16_t *cursor = text + 2;
  // The cursor is moved in place, and a range of nothing but blanks leaves it at the end.
  SkipBlanksW(cursor, text + 6);
  EXPECT_EQ(cursor, text + 6);
  const char *a = " \n x";
  SkipBlanksA(a, a + 2);
  EXPECT_EQ(*a, ' ');  // stopped at the end given

  const char lines[] = "one\r\ntwo\nthree";
  // The next line starts behind the line feed, here at offset 5, so the carriage return before it
  // needs no handling of its own.
  EXPECT_EQ(NextLineA(lines, lines + 14), lines + 5);
  // Without another line feed the result is the end of the range, which lets a loop over lines
  // finish.
  EXPECT_EQ(NextLineA(lines + 10, lines + 14), lines + 14);
  const char16_t wlines[] = u"a\nb";
  EXPECT_EQ(NextLineW(wlines, wlines + 3), wlines + 2);
  const char fields[] = "12,34";
  EXPECT_EQ(SkipPastCommaA(fields, fields + 5), fields + 3);
  // With no comma left the end is returned as well, so the last field needs no special case.
  EXPECT_EQ(SkipPastCommaA(fields + 3, fields + 5), fields + 5);

  const char header[] = "[IMG ID]";
  EXPECT_TRUE(StartsWithNoCaseA(header, header + 8, "[img id]", 8));
  EXPECT_FALSE(StartsWithNoCaseA(header, header + 7, "[img id]", 8));  // too few bytes left
  EXPECT_FALSE(StartsWithNoCaseA(header, header + 8, "[img_id]", 8));
  // '[' is 0x5B and '{' is 0x7B, apart by the same bit as upper and lower case; setting that bit
  // blindly would make them match.
  EXPECT_FALSE(StartsWithNoCaseA("[", "[" + 1, "{", 1));  // only letters fold
  const char16_t wide[] = {u'\x0144', u'A', u'T', 0};  // U+0144 has the low byte 0x44 'D'
  // The wide form compares low bytes only, so U+0144 passes for 'D' and matches 'd'. In the next
  // check the third letter differs, and the match fails.
  EXPECT_TRUE(StartsWithNoCaseW(wide, u"dat", 3));
  EXPECT_FALSE(StartsWithNoCaseW(wide, u"dab", 3));
}

TEST(TextScanning, LooksBinaryCountsControlAndHighBytes) {
  std::string s(16, 'a');
  // Two control bytes among 16 reach the limit of one in eight. Turning one into a line feed
  // leaves a single counted byte, below the limit.
  s[3] = s[9] = '\x01';
  EXPECT_TRUE(LooksBinary(s.data(), s.data() + s.size()));
  s[9] = '\n';
  EXPECT_FALSE(LooksBinary(s.data(), s.data() + s.size()));
  std::string text(100, 'x');
  // The eleven high bytes sit at offsets 0 to 70, one short of the limit 100 / 8 = 12, so the byte
  // set at offset 99 is the twelfth.
  for (int i = 0; i < 11; ++i) text[i * 7] = '\xE9';
  EXPECT_FALSE(LooksBinary(text.data(), text.data() + text.size()));
  text[99] = '\xE9';
  EXPECT_TRUE(LooksBinary(text.data(), text.data() + text.size()));  // 12 >= 100 / 8
  // An empty range counts as binary, since 0 counted bytes reach a limit of 0.
  EXPECT_TRUE(LooksBinary(text.data(), text.data()));
}

TEST(TextScanning, ByteOrderMarksAreRefusedWithAMessage) {
  // The message log is shared by the whole program, so it is emptied first and again at the end;
  // entries left by other tests would spoil the comparison.
  ClearMessageLog();
  const unsigned char one[] = {0xFF};
  EXPECT_TRUE(CheckNoByteOrderMark(one, 1, false));
  const unsigned char utf16[] = {0xFF, 0xFE, 0x41, 0x00};
  // With true as the last argument the mark is still refused but nothing is logged, which the
  // empty log below confirms.
  EXPECT_FALSE(CheckNoByteOrderMark(utf16, 4, true));
  EXPECT_TRUE(IsMessageLogEmpty());
  EXPECT_FALSE(CheckNoByteOrderMark(utf16, 4, false));
  const unsigned char utf8[] = {0xEF, 0xBB, 0xBF, '['};
  EXPECT_FALSE(CheckNoByteOrderMark(utf8, 4, false));
  EXPECT_TRUE(CheckNoByteOrderMark(utf8, 2, false));  // too short for the UTF-8 mark
  const unsigned char plain[] = "[IMG ID]";
  EXPECT_TRUE(CheckNoByteOrderMark(plain, 8, false));
  // Only the two refusals with false left a message. They are joined by a line break, with none
  // after the last.
  EXPECT_EQ(CopyMessageLog(), u"ERROR: Input file is in Unicode.\r\nERROR: Input file is in UTF-8.");
  ClearMessageLog();
}

TEST(TextScanning, AssignTrimmedField) {
  // The literal with 0xD1 is split because B is a hex digit and would otherwise be read as part of
  // the escape.
  const struct {
    const char *bytes;
    const char16_t *expected;
    const char *what;
  } cases[] = {
      {"Name  ,", u"Name", "trailing blanks and the delimiter dropped"},
      {",", u"", "empty field"},
      {"", u"", "no byte at all"},
      {"A\xD1" "B,", u"A,B", "0xD1 stands for a comma"},
      {" x\t,", u" x", "leading blanks stay"},
      {"\xE9,", u"\xFFE9", "bytes widened by the byte-to-unit rule"},
  };
  for (const auto &c : cases) {
    // The old text shows that an empty field replaces the previous value rather than leaving it.
    pstring out(u"old");
    // The range includes the delimiter as its last byte; it is dropped first, and then the blanks
    // before it.
    AssignTrimmedField(c.bytes, c.bytes + std::strlen(c.bytes), out);
    EXPECT_EQ(std::u16string(out.c_str()), std::u16string(c.expected)) << c.what;
  }
  pstring out(u"old");
  AssignTrimmedField(",", ",", out);
  EXPECT_TRUE(out.is_null());
}

}  // namespace
