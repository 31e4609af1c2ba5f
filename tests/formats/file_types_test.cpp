#include "formats/file_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Loaders that accept a file when its bytes begin with their tag; each creation and deletion
// is counted so the order of the questions can be checked.
std::string asked;

template <char Tag>
class CTagLoader : public CMapLoader {
 public:
  CTagLoader() { asked += Tag; }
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
  file_type_t r[6];
  file_type_t *export_gdb, *loader_gdb, *export_mps, *loader_mps, *ozi, *pcx5;
  TestRegistry() {
    FileTypeList();
    export_gdb = RegisterFileType(&r[0], nullptr, NewSaver, u"t-gdb", u"tgdb", u"GDB (*.tgdb)", 0, 1, 1);
    loader_gdb = RegisterFileType(&r[1], NewTagLoader<'G'>, nullptr, u"t-gdb", u"tgdb", u"GDB (*.tgdb)", 0, 0, 1);
    export_mps = RegisterFileType(&r[2], nullptr, NewSaver, u"t-mps", u"tmps", u"MPS (*.tmps)", 0, 1, 1);
    loader_mps = RegisterFileType(&r[3], NewTagLoader<'M'>, nullptr, u"t-mps", u"tmps", u"MPS (*.tmps)", 0, 0, 1);
    ozi = RegisterFileType(&r[4], NewTagLoader<'O'>, nullptr, u"t-ozi", u"twpt", u"Ozi (*.twpt)", 0, 0, 1);
    pcx5 = RegisterFileType(&r[5], NewTagLoader<'P'>, nullptr, u"t-pcx5", u"twpt;trte", u"PCX5 (*.twpt;*.trte)", 0, 0, 1);
  }
};

TestRegistry &Registry() {
  static TestRegistry registry;
  return registry;
}

TEST(FileTypeRegistration, FilterTextListsTheExtensions) {
  file_type_t *pcx5 = Registry().pcx5;
  ASSERT_EQ(pcx5->extensions.size(), 2u);
  EXPECT_EQ(pcx5->extensions[1], pstring(u"trte"));
  const char16_t expected[] = u"PCX5 (*.twpt;*.trte)\0*.twpt;*.trte";
  EXPECT_EQ(pcx5->filter, pstring(expected, sizeof expected / 2 - 1));
  EXPECT_EQ(FileTypeList(), pcx5);
}

TEST(FileTypeDispatch, FirstAcceptingRecordInListOrderWins) {
  Registry();
  const unsigned char ozi[] = {'O', 'x'};
  file_type_t *saver = Registry().export_gdb;
  uint8_t wtr = 7;
  asked.clear();
  CMapLoader *loader = FindLoaderForFile(ozi, sizeof ozi, u"C:\\tracks\\WAY.TWPT", &saver, &wtr);
  ASSERT_NE(loader, nullptr);
  // PCX5 is asked first (and deleted), then the OziExplorer loader accepts.
  EXPECT_EQ(asked, "PO");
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
    file_type_t *saver = Registry().export_gdb;
    uint8_t wtr = 1;
    EXPECT_EQ(FindLoaderForFile(bytes, 1, c.path, &saver, &wtr), nullptr) << c.why;
    EXPECT_EQ(saver, nullptr) << c.why;
    EXPECT_EQ(wtr, 0) << c.why;
  }
}

TEST(FileTypeLookup, ByNameAndExportIndex) {
  Registry();
  EXPECT_EQ(FindFileTypeByName(u"T-GDB"), Registry().export_gdb);
  EXPECT_EQ(FindFileTypeByName(u"t-ozi"), nullptr) << "a key without a saver";
  EXPECT_EQ(FindExportType(0), Registry().export_mps);
  EXPECT_EQ(FindExportType(1), Registry().export_gdb);
  EXPECT_EQ(FindExportType(-1), nullptr);
}

}  // namespace
