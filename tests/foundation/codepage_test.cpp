/*
 * Checks the conversions between map text, displayed characters and saved bytes. Map text holds an
 * upper byte b as the unit 0xFF00 | b; DecodeMapText turns such units into characters of a code
 * page, EncodeMapText turns them back, and NarrowUnit gives the byte for a single unit. The rule
 * running through the tests is that a byte read from a map survives display, editing and saving,
 * even where the page has no character for it. It is tried on hand-written cases, on whole ranges
 * of bytes and units, and on names from real files.
 */
#include "foundation/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/codepage_tables.h"
#include "support/map_bytes.h"
#include "support/test_paths.h"

namespace {

// Each page listed here must have a table from SingleByteCodePageTable, since the table test stops
// on a null one.
const unsigned kPages[] = {1250, 1251, 1252};

// Takes the length explicitly, so a zero unit inside the text would be compared too instead of
// ending it.
std::u16string Units(const pstring &s) { return std::u16string(s.c_str(), s.length()); }

// BMP only, which is all these texts hold.
std::string ToUtf8(const std::u16string &s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // The lead byte takes the bits above the lowest six: U+00F6 gives C3 and then B6.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes carry 4, 6 and 6 bits: U+20AC gives E2, 82, AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Built from iterators, the string keeps zero bytes, so find can search a binary file to its end.
std::string FileText(const char *shared_data_file) {
  std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData(shared_data_file));
  return std::string(bytes.begin(), bytes.end());
}

// A character that the page lacks must become '?', never its low byte or a similar letter. Cutting
// U+010D to 0x0D would put a line end into the middle of a saved line. Units from U+FF80 up are
// map bytes already and give their low byte whatever the page.
TEST(NarrowUnit, TypedCharactersGoThroughTheCodePage) {
  struct Case {
    char16_t unit;
    unsigned page;
    unsigned char expected;
    const char *what;
  };
  const Case cases[] = {
      {u'\u010D', 1252, '?', "c caron: its low byte would be CR"},
      {u'\u010D', 1250, 0xE8, "c caron is in the Central European page"},
      {u'\u010A', 1252, '?', "C dot: its low byte would be LF"},
      {u'\u0100', 1252, '?', "A macron is not approximated by A"},
      {u'\u0441', 1251, 0xF1, "Cyrillic es"},
      {u'\u0441', 1252, '?', "Cyrillic es in the Western page"},
      {u'\u00E9', 1252, 0xE9, "e acute"},
      {u'\u00E9', 1250, 0xE9, "e acute in 1250"},
      {u'\u00E9', 1251, '?', "e acute in 1251"},
      {u'\u20AC', 1252, 0x80, "euro sign"},
      {u'\u20AC', 1251, 0x88, "euro sign in 1251"},
      {u'\u0081', 1252, '?', "C1 control, an undefined byte of 1252"},
      {u'\u0098', 1251, '?', "C1 control, an undefined byte of 1251"},
      {u'\u00E9', 0, 0xE9, "page 0 names no page: the default one"},
      {u'\uFFE9', 1251, 0xE9, "a map byte keeps its low byte in any page"},
      {u'\u000D', 1252, 0x0D, "ASCII keeps its byte"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NarrowUnit(c.unit, c.page), c.expected) << c.what << " (U+" << std::hex << unsigned(c.unit) << ")";
  EXPECT_EQ(NarrowUnit(u'\u00E9'), 0xE9) << "1252 by default";
}

// Sweeps the units from U+0080 to U+FF7F, stopping short of the map bytes. The result may be '?'
// or an upper byte; any other ASCII byte could pass for a line end or a separator in the saved
// text.
TEST(NarrowUnit, NoUnitOutsideTheByteRangeGivesAnAsciiByte) {
  for (unsigned page : {0u, 1250u, 1251u, 1252u}) {
    for (unsigned u = 0x80; u < 0xFF80; ++u) {
      unsigned char b = NarrowUnit(static_cast<char16_t>(u), page);
      if (b != '?' && b < 0x80) {
        ADD_FAILURE() << "U+" << std::hex << u << " gives byte " << unsigned(b) << " in page " << std::dec << page;
        // One failure for each page is enough; without the break a broken conversion could report
        // thousands.
        break;
      }
    }
  }
}

// The two characters whose low bytes are CR and LF come out as '?', so the only line end in the
// result is the real one. In page 1250 the c caron has a byte of its own, E8.
TEST(NarrowUnit, SavedLineWithTypedTextKeepsItsLineEnd) {
  char line[16];
  WideToNarrow(u"Most\u010D\u010Ar\r\n", line);
  EXPECT_STREQ(line, "Most??r\r\n");
  WideToNarrow(u"Most\u010D\r\n", line, 1250);
  EXPECT_STREQ(line, "Most\xE8\r\n");
}

// Every character of each page maps to its byte and back, in both directions of both pairs.
// On Win32 this compares the system's conversions with our tables.
TEST(CodePageTables, SystemAgreesForEveryUpperByte) {
  for (unsigned page : kPages) {
    const char16_t *table = SingleByteCodePageTable(page);
    // Fatal, because the table is indexed right below.
    ASSERT_NE(table, nullptr);
    for (unsigned b = 0x80; b < 0x100; ++b) {
      // The table covers only the upper half, so byte 0x80 is entry 0. A zero entry marks a byte
      // that the page leaves undefined. For E9 in page 1252 the character is U+00E9 and the unit
      // U+FFE9, and the three checks below go between them.
      char16_t ch = table[b - 0x80];
      char16_t unit = static_cast<char16_t>(0xFF00 | b);
      pstring map_text(&unit, &unit + 1);
      if (ch) {
        EXPECT_EQ(NarrowUnit(ch, page), b) << "page " << page << " byte " << std::hex << b;
        EXPECT_EQ(Units(DecodeMapText(map_text, page)), std::u16string(1, ch)) << "page " << page << " byte " << std::hex << b;
        EXPECT_EQ(Units(EncodeMapText(pstring(&ch, &ch + 1), page)), std::u16string(1, unit))
            << "page " << page << " byte " << std::hex << b;
      } else {
        EXPECT_EQ(Units(DecodeMapText(map_text, page)), std::u16string(1, unit)) << "undefined byte keeps its unit";
      }
    }
  }
}

// Also for pages only the system knows (the native build has none of their characters) and for
// multi-byte pages, whose halfwidth forms lie in U+FF80..U+FFFF themselves.
TEST(MapText, DisplayAndBackKeepsEveryMapByte) {
  // One string with all 128 upper bytes in order, so multi-byte pages also meet lead bytes with
  // all sorts of neighbours.
  std::u16string all;
  for (unsigned b = 0x80; b < 0x100; ++b) all += static_cast<char16_t>(0xFF00 | b);
  const pstring map_text(all.c_str());
  for (unsigned page : {0u, 437u, 850u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1255u, 1256u,
                        1258u, 65001u}) {
    pstring shown = DecodeMapText(map_text, page);
    // The round trip must hold whether or not the page could decode a given byte.
    EXPECT_EQ(Units(EncodeMapText(shown, page)), all) << "page " << page;
    for (size_t i = 0; i < shown.length(); ++i) {
      char16_t c = shown.c_str()[i];
      // Anything below U+00A0 would be ASCII or a C1 control, which an upper byte must not turn
      // into on display.
      EXPECT_FALSE(c < 0xA0) << "page " << page << " shows a control for byte " << std::hex << (0x80 + i);
    }
  }
}

// Unlike NarrowUnit, EncodeMapText does not replace a character that the page lacks: it stays as
// typed, so nothing is lost before the text is saved.
TEST(MapText, EncodeKeepsWhatThePageCannotHold) {
  struct Case {
    std::u16string typed;
    unsigned page;
    std::u16string stored;
    const char *what;
  };
  // The literals are split after \xFFC8 because the e that follows is a hex digit and would be
  // read as part of the escape.
  const Case cases[] = {
      {u"Brno", 1250, u"Brno", "ASCII unchanged"},
      {u"\u010Cesk\u00FD", 1250, u"\xFFC8" u"esk\xFFFD", "Czech letters become their bytes"},
      {u"\u010Cesk\u00FD", 1252, u"\u010Cesk\xFFFD", "c caron is not in 1252 and stays"},
      {u"\xFF81", 1252, u"\xFF81", "a map byte stays"},
      {u"\u0416", 1251, u"\xFFC6", "Cyrillic zhe"},
  };
  for (const Case &c : cases) {
    pstring typed(c.typed.c_str());
    EXPECT_EQ(Units(EncodeMapText(typed, c.page)), c.stored) << c.what;
  }
  // A null string stays null in both directions.
  EXPECT_TRUE(EncodeMapText(pstring()).is_null());
  EXPECT_TRUE(DecodeMapText(pstring()).is_null());
}

// Names written by other programs, decoded for display as those programs read them.
TEST(MapText, DecodesRealFilesLikeTheirWriters) {
  struct Case {
    const char *file;
    const char *expected_file;
    unsigned page;
    std::string bytes;  // as stored in the file
    std::u16string shown;
  };
  const Case cases[] = {
      {"gdb/sample.gdb", "gdb/sample.gpx", 1252, "V\xF6lkerschlachtdenkmal", u"V\u00F6lkerschlachtdenkmal"},
      {"ozi/20070813-short.plt", "ozi/20070813-short.gpx", 1252, "V\xE9zelay / Cuncy-l\xE8s-Varzy",
       u"V\u00E9zelay / Cuncy-l\u00E8s-Varzy"},
      {"img/town-utf8.img", "img/town-utf8.img.txt", kUtf8CodePage, "Caf\xC3\xA9 M\xC3\xBCller",
       u"Caf\u00E9 M\u00FCller"},
      {"img/town-utf8.img", "img/town-utf8.img.txt", kUtf8CodePage, "Wei\xC3\x9F" "e Elster", u"Wei\u00DF" "e Elster"},
  };
  // Takes each name the whole way: found as bytes in the file, decoded, compared with the text
  // another program wrote for the same data, encoded and narrowed to bytes again.
  for (const Case &c : cases) {
    std::string file = FileText(c.file);
    size_t at = file.find(c.bytes);
    // Fatal, because the next line adds the position to the data pointer.
    ASSERT_NE(at, std::string::npos) << c.file;
    pstring read(file.data() + at, c.bytes.size());
    pstring shown = DecodeMapText(read, c.page);
    EXPECT_EQ(Units(shown), c.shown) << c.file;

    // The expected file holds its names in UTF-8, so the decoded name is converted before the
    // search.
    EXPECT_NE(FileText(c.expected_file).find(ToUtf8(Units(shown))), std::string::npos)
        << c.expected_file << " holds the same name";

    pstring stored = EncodeMapText(shown, c.page);
    EXPECT_EQ(stored, read) << "edited back unchanged gives the file's bytes";
    std::string saved(stored.length(), '\0');
    // The stored units are map bytes by now, so each gives one byte even for UTF-8: the e acute is
    // stored as U+FFC3 U+FFA9 and saved as C3 A9.
    for (size_t i = 0; i < saved.size(); ++i) saved[i] = static_cast<char>(NarrowUnit(stored.c_str()[i], c.page));
    EXPECT_EQ(saved, c.bytes);
  }
}

// Map bytes as units: "\xC3" is the unit U+FFC3.
std::u16string Widened(const std::string &bytes) { return trova_test::WidenedBytes(bytes); }

// A valid sequence becomes its character; each byte that belongs to none keeps its own unit.
// Overlong forms must count as broken: if C0 AF were shown as a slash, encoding would give the
// single byte 2F and change the file.
TEST(MapText, Utf8SequencesDecodeAndBrokenOnesKeepTheirBytes) {
  struct Case {
    std::string bytes;
    std::u16string shown;
    const char *what;
  };
  const Case cases[] = {
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", u"\u041C\u043E\u0441\u043A\u0432\u0430", "two-byte Cyrillic"},
      {"\xE2\x82\xAC 5", u"\u20AC 5", "three bytes, then ASCII"},
      {"\xF0\x9F\x97\xBA", u"\U0001F5FA", "four bytes become a surrogate pair"},
      {"\xC3", Widened("\xC3"), "a lead byte at the end"},
      {"\xC3" "A", Widened("\xC3" "A"), "a lead byte before ASCII"},
      {"\xA9\xC3\xA9", Widened("\xA9") + u"\u00E9", "a stray continuation byte, then a letter"},
      {"\xC0\xAF", Widened("\xC0\xAF"), "overlong slash"},
      {"\xE0\x80\xAF", Widened("\xE0\x80\xAF"), "overlong three-byte slash"},
      {"\xED\xA0\x80", Widened("\xED\xA0\x80"), "an encoded surrogate"},
      {"\xF4\x90\x80\x80", Widened("\xF4\x90\x80\x80"), "past U+10FFFF"},
      {"\xE2\x82", Widened("\xE2\x82"), "a sequence cut short"},
  };
  for (const Case &c : cases) {
    const std::u16string units = Widened(c.bytes);
    const pstring stored(units.c_str());
    const pstring shown = DecodeMapText(stored, kUtf8CodePage);
    EXPECT_EQ(Units(shown), c.shown) << c.what;
    // The length counts UTF-16 units, not characters: the four bytes F0 9F 97 BA give 2.
    EXPECT_EQ(DecodedMapTextLength(stored, kUtf8CodePage), c.shown.size()) << c.what;
    EXPECT_EQ(Units(EncodeMapText(shown, kUtf8CodePage)), units) << c.what << ": back to the same bytes";
  }
  // What the stored text cannot spell stays as it was typed: a lone surrogate.
  const std::u16string lone = u"a\xD800" "b";
  EXPECT_EQ(Units(EncodeMapText(pstring(lone.c_str()), kUtf8CodePage)), lone);
  // A typed character is spelled out as its UTF-8 bytes, here two units for one letter.
  EXPECT_EQ(Units(EncodeMapText(pstring(u"\u00E9"), kUtf8CodePage)), Widened("\xC3\xA9"));
}

}  // namespace

namespace {

// UTF-8 map text (a Polish map that came with a UTF-8 mark): sequences become characters,
// typed characters their bytes, and bytes that are no UTF-8 keep their units both ways.
TEST(MapText, Utf8PageDecodesSequences) {
  const std::string bytes = "Caf\xC3\xA9 \xD0\x9C\xE6\x9D\xB1\xF0\x9F\x98\x80 \xFF!";
  std::u16string widened;
  // The loop variable is unsigned char on purpose: as a signed char every upper byte would be
  // negative, pass the test b < 0x80 and be widened wrongly.
  for (unsigned char b : bytes) widened += static_cast<char16_t>(b < 0x80 ? b : 0xFF00 | b);
  const pstring shown = DecodeMapText(pstring(widened.c_str()), kUtf8CodePage);
  // FF never occurs in UTF-8, so it keeps its unit U+FFFF, while the sequences of two, three and
  // four bytes around it decode.
  EXPECT_EQ(Units(shown), u"Caf\u00e9 \u041c\u6771\U0001F600 \uFFFF!");
  EXPECT_EQ(Units(EncodeMapText(shown, kUtf8CodePage)), widened);
}

}  // namespace
