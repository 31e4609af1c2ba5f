/*
 * Checks the linked list of file type records that ties extensions and keys to functions creating
 * loaders and savers. The tests share one set of own records, placed in front of the built-in
 * ones, so they call Registry() first and the built-in tests skip keys starting with "t-".
 * Dispatch narrows the records by extension, then lets each candidate loader look at the bytes;
 * the loader it returns belongs to the caller, who deletes it.
 */
#include "formats/file_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/format_text.h"
#include "support/test_paths.h"

namespace {

// Loaders that accept a file when its bytes begin with their tag; each creation and deletion
// is counted so the order of the questions can be checked.
std::string asked;

// The tag is a template parameter so that each NewTagLoader<Tag> is a plain function without
// arguments, which is what a record stores.
template <char Tag>
class CTagLoader : public CMapLoader {
 public:
  // Adds the tag on creation, so the global string ends up spelling the order in which loaders
  // were tried.
  CTagLoader() { asked += Tag; }
  // The size is tested first so that an empty file is refused without reading data[0].
  bool IsValid(const unsigned char *data, size_t size) override { return size > 0 && data[0] == Tag; }
  int32_t Load(const unsigned char *, size_t, const char16_t *, map_data_t *) override { return kLoadDone; }
};

class CNullSaver : public CMapSaver {
 public:
  bool Save(COutputFile *, const char16_t *, map_data_t *) override { return true; }
};

template <char Tag>
CMapLoader *NewTagLoader() { return new CTagLoader<Tag>; }
CMapSaver *NewSaver() { return new CNullSaver; }

// Registered in the reverse of list order, as the built-in table does.
struct TestRegistry {
  // Storage for the records themselves; the list links through them, so they must stay in place as
  // long as the list is used.
  file_type_t r[6];
  file_type_t *export_gdb, *loader_gdb, *export_mps, *loader_mps, *ozi, *pcx5;
  TestRegistry() {
    // Called before registering so that the built-in records are already in the list and the test
    // records end up ahead of them.
    FileTypeList();
    // Each registration goes to the front, so the last one, pcx5, heads the list and this one
    // comes sixth.
    export_gdb = RegisterFileType(&r[0], nullptr, NewSaver, u"t-gdb", u"tgdb", u"GDB (*.tgdb)", 0, 1, 1);
    loader_gdb = RegisterFileType(&r[1], NewTagLoader<'G'>, nullptr, u"t-gdb", u"tgdb", u"GDB (*.tgdb)", 0, 0, 1);
    export_mps = RegisterFileType(&r[2], nullptr, NewSaver, u"t-mps", u"tmps", u"MPS (*.tmps)", 0, 1, 1);
    loader_mps = RegisterFileType(&r[3], NewTagLoader<'M'>, nullptr, u"t-mps", u"tmps", u"MPS (*.tmps)", 0, 0, 1);
    ozi = RegisterFileType(&r[4], NewTagLoader<'O'>, nullptr, u"t-ozi", u"twpt", u"Ozi (*.twpt)", 0, 0, 1);
    pcx5 = RegisterFileType(&r[5], NewTagLoader<'P'>, nullptr, u"t-pcx5", u"twpt;trte", u"PCX5 (*.twpt;*.trte)", 0, 0, 1);
  }
};

// The local static registers the records once, on the first call, however many tests ask. It also
// keeps them alive for the rest of the run, as the list still points to them.
TestRegistry &Registry() {
  static TestRegistry registry;
  return registry;
}

TEST(FileTypeRegistration, FilterTextListsTheExtensions) {
  file_type_t *pcx5 = Registry().pcx5;
  ASSERT_EQ(pcx5->extensions.size(), 2u);
  EXPECT_EQ(pcx5->extensions[1], pstring(u"trte"));
  const char16_t expected[] = u"PCX5 (*.twpt;*.trte)\0*.twpt;*.trte";
  // The filter is two strings with a zero between them, so the length must be passed. sizeof / 2 -
  // 1 counts char16_t units, keeps the inner zero and drops the final one.
  EXPECT_EQ(pcx5->filter, pstring(expected, sizeof expected / 2 - 1));
  EXPECT_EQ(FileTypeList(), pcx5);
}

TEST(FileTypeDispatch, FirstAcceptingRecordInListOrderWins) {
  Registry();
  const unsigned char ozi[] = {'O', 'x'};
  // Saver and wtr start with values the call must replace, so leaving them untouched would fail
  // the test.
  file_type_t *saver = Registry().export_gdb;
  uint8_t wtr = 7;
  asked.clear();
  // Two records list "twpt", and the upper-case extension in the path must still match them.
  CMapLoader *loader = FindLoaderForFile(ozi, sizeof ozi, u"C:\\tracks\\WAY.TWPT", &saver, &wtr);
  ASSERT_NE(loader, nullptr);
  // PCX5 is asked first (and deleted), then the OziExplorer loader accepts.
  EXPECT_EQ(asked, "PO");
  // The t-ozi key was registered with a loader only, so there is no saver to hand back.
  EXPECT_EQ(saver, nullptr);
  EXPECT_EQ(wtr, 1);
  delete loader;
}

TEST(FileTypeDispatch, LoaderComesWithTheSaverOfItsKey) {
  Registry();
  const unsigned char gdb[] = {'G'};
  file_type_t *saver = nullptr;
  uint8_t wtr = 0;
  CMapLoader *loader = FindLoaderForFile(gdb, 1, u"a.tgdb", &saver, &wtr);
  ASSERT_NE(loader, nullptr);
  // The extension leads to the loader's record; the saver is a different record that shares the
  // key "t-gdb".
  EXPECT_EQ(saver, Registry().export_gdb);
  delete loader;
}

TEST(FileTypeDispatch, NoLoaderCases) {
  Registry();
  const unsigned char bytes[] = {'X'};
  struct Case {
    const char16_t *path;
    const char *why;
  } cases[] = {
      {u"noextension", "no dot"},
      {u"My.twpt\\city", "the only dot is in a folder name"},
      {u"a.twpt", "no loader accepts the bytes"},
      {u"a.unknown", "no record lists the extension"},
  };
  for (const Case &c : cases) {
    // Both outputs start out set, so each failing case also proves that they are reset.
    file_type_t *saver = Registry().export_gdb;
    uint8_t wtr = 1;
    EXPECT_EQ(FindLoaderForFile(bytes, 1, c.path, &saver, &wtr), nullptr) << c.why;
    EXPECT_EQ(saver, nullptr) << c.why;
    EXPECT_EQ(wtr, 0) << c.why;
  }
}

TEST(FileTypeLookup, ByNameAndExportIndex) {
  Registry();
  // The name is compared without regard to case. The loader record with the same key stands
  // earlier in the list and is passed over, since the lookup wants a record with a saver.
  EXPECT_EQ(FindFileTypeByName(u"T-GDB"), Registry().export_gdb);
  EXPECT_EQ(FindFileTypeByName(u"t-ozi"), nullptr) << "a key without a saver";
  // Export indices follow list order, and MPS was registered after GDB, so it comes first. The
  // test records precede the built-in ones and therefore take 0 and 1.
  EXPECT_EQ(FindExportType(0), Registry().export_mps);
  EXPECT_EQ(FindExportType(1), Registry().export_gdb);
  EXPECT_EQ(FindExportType(-1), nullptr);
}

// The built-in table. Records of the tests above sit in front of it and are skipped ("t-" keys).
bool IsTestRecord(const file_type_t *r) { return r->key[0] == u't' && r->key[1] == u'-'; }

bool IsRegistered(const char16_t *key) {
  for (file_type_t *r = FileTypeList(); r; r = r->next)
    if (EqualNoCase(r->key, key)) return true;
  return false;
}

TEST(BuiltInFileTypes, ListOrderOfTheRegisteredFormats) {
  Registry();
  // The whole table in list order; formats still being built are left out where not registered.
  struct Row {
    const char16_t *key;
    bool saver;
    uint8_t default_save, export_only, wtr;
  } table[] = {
      {u"polish", true, 1, 0, 0},          {u"polish", false, 1, 0, 0},
      {u"garmin-pcx5-rte", false, 0, 0, 1}, {u"garmin-pcx5-wpt", false, 0, 0, 1},
      {u"garmin-pcx5-trk", false, 0, 0, 1}, {u"ozi-wpt", false, 0, 0, 1},
      {u"ozi-rte", false, 0, 0, 1},         {u"ozi-plt", false, 0, 0, 1},
      {u"garmin-mps", false, 0, 0, 1},      {u"garmin-mps", true, 0, 1, 1},
      {u"holux-tkl", false, 0, 0, 1},       {u"topografix-gpx", false, 0, 0, 1},
      {u"garmin-gdb", false, 0, 0, 1},      {u"garmin-gdb", true, 0, 1, 1},
      {u"garmin-tdb", false, 0, 0, 0},      {u"garmin-rgn", false, 0, 0, 0},
      {u"garmin-img", false, 0, 0, 0},
  };
  std::vector<const Row *> expected;
  // Filtering is by key alone: if either record of a key with two rows is registered, both rows
  // are expected, so a loader without its saver fails below.
  for (const Row &row : table)
    if (IsRegistered(row.key)) expected.push_back(&row);
  size_t at = 0;
  for (file_type_t *r = FileTypeList(); r; r = r->next) {
    if (IsTestRecord(r)) continue;
    // Guards the index on the next line against more records than expected rows.
    ASSERT_LT(at, expected.size()) << ToUtf8(r->key);
    const Row &row = *expected[at++];
    EXPECT_EQ(ToUtf8(r->key), ToUtf8(row.key)) << at;
    EXPECT_EQ(r->saver != nullptr, row.saver) << ToUtf8(r->key);
    // Each record carries either a loader or a saver, not both; a format with both has two
    // records.
    EXPECT_EQ(r->loader != nullptr, !row.saver) << ToUtf8(r->key);
    EXPECT_EQ(r->default_save, row.default_save) << ToUtf8(r->key);
    EXPECT_EQ(r->export_only, row.export_only) << ToUtf8(r->key);
    EXPECT_EQ(r->wtr, row.wtr) << ToUtf8(r->key);
  }
  // Catches rows left over when the list ends early, which the loop alone would not notice.
  EXPECT_EQ(at, expected.size());
  const char16_t polish_filter[] = u"Polish format (*.mp;*.txt)\0*.mp;*.txt";
  EXPECT_EQ(FindDefaultSaverType()->filter, pstring(polish_filter, sizeof polish_filter / 2 - 1));
}

TEST(BuiltInFileTypes, DispatchOfRealFiles) {
  Registry();
  const std::vector<unsigned char> town = trova_test::ReadFileBytes(trova_test::SharedData("img/town.mp"));
  const std::vector<unsigned char> gdb = trova_test::ReadFileBytes(trova_test::SharedData("gdb/sample.gdb"));
  const std::vector<unsigned char> img = trova_test::ReadFileBytes(trova_test::SharedData("img/town.img"));
  const std::vector<unsigned char> mps = trova_test::ReadFileBytes(trova_test::SharedData("mps/track.mps"));
  const std::vector<unsigned char> ozi = trova_test::ReadFileBytes(trova_test::SharedData("ozi/ozi.wpt"));
  // This key also has two records; the one with the saver is returned, and it doubles as the
  // default for saving.
  file_type_t *polish_saver = FindFileTypeByName(u"POLISH");
  ASSERT_NE(polish_saver, nullptr);
  EXPECT_NE(polish_saver->saver, nullptr);
  EXPECT_EQ(polish_saver, FindDefaultSaverType());
  // The rows pair real bytes with made-up paths. Image bytes under ".TXT" reach the Polish loader
  // by extension but are refused by content, and "My.Maps\city" has its only dot in the folder
  // name, so no extension is found.
  struct Case {
    const std::vector<unsigned char> *bytes;
    const char16_t *path;
    bool found;
    file_type_t *saver;
    uint8_t wtr;
  } cases[] = {
      {&town, u"C:\\maps\\CITY.MP", true, polish_saver, 0},
      {&img, u"\\Storage Card\\town.TXT", false, nullptr, 0},
      {&gdb, u"sample.gdb", true, FindFileTypeByName(u"garmin-gdb"), 1},
      {&mps, u"track.Mps", true, FindFileTypeByName(u"garmin-mps"), 1},
      {&img, u"town.img", true, nullptr, 0},
      {&town, u"My.Maps\\city", false, nullptr, 0},
      // Until the OziExplorer and PCX5 loaders are registered no record lists ".wpt".
      {&ozi, u"ozi.wpt", IsRegistered(u"ozi-wpt"), nullptr, uint8_t(IsRegistered(u"ozi-wpt") ? 1 : 0)},
  };
  for (const Case &c : cases) {
    file_type_t *saver = Registry().export_gdb;
    uint8_t wtr = 7;
    CMapLoader *loader = FindLoaderForFile(c.bytes->data(), c.bytes->size(), c.path, &saver, &wtr);
    EXPECT_EQ(loader != nullptr, c.found) << ToUtf8(c.path);
    EXPECT_EQ(saver, c.saver) << ToUtf8(c.path);
    EXPECT_EQ(wtr, c.wtr) << ToUtf8(c.path);
    // Runs for the rows without a loader too, as deleting a null pointer does nothing.
    delete loader;
  }
  EXPECT_TRUE(FindFileTypeByName(u"garmin-gdb")->export_only);
  EXPECT_EQ(FindFileTypeByName(u"garmin-img"), nullptr) << "a key without a saver";
  // Export indices over the built-in records: MPS, then GDB, then none.
  std::vector<std::string> exports;
  // A null result ends the loop. The Polish saver does not appear because its record is not marked
  // export_only.
  for (int i = 0; FindExportType(i); ++i)
    if (!IsTestRecord(FindExportType(i))) exports.push_back(ToUtf8(FindExportType(i)->key));
  EXPECT_EQ(exports, (std::vector<std::string>{"garmin-mps", "garmin-gdb"}));
}

}  // namespace
