/*
 * Feeds transliteration tables written as UTF-8 literals to the loader and compares the resulting
 * text, table fields, message log and recorded service calls. TableFrom loads a literal and Apply
 * runs text through the table. The log, the fakes and the global table list are shared by the
 * tests, so the fixture clears them around each one. Reading is tested apart from parsing: a
 * counting fake file drives the header check, and a temporary directory drives the folder loader.
 */
#include "model/transliteration.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/format_text.h"
#include "formats/message_log.h"
#include "platform/file_io.h"
#include "platform/file_mapping.h"
#include "support/service_fakes.h"

namespace {

// The input must consist of complete sequences, because the trailing bytes are taken without
// looking at the length.
std::u16string U16(const std::string &utf8) {
  // Enough UTF-8 decoding for the letters of these tests (up to three bytes).
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += c;
      i += 1;
    } else if (c < 0xE0) {
      // For example D0 B6 gives (0x10 << 6) | 0x36 = 0x0436.
      out += static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 2;
    } else {
      out += static_cast<char16_t>(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
      i += 3;
    }
  }
  return out;
}

std::string Utf8(const pstring &text) { return ToUtf8(text.c_str()); }

// Warnings raised while loading, those of the table's self-tests included, go to the message log,
// where the calling test looks for them.
std::unique_ptr<translit_table_t> TableFrom(const std::string &utf8) {
  const std::u16string text = U16(utf8);
  auto table = std::make_unique<translit_table_t>();
  LoadTransliterationFile(*table, text.data(), text.data() + text.size());
  return table;
}

// Starts from an empty string because Transliterate appends to what it is given.
std::string Apply(const translit_table_t &table, const std::string &utf8) {
  const std::u16string text = U16(utf8);
  pstring out;
  Transliterate(table, text.data(), text.data() + text.size(), out);
  return Utf8(out);
}

class Transliteration : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessageLog();
    trova_test::ResetServiceFakes();
  }
  void TearDown() override {
    ClearMessageLog();
    // The table list is global, and later tests assert its exact size.
    FreeTransliterationTables();
  }
};

// At each position the longest matching key wins. With keys "shch" and "sh", the text "shcha shc"
// gives x for the first four letters and keeps a; in the second word "shch" does not fit, so "sh"
// gives y and c stays: "xa yc". Of two equal keys the later one counts, so "kk" becomes "22". A
// semicolon starts a comment in the first column, but after a tab it is an ordinary key.
TEST_F(Transliteration, LongestKeyFromLeftToRight) {
  struct Case {
    const char *data;  // lines after .DATA
    const char *text;
    const char *result;
  } cases[] = {
      {"sh x\ns y", "ash", "ax"},
      {"sh x\ns y", "as", "ay"},
      {"sh x", "as", "as"},
      {"shch x", "shc", "shc"},
      {"shch x\nsh y", "shcha shc", "xa yc"},
      {"q", "aqbq", "ab"},
      {"a\nab z", "ab", "z"},
      {"a\nab z", "ac", "c"},
      {"k 1\nk 2", "kk", "22"},
      {"  x a  b  ", "xx", "a  ba  b"},
      {"; x y\n\t; z", "x;", "xz"},
      {".NAME n", ".NAME", "n"},
      // A key of two or more characters without a replacement deletes the sequence.
      {"qu", "quiz q", "iz q"},
      {"ab y\nabc", "abcab", "y"},
      // Keys are whole units: U+0436 is not '6', and unkeyed letters stay themselves.
      {"\xd0\xb6 zh", "6\xd0\xb6", "6zh"},
      {"a b", "\xd0\xb6" "a", "\xd0\xb6" "b"},
      {"\xd0\xb6\xd0\xb6 x", "66\xd0\xb6\xd0\xb6", "66x"},
      {"a b", "", ""},
  };
  for (const Case &c : cases) {
    // Rows hold data lines alone; the header and the .DATA line they need are added here.
    auto table = TableFrom(std::string(".TRANSLITERATION\n.DATA\n") + c.data + "\n");
    EXPECT_EQ(Apply(*table, c.text), c.result) << c.data << " / " << c.text;
  }
  // The log gathers over the whole loop, so this one check covers the loading of every row.
  EXPECT_EQ(CopyMessageLog(), u"");
}

TEST_F(Transliteration, AppendsToTheText) {
  auto table = TableFrom(".TRANSLITERATION\n.DATA\na b\n");
  pstring out = u"x-";
  const std::u16string text = u"aa";
  Transliterate(*table, text.data(), text.data() + text.size(), out);
  EXPECT_EQ(Utf8(out), "x-bb");
  // An empty range must leave the text as it was.
  Transliterate(*table, text.data(), text.data(), out);
  EXPECT_EQ(Utf8(out), "x-bb");
}

// Directive names match in either case but must start in the first column, so " .NAME x" is as
// unknown as .FOO. Blanks around a name are trimmed. A number ends at the first other character,
// "7x" giving 7, and is cut to 16 bits: 70000 becomes 4464. A value with no digits leaves the id
// at 0 and logs a warning.
TEST_F(Transliteration, Directives) {
  struct Case {
    const char *lines;
    const char *name;
    uint16_t language_id;
    const char *log;
  } cases[] = {
      {"", "Unknown", 0, ""},
      {".NAME   Russian to Latin \t\r\n.LANGID 1049", "Russian to Latin", 1049, ""},
      {".name lower\r\n.langid\t\t7x", "lower", 7, ""},
      {".LANGID 70000", "Unknown", 70000 & 0xFFFF, ""},
      {".LANGID x", "Unknown", 0, "WARNING: Can't parse value of .LANGID"},
      {".LANGID", "Unknown", 0, "WARNING: Can't parse value of .LANGID"},
      {"; a comment\n\n   \n.FOO\n .NAME x", "Unknown", 0,
       "WARNING: Unknown definition.\r\nWARNING: Unknown definition."},
  };
  for (const Case &c : cases) {
    ClearMessageLog();
    trova_test::ResetServiceFakes();
    auto table = TableFrom(std::string(".transliteration whatever\n") + c.lines + "\n.DATA\na b\n");
    EXPECT_EQ(Utf8(table->name), c.name) << c.lines;
    EXPECT_EQ(table->language_id, c.language_id) << c.lines;
    EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), c.log) << c.lines;
    // The table is used also after warnings.
    EXPECT_EQ(Apply(*table, "a"), "b") << c.lines;
    // The log is shown once per load, not once per warning: the last row logs two and still
    // expects one call.
    const auto calls = trova_test::TakeServiceCalls();
    EXPECT_EQ(calls.size(), *c.log ? 1u : 0u) << c.lines;
    if (!calls.empty()) {
      EXPECT_EQ(calls[0], "ShowMessageLog");
    }
  }
}

// The .TEST lines stand before .DATA, so they can be judged only when the whole table is known.
// "sha" gives "xa" and passes, "ab" gives "ay" instead of "y z" and is reported, "qq" is deleted
// entirely and matches its empty expectation, and the blank test adds no warning.
TEST_F(Transliteration, SelfTestsRunAfterTheData) {
  auto table = TableFrom(
      ".TRANSLITERATION\n.TEST sha xa\n.TEST ab  y z \n.TEST qq\n.TEST  \n.DATA\nsh x\nb y\nq\n");
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "WARNING: From: 'ab' To: 'y z' Result: 'ay'");
  EXPECT_EQ(trova_test::TakeServiceCalls(), std::vector<std::string>{"ShowMessageLog"});
}

// This table's own test passes, since "ab" loses its a, so the load adds no warning. A log that
// was already filled must not be shown on its account.
TEST_F(Transliteration, AnOlderLogIsNotShown) {
  LogWarning("Unknown file type.");
  auto table = TableFrom(".TRANSLITERATION\n.TEST ab b\n.DATA\na\n");
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "WARNING: Unknown file type.");
}

// A file as the reader sees it: its size and the bytes handed out, counted.
class CFakeInputFile final : public CInputFile {
 public:
  // The size is given apart from the bytes, so that a file can claim more than it holds.
  CFakeInputFile(std::string bytes, uint64_t size) : bytes_(std::move(bytes)), size_(size) {}
  uint64_t Size() const override { return size_; }
  uint32_t Read(void *data, uint32_t count) override {
    // Counts what was asked for, not what was delivered, which exposes a reader that trusts a wild
    // size.
    requested += count;
    // Seek keeps the position within the bytes, so the subtraction cannot wrap; at the end the
    // read returns 0.
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(count, bytes_.size() - position_));
    std::memcpy(data, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool Seek(uint64_t position) override {
    if (position > bytes_.size()) return false;
    position_ = static_cast<size_t>(position);
    return true;
  }
  uint64_t requested = 0;

 private:
  std::string bytes_;
  size_t position_ = 0;
  uint64_t size_;
};

// The low byte comes first: U+0436 is written as 36 04.
std::string Utf16Bytes(const std::string &utf8) {
  std::string out;
  for (char16_t u : U16(utf8)) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// The header is 16 units, 32 bytes, and that much is asked for even when the file is shorter. A
// leading byte order mark shifts the header and the file is refused. With 47 bytes the last odd
// one is dropped, leaving 23 units. A file that ends before its claimed size is refused with no
// text left; for a claim of 2^40 bytes the reader asks for one block of 65536 after the header and
// stops when it comes up short.
TEST_F(Transliteration, FileHeaderIsCheckedFirst) {
  struct Case {
    std::string bytes;
    uint64_t size;  // reported by the file
    bool table;
    uint64_t requested;
    size_t units;
  } cases[] = {
      // A large file that is no table: only its first 32 bytes are read.
      {Utf16Bytes(".TRANSMOGRIFICATION"), uint64_t{1} << 40, false, 32, 0},
      {"\xff\xfe" + Utf16Bytes(".TRANSLITERATION"), 34, false, 32, 0},
      {Utf16Bytes(".TRANSLITERATIO"), 30, false, 32, 0},
      {Utf16Bytes(".TransLiteration\n.DATA\n") + "x", 47, true, 47, 23},
      {Utf16Bytes(".TRANSLITERATION"), 32, true, 32, 16},
      // Cut short: the file promised more than it gave.
      {Utf16Bytes(".TRANSLITERATION\n"), 40, false, 40, 0},
      // A wild size is not believed ahead of the bytes.
      {Utf16Bytes(".TRANSLITERATION\n"), uint64_t{1} << 40, false, 32 + 65536, 0},
  };
  for (const Case &c : cases) {
    CFakeInputFile file(c.bytes, c.size);
    std::vector<char16_t> text;
    EXPECT_EQ(ReadTransliterationFile(file, text), c.table) << c.bytes;
    EXPECT_EQ(file.requested, c.requested) << c.bytes;
    EXPECT_EQ(text.size(), c.units) << c.bytes;
  }
}

class TransliterationFolder : public Transliteration {
 protected:
  void SetUp() override {
    Transliteration::SetUp();
    // The process id keeps test runs at the same time apart; leftovers under the same name are
    // removed first.
    folder_ = std::filesystem::temp_directory_path() / ("trova_translit_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    // Creates the parent too. A directory whose name ends in .dat must not be taken for a table.
    std::filesystem::create_directories(folder_ / "folder.dat");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    Transliteration::TearDown();
  }
  void Write(const std::string &name, const std::string &bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // folder is read.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  std::filesystem::path folder_;
};

// Two of the files count as tables. The extension matches in either case, and a.DAT comes before
// b.dat although it was written later. The files with a byte order mark, no content, one-byte
// characters or another extension are passed over without a warning.
TEST_F(TransliterationFolder, ReadsEveryTableFile) {
  Write("b.dat", Utf16Bytes(".TRANSLITERATION\r\n.NAME second\r\n.DATA\r\na b\r\n"));
  Write("a.DAT", Utf16Bytes(".TRANSLITERATION\r\n.NAME first\r\n"));
  Write("bom.dat", "\xff\xfe" + Utf16Bytes(".TRANSLITERATION\r\n.NAME bom\r\n"));
  Write("empty.dat", "");
  Write("narrow.dat", ".TRANSLITERATION\r\n.NAME narrow\r\n.DATA\r\n");
  Write("table.txt", Utf16Bytes(".TRANSLITERATION\r\n.NAME txt\r\n"));
  std::u16string folder = U16(folder_.string()) + u"/";
  EXPECT_EQ(LoadTransliterationFolder(folder.c_str()), 2u);
  ASSERT_EQ(TransliterationTables.size(), 2u);
  EXPECT_EQ(Utf8(TransliterationTables[0]->name), "first");
  EXPECT_EQ(Utf8(TransliterationTables[1]->name), "second");
  EXPECT_EQ(Apply(*TransliterationTables[1], "ab"), "bb");
  EXPECT_EQ(CopyMessageLog(), u"");
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
}

// The second load must keep the very same table object, which the pointer comparison at the end
// shows: neither a reload nor a duplicate is accepted.
TEST_F(Transliteration, ShippedTableIsReadOnce) {
  // The build puts the program's own table beside this test.
  LoadTransliterationTables();
  ASSERT_EQ(TransliterationTables.size(), 1u) << ToUtf8(ProgramFolder().c_str());
  const translit_table_t *table = TransliterationTables[0].get();
  EXPECT_EQ(Utf8(table->name), "Cyrillic to Latin");
  EXPECT_EQ(table->language_id, 1049);
  // Its self-tests pass.
  EXPECT_EQ(CopyMessageLog(), u"");
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  EXPECT_EQ(Apply(*table, "\xd0\xa9\xd1\x83\xd0\xba\xd0\xb0 2"), "Shchuka 2");

  LoadTransliterationTables();
  ASSERT_EQ(TransliterationTables.size(), 1u);
  EXPECT_EQ(TransliterationTables[0].get(), table);
}

// Map labels hold code page bytes sign-extended to 16 bits, so byte CC appears as U+FFCC. Each
// must be decoded to its letter before the table's keys can match, while the leading "~[0x2f]"
// code passes through unchanged.
TEST_F(Transliteration, LabelsAreDecodedThroughTheirCodePage) {
  auto table = TableFrom(".TRANSLITERATION\n.DATA\n\xd0\x9c M\n\xd0\xbe o\n\xd1\x81 s\n");
  // "Мос" in code page 1251 (CC EE F1), widened as a map holds it.
  const pstring label = u"~[0x2f]\uffcc\uffee\ufff1 1";
  EXPECT_EQ(Utf8(TransliterateLabel(*table, label, 1251)), "~[0x2f]Mos 1");
  // A letter the table does not know is stored back as its byte.
  const pstring kept = u"\uffe6";
  // Byte E6 is U+0436 in code page 1251; without a key it must return to the same widened byte,
  // not stay a Unicode letter.
  EXPECT_EQ(TransliterateLabel(*table, kept, 1251), kept);
}

}  // namespace
