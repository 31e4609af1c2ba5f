/*
 * Checks label case conversion and transliteration, first on single labels and then as a pass over
 * TheMap. The single-label tests encode readable text into a code page's stored form, convert it
 * in place and decode it again, so expectations can be written as plain text. One test bypasses
 * that round trip and compares page bytes directly with a data file. The pass tests check which
 * objects are converted, what happens to their flags, and how the undo history and the modified
 * mark change.
 */
#include "editing/operations/label_conversion.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "editing_fixture.h"
#include "foundation/codepage.h"
#include "model/map_text.h"
#include "model/transliteration.h"
#include "support/test_paths.h"

using namespace editing_test;

namespace {

// Typed text (UTF-8 here) as a map of that page keeps it.
pstring Stored(const std::string &typed, unsigned codepage) {
  // UTF-8 never takes fewer bytes than UTF-16 takes units (é is two bytes and one unit), so the
  // byte count is enough room. The extra unit keeps the buffer from being empty for an empty
  // label.
  std::vector<char16_t> units(typed.size() + 1);
  units.resize(Utf8ToUnits(typed.data(), typed.size(), units.data(), units.size()));
  return EncodeMapText(pstring(units.data(), units.size()), codepage);
}

// The label as a person reads it.
std::string Shown(const pstring &label, unsigned codepage) { return ToUtf8(DecodeMapText(label, codepage).c_str()); }

std::string Converted(int32_t mode, const std::string &typed, unsigned codepage,
                      const translit_table_t *table = nullptr) {
  pstring label = Stored(typed, codepage);
  ConvertLabel(label_conversion_t{mode, table}, label, codepage);
  return Shown(label, codepage);
}

// A code counts as one only when its bracket closes: in "~[0x1fmain" the x and f are converted
// like other letters, while "~[0x1f]" stays as it is. A letter changes only if its other case is a
// single letter in the same page, so ß stays rather than become SS. An unknown mode, or
// transliteration without a table, leaves the label alone.
TEST(LabelConversion, ModesKeepLabelCodesAndConvertThePagesLetters) {
  struct Case {
    int32_t mode;
    unsigned codepage;
    const char *label, *expected, *what;
  };
  const Case cases[] = {
      {kConvertUpperCase, 1252, "~[0x1f]main street", "~[0x1f]MAIN STREET", "leading code keeps its x and digits"},
      {kConvertUpperCase, 1252, "~[0x1fmain", "~[0X1FMAIN", "no closing bracket: no code, all converted"},
      {kConvertUpperCase, 1252, "Main~[0x1e]st", "MAIN~[0x1e]ST", "a code inside the text keeps its form"},
      {kConvertUpperCase, 1252, "~[0x2c04]Hotel", "~[0x2c04]HOTEL", "four-digit code"},
      {kConvertLowerCase, 1252, "~[0x2c04]Hotel", "~[0x2c04]hotel", "four-digit code, lower case"},
      {kConvertLowerCase, 1252, "A~[0x1E]B", "a~[0x1E]b", "upper-case hex digits of an inner code stay"},
      {kConvertUpperCase, 1252, "café Müller", "CAFÉ MÜLLER", "Latin-1 letters of the page"},
      {kConvertUpperCase, 1252, "šœžÿ", "ŠŒŽŸ", "1252 letters outside Latin-1"},
      {kConvertUpperCase, 1252, "µß", "µß", "other case not in the page (Μ) or not one letter (SS)"},
      {kConvertUpperCase, 1251, "улица Ленина", "УЛИЦА ЛЕНИНА", "Cyrillic in 1251"},
      {kConvertLowerCase, 1251, "ЁЖИК", "ёжик", "Cyrillic lower case"},
      {kConvertUpperCase, 1250, "łódź", "ŁÓDŹ", "Central European letters in 1250"},
      {kConvertUpperCase, 65001, "café ωμέγα", "CAFÉ ΩΜΈΓΑ", "UTF-8 labels: every letter"},
      {kConvertLowerCase, 65001, "~[0x1f]ÉTÉ", "~[0x1f]été", "UTF-8 with a code"},
      {kConvertCapitalize, 1252, "MAIN STREET", "Main street", "capitalize the first word"},
      {kConvertCapitalizeWords, 1252, "MAIN STREET", "Main Street", "capitalize every word"},
      {kConvertCapitalizeWords, 1252, "rue de l'ÉGLISE-saint-éloi", "Rue De L'église-Saint-Éloi",
       "hyphens separate words, apostrophes do not"},
      {kConvertCapitalizeWords, 1252, "1st avenue", "1st Avenue", "a word may begin with a digit"},
      {kConvertCapitalize, 1252, "~[0x2f]  ÉCOLE PRIMAIRE", "~[0x2f]  École primaire", "after the code and spaces"},
      {kConvertCapitalizeWords, 1251, "ПРОСПЕКТ МИРА", "Проспект Мира", "Cyrillic words"},
      {kConvertCapitalizeWords, 1252, "straße", "Straße", "ß is a letter inside a word"},
      {kConvertUpperCase, 1252, "", "", "empty label"},
      {kConvertTransliterate, 1251, "~[0x1f]улица", "~[0x1f]улица", "no table: nothing changes"},
      {7, 1252, "main", "main", "unknown mode"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Converted(c.mode, c.label, c.codepage), c.expected);
  }
}

// The row for ц gives two letters, so the five Cyrillic letters become six: the label may grow,
// unlike in the case conversions. The table is keyed by Cyrillic letters, so the stored 1251 bytes
// must be decoded before they are looked up.
TEST(LabelConversion, TransliterationUsesTheTableAfterTheCode) {
  const std::u16string text =
      u".TRANSLITERATION\r\n.NAME Test\r\n.LANGID 1049\r\n.DATA\r\nу u\r\nл l\r\nи i\r\nц ts\r\nа a\r\n";
  translit_table_t table;
  LoadTransliterationFile(table, text.data(), text.data() + text.size());
  EXPECT_EQ(Converted(kConvertTransliterate, "~[0x1f]улица", 1251, &table), "~[0x1f]ulitsa");
}

TEST(LabelConversion, ModeNames) {
  const char *names[] = {"upper case", "lower case", "capitalize", "capitalize all words", "transliterate labels"};
  for (int32_t mode = 0; mode < 5; ++mode) {
    // The name is appended to what the string already holds, hence the "to " put there first. Mode
    // 5 has no name and must append nothing.
    pstring text(u"to ");
    GetLabelConversionName(mode, text);
    EXPECT_EQ(ToUtf8(text.c_str()), std::string("to ") + names[mode]);
  }
  pstring text(u"x");
  GetLabelConversionName(5, text);
  EXPECT_EQ(ToUtf8(text.c_str()), "x");
}

// Every byte of the three pages against python3's codecs and str.upper/lower (the fixture's
// origin is in tests/data/external/README.md); this test also runs under Wine, where the pages
// come from the system.
TEST(LabelConversion, EveryHighByteOfTheWesternPagesChangesCaseAsPythonSays) {
  std::ifstream file(trova_test::SharedData("case/codepage-case.txt"));
  ASSERT_TRUE(file.good());
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    unsigned page = 0, byte = 0, upper = 0, lower = 0;
    // The page is decimal and the three bytes are hexadecimal. A row with fewer than four readable
    // fields stops the test instead of being compared as zeros.
    ASSERT_EQ(std::sscanf(line.c_str(), "%u %x %x %x", &page, &byte, &upper, &lower), 4) << line;
    ++rows;
    const struct {
      int32_t mode;
      unsigned expected;
    } conversions[] = {{kConvertUpperCase, upper}, {kConvertLowerCase, lower}};
    for (const auto &conversion : conversions) {
      // The byte under test goes second, behind a plain letter. The length check must come before
      // index 1 is read, and it also shows that a case change swaps one unit for one unit.
      pstring label(u"x");
      label += WidenByte(static_cast<unsigned char>(byte));
      ConvertLabel(label_conversion_t{conversion.mode, nullptr}, label, page);
      ASSERT_EQ(label.length(), 2u);
      EXPECT_EQ(label.c_str()[1], WidenByte(static_cast<unsigned char>(conversion.expected)))
          << "page " << page << " byte " << std::hex << byte << " mode " << conversion.mode;
    }
  }
  // Three pages with 128 high bytes each make 384 rows. Without this count, a shortened or empty
  // data file would pass.
  EXPECT_EQ(rows, 3 * 128);
}

class ConvertLabelsPass : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The page must match the one road's label is stored in below, as the pass is given no page of
    // its own.
    TheMap.header.code_page = 1252;
    road = AddObject(TheMap, kKindPolyline, {Element({{1, 1}, {2, 2}})});
    road->label = Stored("café", 1252);
    empty = AddPoint(TheMap, 1, 1);
    waypoint = AddPoint(TheMap, 2, 2, kObjWaypoint);
    waypoint->label = u"wpt";
    deleted = AddPoint(TheMap, 3, 3);
    deleted->label = u"gone";
    deleted->flags |= kObjDeleted;
    area = AddObject(TheMap, kKindPolygon, {Square(0, 0, 1)});
    area->label = u"Park";
    area->flags = kObjModified;
  }
  map_object_t *road, *empty, *waypoint, *deleted, *area;
};

// The waypoint and the deleted point hold convertible text, so their unchanged labels show that
// they are skipped. Converting road leaves its flags at 0, and area keeps the modified flag it
// had.
TEST_F(ConvertLabelsPass, ConvertsLiveMapObjectsOnlyAndKeepsTheirFlags) {
  ASSERT_TRUE(ConvertLabels(label_conversion_t{kConvertUpperCase, nullptr}));
  EXPECT_EQ(Shown(road->label, 1252), "CAFÉ");
  EXPECT_EQ(Label(*area), "PARK");
  EXPECT_TRUE(empty->label.empty());
  EXPECT_EQ(Label(*waypoint), "wpt");
  EXPECT_EQ(Label(*deleted), "gone");
  EXPECT_EQ(road->flags, 0);
  EXPECT_EQ(area->flags, kObjModified);
}

// The pass cannot be undone: the history goes (after asking) and the map counts as modified.
TEST_F(ConvertLabelsPass, RunsAsAnActionThatCannotBeUndone) {
  // Puts one entry in the history so that there is something to lose. The modified mark and the
  // recorded calls are then cleared, so what is checked below comes from the conversion, and the
  // yes is queued before the question is asked.
  ASSERT_TRUE(PerformAction(new CTestLabelAction(empty, u"typed")));
  MapModified = 0;
  trova_test::TakeServiceCalls();
  trova_test::QueueYesNoAnswer(true);
  ASSERT_TRUE(ConvertLabels(label_conversion_t{kConvertLowerCase, nullptr}));
  const auto calls = trova_test::TakeServiceCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls.front().find("'convert labels to lower case'"), std::string::npos) << calls.front();
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(MapModified, 1);
  EXPECT_EQ(Label(*area), "park");
  // The history is dropped, not rolled back: the label typed by the earlier action is still there.
  EXPECT_EQ(Label(*empty), "typed");
}

}  // namespace
