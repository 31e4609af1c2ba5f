/*
 * Checks what an object's source page shows: the bytes of its file as a hex dump or as text with
 * the object's part selected, its line, offset and size, and its extra keys. FromFile ties a
 * polygon in TheMap to a byte range of a scratch file, and LoadSourcePage then fills a page from
 * that object. ShowFileSource is also called directly, for ranges no object has. Line offsets are
 * found in an input held in memory, and extra keys are followed through an edit, a save and a
 * load.
 */
#include "dialogs/source_pages.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/polish/txt_loader.h"
#include "model/attachments.h"
#include "model/post_load.h"
#include "platform/file_io.h"
#include "editing/editing_maps.h"
#include "sheet_fixture.h"
#include "support/test_paths.h"

using namespace sheet_test;

namespace {

class SourcePagesTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    folder_ = trova_test::ScratchFolder("source_pages");
  }
  // A file of the scratch folder with these bytes; its path as the program names files.
  pstring File(const std::string &name, const std::string &bytes) {
    const std::string path = folder_ + name;
    trova_test::WriteFileBytes(path, bytes);
    return pstring(path.data(), path.size());
  }
  // The object as a loader leaves it: from that file, at that byte range.
  map_object_t *FromFile(const pstring &path, int32_t offset, int32_t end) {
    TheMap.source_files.push_back({});
    // The object points at this element itself, so the list has to keep its elements in place for
    // as long as the object is in use.
    file_ref_t &file = TheMap.source_files.back();
    file.name = path;
    map_object_t *o = Add(kKindPolygon, 0x0003, {Square(0, 0, 1)});
    o->source_file = &file;
    o->source_offset = offset;
    o->source_end_offset = end;
    o->source_line = 2;
    // Clears kObjModified among others. With that flag set the page turns its source text off, as
    // the hex test shows.
    o->flags = 0;
    return o;
  }
  std::string folder_;
  static std::string Selected(const file_source_t &s) {
    // The selection counts units of the shown text, not bytes of the file. The two differ for a
    // hex dump and wherever a line end is rewritten.
    return Utf8(pstring(s.text.c_str() + s.select_start, s.text.c_str() + s.select_end));
  }
};

TEST_F(SourcePagesTest, HexDumpLinesAreSeventyNineUnitsFromSixteenByteBoundaries) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>(i == 3 ? 'A' : 0x80 + i);
  const std::string dump = HexDumpLines(reinterpret_cast<const unsigned char *>(bytes.data()), 0x20, 16);
  // A line is 11 units of address, 16 times 3 of digits, 2 blanks, 16 characters and CR LF: 11 +
  // 48 + 2 + 16 + 2 = 79. The range ends at 0x30, exactly on a boundary, and that still adds a
  // blank line for 0x30.
  ASSERT_EQ(dump.size(), 2 * 79u);
  EXPECT_EQ(dump.substr(0, 79),
            "00000020:  80 81 82 41 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F   ...A............\r\n");
  EXPECT_EQ(dump.substr(79), "00000030:  " + std::string(48, ' ') + "  " + std::string(16, ' ') + "\r\n");
  // A range inside a line: blanks on either side of it.
  const std::string part = HexDumpLines(reinterpret_cast<const unsigned char *>("xy"), 0x25, 2);
  // 0x25 is five bytes into the line at 0x20, so 5 times 3 = 15 blanks come before the digits and
  // 9 times 3 = 27 after them. The character column is padded by the same 5 and 9.
  EXPECT_EQ(part.substr(0, 79), "00000020:  " + std::string(15, ' ') + "78 79 " + std::string(27, ' ') + "  " +
                                     "     xy         \r\n");
}

TEST_F(SourcePagesTest, BinaryBytesShowAsHexWithTheFirstBytesDigitsSelected) {
  std::string bytes(0x100, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  // The end offset is one past the last byte, so the size is B3h - A3h = 16.
  map_object_t *o = FromFile(File("binary.img", bytes), 0xA3, 0xB3);
  source_page_t page;
  LoadSourcePage(*o, page);
  EXPECT_TRUE(page.source.hex);
  EXPECT_EQ(Utf8(page.size), "16");
  EXPECT_EQ(Utf8(page.offset), "A3h");
  EXPECT_EQ(Selected(page.source), "75");  // 0xA3 * 7 & 0xFF
  EXPECT_EQ(page.source.first_visible_line, 0);
  EXPECT_TRUE(page.text_enabled);
  o->flags |= kObjModified;
  LoadSourcePage(*o, page);
  EXPECT_FALSE(page.text_enabled);
}

TEST_F(SourcePagesTest, ARangeTheFileDoesNotHoldIsNotReadOrAllocated) {
  const pstring path = File("short.mp", "[POI]\r\nType=0x2f00\r\n[END]\r\n");
  file_source_t out;
  // A size no allocation could take.
  ShowFileSource(path.c_str(), false, 7, int64_t{1} << 60, out);
  EXPECT_EQ(Utf8(out.text), "(Can't read the file.)");
  ShowFileSource(path.c_str(), false, 1000, 5, out);
  EXPECT_EQ(Utf8(out.text), "(Can't read the file.)");
  ShowFileSource(path.c_str(), false, -8, 5, out);
  EXPECT_EQ(Utf8(out.text), "(Can't read the file.)");
  map_object_t *wild = FromFile(path, 0, 0x7FFFFFF0);
  source_page_t page;
  LoadSourcePage(*wild, page);
  EXPECT_EQ(Utf8(page.source.text), "(Can't read the file.)");
  const pstring missing = File("gone.mp", "");
  // The file is made and then removed, which leaves a well-formed path to nothing. Failing to open
  // has its own message, apart from failing to read.
  std::remove(Utf8(missing).c_str());
  ShowFileSource(missing.c_str(), false, 0, 5, out);
  EXPECT_EQ(Utf8(out.text), "(Can't open the file.)");
}

TEST_F(SourcePagesTest, TextViewSelectsTheObjectsLineWhateverTheLineEnds) {
  std::string crlf;
  for (int i = 0; i < 20; ++i) crlf += "Key" + std::to_string(i) + "=Ärger im Haus\r\n";
  std::string lf;
  for (int i = 0; i < 20; ++i) lf += "Key" + std::to_string(i) + "=Ärger im Haus\n";
  // Twelve lines come before Key12, so its offset is 12 bytes larger in the CR LF file. The
  // selections still have to agree, because lone LFs are shown as CR LF.
  const size_t line12_crlf = crlf.find("Key12"), line12_lf = lf.find("Key12");
  file_source_t a, b;
  ShowFileSource(File("crlf.mp", crlf).c_str(), false, static_cast<int64_t>(line12_crlf), -1, a);
  ShowFileSource(File("lf.mp", lf).c_str(), false, static_cast<int64_t>(line12_lf), -1, b);
  EXPECT_FALSE(a.hex);
  EXPECT_EQ(Utf8(a.text), Utf8(b.text));
  EXPECT_EQ(a.select_start, b.select_start);
  EXPECT_EQ(a.select_end, b.select_end);
  // The line and its CR; "Ä" is two bytes of UTF-8 read as code page 1252.
  EXPECT_EQ(Selected(a), "Key12=Ã„rger im Haus\r");
  // Key12 has index 12 counted from 0, so five lines stay in view above it.
  EXPECT_EQ(a.first_visible_line, 7);
  // By line: line 13 starts where "Key12" does.
  ShowFileSource(File("lines.mp", lf).c_str(), true, 13, -1, b);
  EXPECT_EQ(Selected(b), "Key12=Ã„rger im Haus\r");
}

TEST_F(SourcePagesTest, TownObjectShowsItsOwnText) {
  const std::string path = trova_test::SharedData("img/town.mp");
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(path);
  auto map = std::make_unique<map_data_t>();
  CTxtLoader loader;
  const pstring name(path.data(), path.size());
  LoadIntoMap(*map, bytes.data(), bytes.size(), name.c_str(), loader);
  {
    // The file is loaded into a map of its own, and the lock is held just for the swap into
    // TheMap.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    SwapMapData(TheMap, *map);
  }
  const map_object_t &road = TheMap.lists[kKindPolyline].objects.front();
  source_page_t page;
  LoadSourcePage(road, page);
  EXPECT_EQ(Utf8(page.file_name), path);
  EXPECT_FALSE(page.source.hex);
  const std::string selected = Selected(page.source);
  EXPECT_EQ(selected.substr(0, 2), "[P") << selected;
  // The selection stops at the CR and leaves the LF after it out, as in the text view of single
  // lines.
  EXPECT_EQ(selected.back(), '\r');
  EXPECT_EQ(Utf8(page.line), std::to_string(road.source_line));
}

TEST_F(SourcePagesTest, AnObjectFromNoFile) {
  map_object_t *o = Add(kKindPolygon, 0x0003, {Square(0, 0, 1)});
  o->source_offset = o->source_end_offset = o->source_line = -1;
  source_page_t page;
  LoadSourcePage(*o, page);
  EXPECT_EQ(Utf8(page.line), "-1");
  // The offset is printed as an unsigned 32-bit number, so -1 gives eight Fs. The size is end
  // minus start, -1 - -1 = 0.
  EXPECT_EQ(Utf8(page.offset), "FFFFFFFFh");
  EXPECT_EQ(Utf8(page.size), "0");
  EXPECT_EQ(Utf8(page.ordinal), "-");
  EXPECT_EQ(Utf8(page.file_name), "(No associated file)");
  EXPECT_EQ(Utf8(page.source.text), "(No associated file)");
}

// Reads from a string; counts the bytes asked for.
class CStringInput final : public CInputFile {
 public:
  explicit CStringInput(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  uint32_t Read(void *data, uint32_t count) override {
    // Seek stops at the size and Read advances by no more than what is left, so at_ never passes
    // the end and this subtraction cannot wrap. At the end it gives 0.
    const size_t n = std::min<size_t>(count, bytes_.size() - at_);
    std::memcpy(data, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<uint32_t>(n);
  }
  bool Seek(uint64_t position) override {
    at_ = static_cast<size_t>(std::min<uint64_t>(position, bytes_.size()));
    return true;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

TEST_F(SourcePagesTest, LineOffsets) {
  struct row_t {
    std::string bytes;
    int64_t line;
    uint64_t offset;
  } rows[] = {
      {"a\nbb\nccc\n", 1, 0}, {"a\nbb\nccc\n", 0, 0}, {"a\nbb\nccc\n", 2, 2},  {"a\nbb\nccc\n", 3, 5},
      {"a\nbb\nccc\n", 4, 9}, {"a\nbb\nccc\n", 9, 9}, {"", 3, 0},
  };
  for (const row_t &row : rows) {
    CStringInput file(row.bytes);
    EXPECT_EQ(FindLineOffset(file, row.line), row.offset) << row.bytes << " line " << row.line;
  }
  // Lines across the reader's blocks.
  std::string big(200000, 'x');
  big[150000] = '\n';
  CStringInput file(big);
  // The result counts from the start of the file, not of a block: one past the newline at 150000.
  EXPECT_EQ(FindLineOffset(file, 2), 150001u);
}

TEST_F(SourcePagesTest, ExtraKeyRows) {
  map_object_t *o = Add(kKindPolygon, 0x0003, {Square(0, 0, 1)});
  EXPECT_TRUE(ExtraKeyRows(*o).empty());
  EXPECT_TRUE(ExtraKeysEditText(*o).empty());
  // The key keeps its "=", and the blank, tab and CR at the end of the first value are trimmed. A
  // line without "=" goes into the key whole, with its LF and an empty value. "%s%n" has to come
  // out as it is, never used as a format.
  GetObjectExtra(&o->extra).other_keys = MapBytes("Label2=Main St \t\r\nTyp=5\nNoValue\nX=%s%n");
  const std::vector<extra_key_row_t> rows = ExtraKeyRows(*o);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Utf8(rows[0].key), "Label2=");
  EXPECT_EQ(Utf8(rows[0].value), "Main St");
  EXPECT_EQ(Utf8(rows[1].key), "Typ=");
  EXPECT_EQ(Utf8(rows[1].value), "5");
  EXPECT_EQ(Utf8(rows[2].key), "NoValue\n");
  EXPECT_TRUE(rows[2].value.empty());
  EXPECT_EQ(Utf8(rows[3].value), "%s%n");
}

TEST_F(SourcePagesTest, EditedExtrasEndEveryLineAndSurviveASaveAndALoad) {
  map_object_t *o = Add(kKindPolygon, 0x0003, {Square(0, 0, 1)});
  o->label = u"Park";
  ApplyExtraKeysText(o, Typed("Zweck=Grünfläche\r\nFoo=1\nBar=2"));
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].substr(0, 13), "change extra ");
  // The stored bytes are code page 1252, one byte each for ü and ä, and all three lines end in CR
  // LF whatever was typed. The literal is split after \xE4 because the "c" that follows would be
  // read as another hex digit.
  EXPECT_EQ(o->extra->other_keys, MapBytes("Zweck=Gr\xFCnfl\xE4" "che\r\nFoo=1\r\nBar=2\r\n"));
  const std::string saved = SavedText();
  // Without the line end added to the last key, [END] would follow "Bar=2" on the same line and no
  // longer close the object.
  EXPECT_NE(saved.find("Bar=2\r\n[END]"), std::string::npos) << saved;

  auto map = std::make_unique<map_data_t>();
  CTxtLoader loader;
  LoadIntoMap(*map, reinterpret_cast<const unsigned char *>(saved.data()), saved.size(), u"saved.mp", loader);
  ASSERT_EQ(map->lists[kKindPolygon].objects.size(), 1u);
  const map_object_t &back = map->lists[kKindPolygon].objects.front();
  ASSERT_NE(back.extra, nullptr);
  EXPECT_EQ(back.extra->other_keys, o->extra->other_keys);
}

}  // namespace
