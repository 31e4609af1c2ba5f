// TKL files are recognised by their mark and attached; GPX and PCX5 files are never taken, so
// .wpt and .rte files reach the OziExplorer loaders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/file_types.h"
#include "formats/wtr/minor_loaders.h"
#include "formats/wtr/ozi_loaders.h"
#include "model/map_data.h"
#include "shell/shell_services.h"

namespace {

// The caller owns the loader found, or gets null when nothing takes the bytes. The flag is zeroed
// first, so a 1 seen afterwards was set by the lookup.
std::unique_ptr<CMapLoader> Find(const std::vector<unsigned char> &bytes, const char16_t *path, uint8_t *wtr) {
  file_type_t *saver = nullptr;
  *wtr = 0;
  return std::unique_ptr<CMapLoader>(FindLoaderForFile(bytes.data(), bytes.size(), path, &saver, wtr));
}

// All zero bytes but for the two-byte mark at 0x20000, which is set only when the size has room
// for both bytes.
std::vector<unsigned char> Tkl(size_t size) {
  std::vector<unsigned char> b(size, 0);
  if (size > 0x20001) {
    b[0x20000] = 0x73;
    b[0x20001] = 0x61;
  }
  return b;
}

// The rows of 131432 and 131433 bytes both hold the mark, which ends at byte 131073, so they
// differ in length alone. The third row has the length but a wrong second mark byte.
TEST(TklFiles, RecognisedFromTheirFullLengthWithTheMark) {
  struct {
    size_t size;
    bool mark;
    bool taken;
  } cases[] = {{131432, true, false}, {131433, true, true}, {131433, false, false}, {200000, true, true}};
  for (const auto &c : cases) {
    std::vector<unsigned char> bytes = Tkl(c.size);
    if (!c.mark) bytes[0x20001] = 0x62;
    uint8_t wtr;
    auto loader = Find(bytes, u"/gps/day.tkl", &wtr);
    // A dynamic_cast of a null pointer gives null, so finding no loader at all counts as not
    // taken.
    EXPECT_EQ(dynamic_cast<CTklLoader *>(loader.get()) != nullptr, c.taken) << c.size << " " << c.mark;
    if (c.taken) {
      EXPECT_EQ(wtr, 1);
    }
  }
}

// The map starts with another source file, a header offset of 77 and progress at 10, so the name,
// the offset and the progress checked below must come from Load and not from defaults.
TEST(TklFiles, AttachedAsTheOnlySourceFileWithoutObjects) {
  std::vector<unsigned char> bytes = Tkl(131433);
  map_data_t map;
  map.source_files.emplace_back();
  map.source_files.back().name = u"/old.mp";
  map.header_end_offset = 77;
  ProgressPercent = 10;
  CTklLoader loader;
  ASSERT_EQ(loader.Load(bytes.data(), bytes.size(), u"/gps/day.tkl", &map), kLoadDone);
  ASSERT_EQ(map.source_files.size(), 1u);
  EXPECT_EQ(map.source_files.front().name, pstring(u"/gps/day.tkl"));
  EXPECT_EQ(map.source_files.front().attached, 1);
  EXPECT_EQ(map.source_files.front().detached, 0);
  EXPECT_EQ(map.header_end_offset, 0);
  EXPECT_EQ(map.header_is_default, 1);
  EXPECT_EQ(ProgressPercent.load(), 50);
  for (const auto &list : map.lists) EXPECT_TRUE(list.objects.empty());
}

// The same track text is tried as .trk and as .wpt. The second of these rows shows that the
// extension alone does not get a file taken; the content has to fit as well.
TEST(RegisteredOnlyFormats, NeverTakeAFile) {
  const std::string wpt = "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\n\r\n\r\n1,A,1,2\r\n";
  const std::string rte = "OziExplorer Route File Version 1.0\r\nWGS 84\r\n";
  const std::string gpx = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><wpt lat=\"1\" lon=\"2\"/></gpx>";
  const std::string trk = "H  SOFTWARE NAME & VERSION\r\nT  N47 0.0 E008 0.0 01-JAN-21 00:00:00 00000\r\n";
  struct {
    std::string text;
    const char16_t *path;
    const char *taken_by;  // null: "Unknown file type."
  } cases[] = {
      {gpx, u"/a/x.gpx", nullptr},
      {trk, u"/a/x.trk", nullptr},
      {wpt, u"/a/x.wpt", "ozi-wpt"},
      {rte, u"/a/x.rte", "ozi-rte"},
      {trk, u"/a/x.wpt", nullptr},
  };
  for (const auto &c : cases) {
    std::vector<unsigned char> bytes(c.text.begin(), c.text.end());
    uint8_t wtr;
    auto loader = Find(bytes, c.path, &wtr);
    if (c.taken_by == nullptr) {
      EXPECT_EQ(loader, nullptr) << c.text;
    } else {
      const bool wpt_loader = dynamic_cast<COziWptLoader *>(loader.get()) != nullptr;
      const bool rte_loader = dynamic_cast<COziRteLoader *>(loader.get()) != nullptr;
      // Only the loader named by the row has to match; the flag of the other one is not looked at.
      EXPECT_TRUE(std::string(c.taken_by) == "ozi-wpt" ? wpt_loader : rte_loader) << c.taken_by;
      EXPECT_EQ(wtr, 1);
    }
  }
  // The classes themselves refuse everything.
  std::vector<unsigned char> bytes(gpx.begin(), gpx.end());
  // Each owner deletes its loader when the test ends. All four are given the GPX text, the PCX5
  // loaders too.
  std::unique_ptr<CMapLoader> loaders[] = {std::unique_ptr<CMapLoader>(CreateGpxLoader()),
                                           std::unique_ptr<CMapLoader>(CreatePCX5TrkLoader()),
                                           std::unique_ptr<CMapLoader>(CreatePCX5WptLoader()),
                                           std::unique_ptr<CMapLoader>(CreatePCX5RteLoader())};
  for (auto &l : loaders) EXPECT_FALSE(l->IsValid(bytes.data(), bytes.size()));
}

}  // namespace
