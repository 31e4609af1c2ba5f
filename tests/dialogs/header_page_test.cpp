// The "Header" options page: what it shows of the map's header and what its OK performs.
#include "dialogs/header_page.h"

#include <gtest/gtest.h>

#include "editing/editing_fixture.h"
#include "editing/editing_maps.h"
#include "model/codepage_list.h"
#include "model/garmin_types.h"
#include "model/map_text.h"
#include "model/post_load.h"
#include "dialogs/source_pages.h"
#include "formats/map_loading.h"
#include "formats/polish/txt_loader.h"
#include "support/test_paths.h"

using namespace editing_test;

namespace {

class HeaderPageTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
    TheMap.header.code_page = 1252;
    TheMap.header.label_coding = 9;
    TheMap.header.elevation_unit = 1;
    TheMap.header.name = u"Town";
    TheMap.header.copyright = u"A|B";
  }
  // The entries as the page was filled: OK without a change.
  static header_entries_t AsShown(const header_page_t &page) {
    header_entries_t e;
    // A row of -1 means that nothing is chosen in the list; it must not be used as an index. The
    // type set becomes null here, and the guarded fields below keep their defaults.
    e.type_set = page.type_row >= 0 ? page.type_sets[static_cast<size_t>(page.type_row)] : nullptr;
    e.id = page.id;
    e.name = page.name;
    e.copyright = page.copyright;
    // The elevation row is itself the stored unit, while the code page and the coding are looked
    // up in tables by row.
    if (page.elevation_row >= 0) e.elevation_unit = page.elevation_row;
    if (page.code_page_row >= 0) e.code_page = page.code_pages[static_cast<size_t>(page.code_page_row)];
    if (page.coding_row >= 0) e.coding = kCodingOfRow[page.coding_row];
    return e;
  }
};

TEST_F(HeaderPageTest, CopyrightLinesAndTheListsAsShown) {
  header_page_t page;
  LoadHeaderPage(page);
  EXPECT_EQ(ToUtf8(page.copyright.c_str()), "A\r\nB");
  EXPECT_EQ(ToUtf8(page.type_name.c_str()), "Garmin");
  ASSERT_EQ(page.type_sets.size(), 1u) << "no converter is registered";
  EXPECT_EQ(page.type_row, 0);
  EXPECT_TRUE(page.copyright_enabled);
  EXPECT_TRUE(page.elevation_enabled);
  EXPECT_EQ(page.elevation_row, 1) << "metres";
  // Stops before a row of -1 is cast to size_t and used as an index.
  ASSERT_GE(page.code_page_row, 0);
  EXPECT_EQ(page.code_pages[static_cast<size_t>(page.code_page_row)], 1252u);
  EXPECT_EQ(page.coding_row, kCodingSingleByte);

  TheMap.type_set = &NullTypeSet;
  // Coding 7 has no row in the list. The same page object is loaded again, so the row and the
  // enabled flags of the first load have to be overwritten.
  TheMap.header.label_coding = 7;
  LoadHeaderPage(page);
  EXPECT_FALSE(page.copyright_enabled) << "the Null set";
  EXPECT_FALSE(page.elevation_enabled);
  EXPECT_EQ(page.coding_row, -1);
}

// CR LF counts as one line end, and a lone CR or LF as one each. An empty line stays as two bars
// in a row, so "A||B" keeps its gap.
TEST_F(HeaderPageTest, TypedLinesAreStoredWithBars) {
  const struct {
    const char16_t *typed, *stored;
  } cases[] = {
      {u"A\r\nB", u"A|B"},
      {u"A\r\n\r\nB", u"A||B"},
      {u"A\nB\rC", u"A|B|C"},  // pasted line ends would end the saved header line
      {u"", u""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ToUtf8(CopyrightFromLines(c.typed).c_str()), ToUtf8(c.stored));
    // The round trip starts from the stored form, because the typed form may mix line ends that
    // cannot be told apart once they are bars.
    EXPECT_EQ(ToUtf8(CopyrightFromLines(CopyrightToLines(c.stored)).c_str()), ToUtf8(c.stored));
  }
}

TEST_F(HeaderPageTest, OkPerformsOneChangeOnlyWhenSomethingDiffers) {
  header_page_t page;
  LoadHeaderPage(page);
  ASSERT_TRUE(ApplyHeaderPage(page, AsShown(page)));
  EXPECT_TRUE(UndoList.empty()) << "unchanged: no action";
  // Empties the record of calls, so the loop below sees only what the rename caused.
  trova_test::TakeServiceCalls();

  header_entries_t name = AsShown(page);
  name.name = u"Neustadt";
  ASSERT_TRUE(ApplyHeaderPage(page, name));
  ASSERT_EQ(Names(UndoList), std::vector<std::string>{"Change map header"});
  EXPECT_EQ(ToUtf8(TheMap.header.name.c_str()), "Neustadt");
  EXPECT_EQ(ToUtf8(TheMap.header.copyright.c_str()), "A|B");
  for (const std::string &call : trova_test::TakeServiceCalls()) EXPECT_NE(call, "RedrawMap");

  // Loaded again so that the page and the new entries start from the renamed header and not from
  // "Town".
  LoadHeaderPage(page);
  header_entries_t feet = AsShown(page);
  feet.elevation_unit = 0;
  feet.copyright = u"C\r\nD";
  ASSERT_TRUE(ApplyHeaderPage(page, feet));
  EXPECT_EQ(UndoList.size(), 2u);
  EXPECT_EQ(TheMap.header.elevation_unit, 0);
  EXPECT_EQ(ToUtf8(TheMap.header.copyright.c_str()), "C|D");
  const auto calls = trova_test::TakeServiceCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RedrawMap"), calls.end()) << "a new elevation unit redraws";
  UndoLastAction();
  EXPECT_EQ(TheMap.header.elevation_unit, 1);
}

// The code page decides which coding row fits: none gives seven bits, 1251 a single byte, 932
// several bytes.
TEST_F(HeaderPageTest, CodePagesPickTheCodingAndSevenBitsCannotHaveOne) {
  EXPECT_EQ(CodingRowForCodePage(0), kCodingAscii7);
  EXPECT_EQ(CodingRowForCodePage(1251), kCodingSingleByte);
  EXPECT_EQ(CodingRowForCodePage(932), kCodingMultiByte);

  header_page_t page;
  LoadHeaderPage(page);
  header_entries_t e = AsShown(page);
  e.code_page = 1251;
  // A contradictory pair: a code page together with the seven-bit coding. The code page is kept
  // and the coding is stored as 9, the single-byte one.
  e.coding = kCodingOfRow[kCodingAscii7];
  ASSERT_TRUE(ApplyHeaderPage(page, e));
  EXPECT_EQ(TheMap.header.code_page, 1251);
  EXPECT_EQ(TheMap.header.label_coding, 9);
}

// Names are shown in the map's code page; a field left alone keeps its bytes when the page changes,
// an edited one is stored in the new page.
TEST_F(HeaderPageTest, TextsGoThroughTheCodePage) {
  TheMap.header.name = EncodeMapText(u"Café", 1252);
  TheMap.header.copyright = EncodeMapText(u"Müller|Straße", 1252);
  // Copies of the stored bytes, taken before the change, to compare with afterwards.
  const pstring name_bytes = TheMap.header.name, copyright_bytes = TheMap.header.copyright;
  header_page_t page;
  LoadHeaderPage(page);
  EXPECT_EQ(ToUtf8(page.name.c_str()), "Café");
  EXPECT_EQ(ToUtf8(page.copyright.c_str()), "Müller\r\nStraße");
  header_entries_t e = AsShown(page);
  e.code_page = 1251;
  e.id = u"Дом";
  ASSERT_TRUE(ApplyHeaderPage(page, e));
  // Code page 1251 has no é, so encoding the shown "Café" again would lose it. The bytes stay,
  // although 0xE9 reads as another letter in the new page.
  EXPECT_EQ(TheMap.header.name, name_bytes);
  EXPECT_EQ(TheMap.header.copyright, copyright_bytes);
  EXPECT_EQ(ToUtf8(DecodeMapText(TheMap.header.id, 1251).c_str()), "Дом");
  EXPECT_EQ(TheMap.header.id.c_str()[0], WidenByte(0xC4)) << "the bytes of code page 1251";
}

TEST_F(HeaderPageTest, FieldsAreCutAt511Characters) {
  header_page_t page;
  LoadHeaderPage(page);
  header_entries_t e = AsShown(page);
  // 600 units lie beyond the limit, so the length matches only if the text was cut. The change is
  // still accepted.
  e.name = pstring(std::u16string(600, u'x').c_str());
  ASSERT_TRUE(ApplyHeaderPage(page, e));
  EXPECT_EQ(TheMap.header.name.length(), kHeaderFieldUnits);
}

TEST_F(HeaderPageTest, ExtrasListTheOtherKeysAndTheTitledSections) {
  // Put in before "Descr" but expected after it, so the rows follow the order of the container and
  // not that of insertion.
  TheMap.header.other_keys[u"Preview"] = u"Y";
  TheMap.header.other_keys[u"Descr"] = EncodeMapText(u"Straße", 1252);
  // The middle section is only a note and gets no row. The last one starts with an empty line and
  // still has a title.
  TheMap.preserved_sections = {u"[DICTIONARY]\r\nLevel1RGN40=1\r\n[END]", u"; nothing but a note\r\n",
                               u"\r\n[BACKGROUND]\r\n[END]"};
  std::vector<std::string> keys;
  for (const header_key_row_t &row : HeaderKeyRows())
    keys.push_back(ToUtf8(row.key.c_str()) + "=" + ToUtf8(row.value.c_str()));
  EXPECT_EQ(keys, (std::vector<std::string>{"Descr=Straße", "Preview=Y"})) << "the map's key order, decoded";
  const std::vector<header_section_row_t> sections = HeaderSectionRows();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(ToUtf8(sections[0].title.c_str()), "[DICTIONARY]");
  EXPECT_EQ(ToUtf8(sections[1].title.c_str()), "[BACKGROUND]");
  // Rows and sections do not share an index: row 1 is the third section. The row points into
  // TheMap.preserved_sections, so it is valid only while that container stays unchanged.
  EXPECT_EQ(sections[1].section, &TheMap.preserved_sections.back());
}

// The header's source page: the map file from its first byte to its header's end.
TEST_F(HeaderPageTest, SourceShowsTheFileUpToTheHeadersEnd) {
  const std::string path = trova_test::SharedData("img/town.mp");
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(path);
  const pstring name(path.data(), path.size());
  CTxtLoader loader;
  ASSERT_EQ(LoadIntoMap(TheMap, bytes.data(), bytes.size(), name.c_str(), loader), 0);
  // Strictly less, because the copy below also takes the terminating zero.
  ASSERT_LT(name.length(), std::size(CurrentMapFile));
  std::copy(name.c_str(), name.c_str() + name.length() + 1, CurrentMapFile);
  const std::string file(bytes.begin(), bytes.end());
  // Found in the raw bytes, independently of the offset the loader recorded.
  const size_t end = file.find("[END-IMG ID]");
  ASSERT_NE(end, std::string::npos);

  file_source_t shown;
  LoadHeaderSource(shown);
  EXPECT_FALSE(shown.hex);
  const std::string text = ToUtf8(shown.text.c_str());
  EXPECT_EQ(text.rfind("; Polish-format test map", 0), 0u) << "from the file's first byte";
  EXPECT_EQ(text.find("[END-IMG ID]"), end);
  EXPECT_EQ(text.find("[POI]"), std::string::npos) << "nothing after the header";
  // The marker itself has 12 characters, which leaves at most 4 for what follows it, such as a
  // line end.
  EXPECT_LE(text.size() - end, 16u);

  // A map that kept no header end, and a file that went away.
  TheMap.header_end_offset = 0;
  LoadHeaderSource(shown);
  EXPECT_EQ(ToUtf8(shown.text.c_str()), "(No data.)");
  // The offset is restored first, so that the next message comes from the missing file and not
  // from the missing header end.
  TheMap.header_end_offset = static_cast<int32_t>(end);
  const char16_t gone[] = u"/nonexistent/trova/town.mp";
  std::copy(std::begin(gone), std::end(gone), CurrentMapFile);
  LoadHeaderSource(shown);
  EXPECT_EQ(ToUtf8(shown.text.c_str()), "(Can't open the file.)");
  // CurrentMapFile is global, so the path that does not exist must not stay for later tests.
  CurrentMapFile[0] = 0;
}

// Only blank lines and comments may come before the title: "Key=1" ends the search although "[X]"
// follows. Blanks after the title are dropped, and "[END" counts even without its closing bracket.
TEST(SectionTitle, BlanksAndCommentsComeBeforeTheTitleLine) {
  const struct {
    const char16_t *text;
    bool titled;
    const char16_t *title;
  } cases[] = {
      {u"[DICTIONARY]\r\nLevel1RGN40=1\r\n[END]", true, u"[DICTIONARY]"},
      {u" \t\r\n; note\r\n;another\n[BACKGROUND]  \r\n", true, u"[BACKGROUND]"},
      {u"; only a comment", false, u""},
      {u"Key=1\r\n[X]", false, u""},
      {u"", false, u""},
      {u"[END", true, u"[END"},
  };
  for (const auto &c : cases) {
    pstring title;
    EXPECT_EQ(SectionTitle(c.text, title), c.titled) << ToUtf8(c.text);
    // The title is compared only on success; nothing is expected of it when the function returns
    // false.
    if (c.titled) {
      EXPECT_EQ(ToUtf8(title.c_str()), ToUtf8(c.title));
    }
  }
}

}  // namespace
