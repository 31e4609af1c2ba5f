/*
 * Pins down the value rules of pstring: what each constructor, assignment and append makes of its
 * input, how values compare, and how bytes become 16-bit units and return. Two empty states run
 * through the tests, null and a block of length 0, and which one results depends on the form
 * called. Other cases pass a string's own text back to it, or lengths too large to add. The last
 * tests pair the widening copies with the narrowing ones, since text must survive the way there
 * and back.
 */
#include "foundation/pstring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "foundation/out_of_memory.h"

using namespace std::string_literals;

namespace {

// Copies by length() and not up to the first zero, so embedded zeros take part in the comparisons.
std::u16string Units(const pstring &s) { return std::u16string(s.c_str(), s.length()); }

TEST(PstringConstruction, EmptyInputsGiveNull) {
  const char16_t empty[] = u"";
  const char16_t text[] = u"abc";
  const char bytes[] = "abc";
  EXPECT_TRUE(pstring().is_null());
  EXPECT_TRUE(pstring(empty).is_null());
  EXPECT_TRUE(pstring(static_cast<const char16_t *>(nullptr)).is_null());
  EXPECT_TRUE(pstring(text, text).is_null());
  EXPECT_TRUE(pstring(text + 2, text).is_null()) << "reversed range";
  EXPECT_TRUE(pstring(bytes, size_t{0}).is_null());
  EXPECT_TRUE(pstring(bytes, bytes).is_null());
  EXPECT_TRUE(pstring(static_cast<const char *>(nullptr), size_t{3}).is_null());
  EXPECT_TRUE(pstring(pstring()).is_null());
  EXPECT_EQ(pstring().length(), 0u);
  EXPECT_EQ(pstring().c_str()[0], u'\0');
  EXPECT_EQ(pstring(empty).c_str()[0], u'\0');
}

TEST(PstringConstruction, CopiesWhatEachFormSays) {
  const char16_t text[] = {u'a', u'b', 0, u'c', 0};
  const char bytes[] = {'x', 0, '\x80'};
  struct Case {
    pstring value;
    std::u16string expected;
    const char *what;
  };
  // The expected literals with the s suffix carry their own length; without it the text would end
  // at the zero after x.
  const Case cases[] = {
      {pstring(text), u"ab", "zero-terminated: stops at the first zero"},
      {pstring(text, text + 4), std::u16string(text, 4), "range keeps an embedded zero"},
      {pstring(text, size_t{4}), std::u16string(text, 4), "count keeps an embedded zero"},
      {pstring(bytes, size_t{3}), u"x\0\xFF80"s, "bytes widened, zero byte kept"},
      {pstring(bytes, bytes + 3), u"x\0\xFF80"s, "byte range widened"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Units(c.value), c.expected) << c.what;
    // The unit at index length() must be a readable zero even when the text holds zeros of its
    // own.
    EXPECT_EQ(c.value.c_str()[c.value.length()], 0) << c.what << ": terminated";
  }
  pstring original(u"deep");
  pstring copy(original);
  EXPECT_NE(copy.c_str(), original.c_str()) << "copies own their block";
  EXPECT_EQ(copy, original);
}

TEST(PstringConstruction, CountOfZeroUnitsMakesAnEmptyBlock) {
  // The one form that allocates for 0: a block of length 0 is empty but not null.
  pstring s(u"abc", size_t{0});
  EXPECT_FALSE(s.is_null());
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(s.c_str()[0], 0);
  // Null and the empty block are unequal, yet neither sorts before the other. An ordered container
  // therefore takes them for the same key, although == tells them apart.
  EXPECT_FALSE(s == pstring());
  EXPECT_FALSE(s < pstring());
  EXPECT_FALSE(pstring() < s);
}

TEST(PstringAssignment, SelfAndOwnBlockSources) {
  pstring s(u"hello");
  s = s;
  EXPECT_EQ(Units(s), u"hello") << "self-assignment";
  s.assign(s);
  EXPECT_EQ(Units(s), u"hello");

  // The source points into the block that the assignment replaces, so the new text has to be
  // copied before the old block goes; releasing first would read freed memory.
  s = s.c_str() + 1;
  EXPECT_EQ(Units(s), u"ello") << "text starting at its own second unit";
  s.assign(s.c_str() + 1);
  EXPECT_EQ(Units(s), u"llo");
  s.assign(s.c_str() + 1, size_t{1});
  EXPECT_EQ(Units(s), u"l");

  pstring t(u"range");
  // Units 1 up to but not including 4 of "range" are "ang".
  t.assign(t.c_str() + 1, t.c_str() + 4);
  EXPECT_EQ(Units(t), u"ang");
}

TEST(PstringAssignment, EmptyInputsGiveNull) {
  pstring s(u"x");
  s.assign(u"abc", size_t{0});
  EXPECT_TRUE(s.is_null()) << "unlike the constructor, assign with 0 units gives null";
  s = u"x";
  s.assign("abc", size_t{0});
  EXPECT_TRUE(s.is_null());
  s = u"x";
  s = static_cast<const char16_t *>(nullptr);
  EXPECT_TRUE(s.is_null());
  s = u"x";
  s = pstring();
  EXPECT_TRUE(s.is_null());
  s = u"x";
  s.assign("\xE9z", 2);
  EXPECT_EQ(Units(s), u"\xFFE9z");
}

TEST(PstringAppend, EmptyInputsChangeNothing) {
  for (const char16_t *start : {static_cast<const char16_t *>(nullptr), u"ab"}) {
    pstring s(start);
    // The same pointer afterwards shows that an empty input leaves the block alone, for a null
    // string as well as for one with text.
    const char16_t *before = s.c_str();
    s += pstring();
    s += u"";
    s += static_cast<const char16_t *>(nullptr);
    s.append("xyz", 0);
    EXPECT_EQ(s.c_str(), before) << "no reallocation";
    EXPECT_EQ(s.is_null(), start == nullptr);
  }
}

TEST(PstringAppend, GrowsByExactlyTheInput) {
  pstring s(u"ab");
  s += u'\0';
  EXPECT_EQ(s.length(), 3u) << "a zero unit is appended like any other";
  s += u"cd";
  s += pstring(u"e");
  s.append("\x80\x7F", 2);
  // Eight units in all: 2 + 1 + 2 + 1 + 2. The zero in the middle neither ends the text nor stops
  // later appends.
  EXPECT_EQ(Units(s), u"ab\0cde\xFF80\x7F"s);

  pstring n;
  n.append(u"x", 0);
  EXPECT_FALSE(n.is_null()) << "the unit count form reallocates also for 0";
  EXPECT_EQ(n.length(), 0u);
}

TEST(PstringAppend, ToItselfAndFromItsOwnBlock) {
  pstring s(u"abc");
  s += s;
  EXPECT_EQ(Units(s), u"abcabc");
  // Offset 4 of "abcabc" is "bc", and the next append adds the first two units, "ab". Both sources
  // lie in the block being grown, so they must stay readable until they are copied.
  s += s.c_str() + 4;
  EXPECT_EQ(Units(s), u"abcabcbc");
  s.append(s.c_str(), 2);
  EXPECT_EQ(Units(s), u"abcabcbcab");
}

TEST(PstringAppend, OverflowingLengthIsOutOfMemoryAndKeepsTheString) {
  pstring s(u"keep");
  // Added to the 4 units present, SIZE_MAX would wrap to 3 and SIZE_MAX - 2 to 1, while INT32_MAX
  // - 4 makes exactly INT32_MAX, already too long. The sources hold a single character, so the
  // length must be refused before anything is copied.
  EXPECT_THROW(s.append(u"x", SIZE_MAX), COutOfMemory);
  EXPECT_THROW(s.append("x", SIZE_MAX - 2), COutOfMemory);
  EXPECT_THROW(s.append(u"x", size_t{INT32_MAX} - 4), COutOfMemory);
  EXPECT_EQ(Units(s), u"keep");
  EXPECT_THROW(pstring(u"x", size_t{INT32_MAX}), COutOfMemory);
}

TEST(PstringCompare, EqualityAndOrder) {
  const char16_t ab0x[] = {u'a', u'b', 0, u'x'};
  const char16_t ab0y[] = {u'a', u'b', 0, u'y'};
  const pstring null;
  struct Case {
    pstring a, b;
    bool equal, less, greater;
    const char *what;
  };
  // The first row is neither equal, less nor greater: == looks at the units behind an embedded
  // zero, while < stops at that zero.
  const Case cases[] = {
      {pstring(ab0x, 4), pstring(ab0y, 4), false, false, false, "differ only after an embedded zero"},
      {pstring(u"B"), pstring(u"a"), false, true, false, "ordinal: 0x42 < 0x61, no case folding"},
      {pstring("z", 1), pstring("\x80", 1), false, true, false, "U+FF80 sorts after ASCII"},
      {null, pstring(u"a"), false, true, false, "null before any non-empty string"},
      {null, pstring(u""), true, false, false, "empty values are all null"},
      {pstring(u"ab"), pstring(u"abc"), false, true, false, "prefix first"},
      {pstring(u"ab"), pstring(u"ab"), true, false, false, "same units"},
      {pstring(u"\xFFFF"), pstring(u"\x7FFF"), false, false, true, "units compared unsigned"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
    EXPECT_EQ(c.a < c.b, c.less) << c.what;
    EXPECT_EQ(c.b < c.a, c.greater) << c.what;
  }
}

TEST(PstringCompare, OrdersMapKeys) {
  std::map<pstring, int> m{{pstring(u"a"), 1}, {pstring(u"B"), 2}, {pstring("\xE9", 1), 3}, {pstring(), 4}};
  std::u16string order;
  // A null key has no first unit to show, so it appears as '-'.
  for (const auto &kv : m) order += kv.first.length() ? kv.first.c_str()[0] : u'-';
  EXPECT_EQ(order, u"-Ba\xFFE9");
}

TEST(PstringSwap, ExchangesValues) {
  pstring a(u"one"), b;
  swap(a, b);
  EXPECT_TRUE(a.is_null());
  EXPECT_EQ(Units(b), u"one");
  pstring m(std::move(b));
  // Reading b after the move is intended: the source of a move must be left null.
  EXPECT_TRUE(b.is_null());
  a = std::move(m);
  EXPECT_EQ(Units(a), u"one");
}

TEST(PstringWidening, FourBytesFromTheTable) {
  const char bytes[] = {'\x41', '\xE9', '\x00', '\xFF'};
  pstring s(bytes, 4);
  EXPECT_EQ(Units(s), u"\x0041\xFFE9\0\xFFFF"s);
  char back[21];
  // WideToNarrow20 takes a fixed 20 units and writes 21 bytes, so both arrays have full size
  // although only four units matter here.
  char16_t units[20] = {};
  std::memcpy(units, s.c_str(), 4 * sizeof(char16_t));
  WideToNarrow20(units, back);
  EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
}

TEST(PstringWidening, EveryByteValueSurvives) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The size has to be given because the first byte is zero and would end a zero-terminated text
  // at once.
  pstring s(all.data(), all.size());
  ASSERT_EQ(s.length(), 256u);
  for (int b = 0; b < 256; ++b) {
    // Bytes from 0x80 get 0xFF as their high byte: 0xE9 becomes 0xFF00 | 0xE9 = 0xFFE9.
    char16_t expected = b < 0x80 ? static_cast<char16_t>(b) : static_cast<char16_t>(0xFF00 | b);
    EXPECT_EQ(s.c_str()[b], expected) << "byte " << b;
    EXPECT_EQ(WidenByte(static_cast<unsigned char>(b)), expected);
  }
  // Through the buffer copies (zero-terminated, so byte 0 ends the text).
  char16_t wide[256];
  char narrow[256];
  // Starting behind byte 0 leaves 255 bytes, which with the closing zero fill the 256 elements of
  // each array exactly.
  NarrowToWide(all.c_str() + 1, wide);
  EXPECT_EQ(std::u16string(wide), std::u16string(s.c_str() + 1, 255));
  // Units that came from widened bytes must give the same bytes back under each of these code
  // pages.
  for (unsigned page : {1250u, 1251u, 1252u}) {
    WideToNarrow(wide, narrow, page);
    EXPECT_EQ(std::string(narrow), all.substr(1)) << "code page " << page;
  }
}

TEST(PstringWidening, TypedLatinLetterReadsBackAsItsByte) {
  // U+00E9 typed by the user is saved as 0xE9, which is read back as U+FFE9.
  char saved[2];
  WideToNarrow(u"\u00E9", saved);
  EXPECT_EQ(static_cast<unsigned char>(saved[0]), 0xE9);
  EXPECT_EQ(Units(pstring(saved, 1)), u"\xFFE9");
}

TEST(PstringBufferCopies, WideToNarrow20WritesExactlyTwentyOne) {
  char16_t units[20];
  // Units 0, 3, 6 and so on are zero, which shows that the copy runs through zeros to its fixed
  // count.
  for (int i = 0; i < 20; ++i) units[i] = static_cast<char16_t>(i % 3 ? u'a' + i : 0);
  char out[22];
  std::memset(out, '#', sizeof out);
  WideToNarrow20(units, out);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i], static_cast<char>(units[i])) << i;
  EXPECT_EQ(out[20], 0);
  EXPECT_EQ(out[21], '#') << "nothing past position 20";

  char16_t empty_out[1] = {u'#'};
  NarrowToWide(nullptr, empty_out);
  EXPECT_EQ(empty_out[0], 0) << "a null source is an empty text";
}

}  // namespace
