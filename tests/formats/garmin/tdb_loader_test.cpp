// The map index loader on mkgmap's files and on small files made here that show one rule each.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
// The test that runs mkgmap is skipped on Windows, but its body is still compiled there, so getpid
// has to resolve to the CRT's _getpid.
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/file_types.h"
#include "formats/garmin/tdb_loader.h"
#include "formats/message_log.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "model/garmin_types.h"
#include "model/type_set.h"
#include "support/test_paths.h"

namespace {

using trova_test::ReadFileBytes;
using trova_test::SharedData;

std::string Log() { return ToUtf8(CopyMessageLog().c_str()); }
std::string Narrow(const pstring &s) { return ToUtf8(s.c_str()); }

// Returns -1 when the loader does not recognise the bytes, before the map is touched, and
// otherwise what Load returns. The type set is registered first because Tiles expects each polygon
// to have a resolved type. The path is only a name; the data comes from memory.
int32_t LoadTdb(const std::vector<unsigned char> &bytes, map_data_t *map) {
  RegisterGarminTypeSet();
  CGarminTdbLoader loader;
  if (!loader.IsValid(bytes.data(), bytes.size())) return -1;
  return loader.Load(bytes.data(), bytes.size(), u"/maps/x.tdb", map);
}

// A TDB file built block by block.
struct tdb_builder_t {
  std::vector<unsigned char> bytes;
  // Appends the type byte, a 16-bit little-endian length and the body. A length of zero or more
  // replaces the true size, which lets a test write a block that claims more than it holds; bodies
  // must stay below 65536 bytes for the count to fit.
  void Block(char type, const std::vector<unsigned char> &body, int length = -1) {
    bytes.push_back(static_cast<unsigned char>(type));
    uint16_t n = static_cast<uint16_t>(length < 0 ? body.size() : length);
    bytes.push_back(n & 0xFF);
    bytes.push_back(n >> 8);
    bytes.insert(bytes.end(), body.begin(), body.end());
  }
};
// Lowest byte first. The cast to unsigned comes before the shift so that negative edges keep their
// bit pattern: -2 is stored as FE FF FF FF.
void Put32(std::vector<unsigned char> &v, int32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(static_cast<uint32_t>(x) >> (8 * i)));
}
// The + 1 copies the terminating zero too, which is what ends a text inside a block.
void PutText(std::vector<unsigned char> &v, const char *s) {
  v.insert(v.end(), s, s + std::strlen(s) + 1);
}
// The bytes 97 01 read as 0x0197 = 407, logged as 4.07, and 100 is logged as 1.00. The body is 4 +
// 2 + 5 + 2 + 4 = 17 bytes, so with its three-byte block head the next block starts at 20, or 14h.
std::vector<unsigned char> Product() {
  std::vector<unsigned char> b;
  Put32(b, 7);
  b.push_back(0x97);
  b.push_back(0x01);
  PutText(b, "Name");
  b.push_back(100);
  b.push_back(0);
  PutText(b, "Set");
  return b;
}
// The full circle is 2^32 units, so 90 degrees gives 1073741824. The argument must stay below 180,
// which would give 2147483648, one more than int32_t can hold.
int32_t Units(double degrees) { return static_cast<int32_t>(std::lround(degrees * 4294967296.0 / 360.0)); }
// Six 32-bit values come before the text, with the edges in the order north, east, south, west, so
// the description starts at byte 24 of the body.
std::vector<unsigned char> Tile(int32_t number, double north, double east, double south, double west,
                                const char *description) {
  std::vector<unsigned char> b;
  Put32(b, number);
  Put32(b, 0);
  Put32(b, Units(north));
  Put32(b, Units(east));
  Put32(b, Units(south));
  Put32(b, Units(west));
  PutText(b, description);
  return b;
}

struct tile_t {
  std::string label, comment;
  double west, south, east, north;
};

// Checks the pair of objects of every tile and returns the tiles in order.
std::vector<tile_t> Tiles(const map_data_t &map) {
  // The loader makes one polyline and one polygon for each tile, and they are matched by position:
  // the first line with the first area, and so on.
  std::vector<const map_object_t *> lines, areas;
  for (const map_object_t &o : map.lists[kKindPolyline].objects) lines.push_back(&o);
  for (const map_object_t &o : map.lists[kKindPolygon].objects) areas.push_back(&o);
  // The checks here are EXPECT and not ASSERT because a function that returns a value cannot use
  // ASSERT. After a mismatch the code goes on, so each later access needs its own guard.
  EXPECT_EQ(lines.size(), areas.size());
  EXPECT_TRUE(map.lists[kKindPoint].objects.empty());
  std::vector<tile_t> tiles;
  for (size_t i = 0; i < lines.size() && i < areas.size(); ++i) {
    const map_object_t &l = *lines[i], &a = *areas[i];
    EXPECT_EQ(l.type_code, 0x1c);
    EXPECT_EQ(a.type_code, 0x4a);
    EXPECT_NE(a.type, nullptr);
    if (a.type) {
      EXPECT_EQ(ToUtf8(a.type->name), "Definition area");
    }
    EXPECT_TRUE(l.label.empty());
    // Equal offsets show that both objects were made from the same block of the file.
    EXPECT_EQ(l.source_offset, a.source_offset);
    EXPECT_EQ(l.source_end_offset, a.source_end_offset);
    // Compares addresses: the objects must point at the source record held by this map, not at an
    // equal one elsewhere.
    EXPECT_EQ(l.source_file, &map.source_files.front());
    EXPECT_EQ(a.source_file, &map.source_files.front());
    // A malformed pair is left out of the result, so the caller's count of tiles fails as well and
    // no index below runs past the end.
    if (l.elements.size() != 1 || a.elements.size() != 1) {
      ADD_FAILURE() << "one element each";
      continue;
    }
    const point_vector &r = l.elements[0].points, &p = a.elements[0].points;
    // The polyline repeats its first corner to close the frame, while the polygon is closed by its
    // nature and has just the four corners.
    EXPECT_EQ(r.size(), 5u);
    EXPECT_EQ(p.size(), 4u);
    if (r.size() != 5 || p.size() != 4) continue;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(r[k].x, p[k].x);
      EXPECT_EQ(r[k].y, p[k].y);
    }
    EXPECT_EQ(r[4].x, r[0].x);
    EXPECT_EQ(r[4].y, r[0].y);
    // (west, south), (east, south), (east, north), (west, north)
    EXPECT_EQ(p[0].y, p[1].y);
    EXPECT_EQ(p[1].x, p[2].x);
    EXPECT_EQ(p[2].y, p[3].y);
    EXPECT_EQ(p[3].x, p[0].x);
    // Corner 0 is south-west and corner 2 is north-east, so these two give all four edges.
    tiles.push_back({Narrow(a.label), Narrow(a.comment), p[0].x, p[0].y, p[2].x, p[2].y});
  }
  return tiles;
}

TEST(TdbLoader, MkgmapIndexGivesItsTileAndLogsTheProduct) {
  ClearMessageLog();
  map_data_t map;
  ASSERT_EQ(LoadTdb(ReadFileBytes(SharedData("img/grid/grid.tdb")), &map), kLoadDone);
  std::vector<tile_t> tiles = Tiles(map);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].label, "11000003.img");
  EXPECT_EQ(tiles[0].comment, "Grid test map (11000003)");
  EXPECT_NEAR(tiles[0].north, 60.178514, 1e-5);
  EXPECT_NEAR(tiles[0].east, 24.941003, 1e-5);
  EXPECT_NEAR(tiles[0].south, 60.169995, 1e-5);
  EXPECT_NEAR(tiles[0].west, 24.929996, 1e-5);
  EXPECT_EQ(map.type_set, &GarminTypeSet);
  EXPECT_EQ(map.header_end_offset, 0x26b);  // the 'L' block
  EXPECT_EQ(map.header_is_default, 1);
  ASSERT_EQ(map.source_files.size(), 1u);
  EXPECT_EQ(map.source_files.front().attached, 0);

  const std::string log = Log();
  // Comparing with 0 and not npos demands that the log begins with these lines, in this order.
  EXPECT_EQ(log.find("* Product id:  \t 308740097\r\n* Product ver: \t 4.07\r\n* Product name:\t TROVA test\r\n"
                     "* Data version:\t 1.00\r\n* CD set name: \t TROVA test\r\n* Copyright #3:\t Map data (c)"),
            0u)
      << log;
  EXPECT_NE(log.find("* Copyright #3:\t program licenced under GPL v2\r\n"
                     "* Copyright #3:\t TROVA test data, public domain\r\n* Trademark #195:\t Test preview map"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
}

// mkgmap writes an index for a map of our own: the tile covers the map's coordinates.
TEST(TdbLoader, IndexWrittenByMkgmapNowCoversItsMap) {
#ifdef _WIN32
  GTEST_SKIP() << "mkgmap runs natively only";
#endif
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("trova-tdb-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string mp = SharedData("img/pampa.mp");
  // Both output streams go to a file in the folder. When mkgmap fails, the assertion returns
  // before the folder is removed, so that output can still be read.
  std::string cmd = "mkgmap --output-dir=" + dir.string() +
                    " --mapname=11000005 --description=\"Pampa tile\" --tdbfile --overview-mapname=ovw"
                    " --overview-mapnumber=11000004 " +
                    mp + " >" + (dir / "out.txt").string() + " 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_EQ(rc, 0) << cmd;
  std::vector<unsigned char> bytes = ReadFileBytes((dir / "ovw.tdb").string());
  std::filesystem::remove_all(dir);

  // The extent of the map's own coordinates.
  std::ifstream in(mp);
  std::string line;
  // The extent starts inside out, so the first point sets all four edges. If no point were read,
  // west would stay 180 and east -180, and the ASSERT_LT below would fail.
  double west = 180, east = -180, south = 90, north = -90;
  while (std::getline(in, line)) {
    if (line.rfind("Data", 0) != 0) continue;
    std::istringstream s(line.substr(line.find('=') + 1));
    char c;
    double lat, lon;
    // Reads "(60.1,24.9),(60.2,25.0)" piece by piece, with c taking the brackets and commas. After
    // the last point the read of the separator fails and c still holds ')', which ends the loop.
    while (s >> c && c == '(' && s >> lat >> c >> lon >> c) {
      west = std::min(west, lon), east = std::max(east, lon);
      south = std::min(south, lat), north = std::max(north, lat);
      s >> c;  // ',' between points
      if (c != ',') break;
    }
  }
  ASSERT_LT(west, east);

  map_data_t map;
  ASSERT_EQ(LoadTdb(bytes, &map), kLoadDone);
  std::vector<tile_t> tiles = Tiles(map);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].label, "11000005.img");
  EXPECT_EQ(tiles[0].comment, "Pampa tile (11000005)");
  // mkgmap rounds the area outwards to its 24-bit grid.
  EXPECT_NEAR(tiles[0].west, west, 1e-4);
  // One step of the 24-bit grid is 360 / 2^24, about 0.0000215 degrees, so the tolerance leaves
  // room for more than four steps.
  EXPECT_NEAR(tiles[0].east, east, 1e-4);
  EXPECT_NEAR(tiles[0].south, south, 1e-4);
  EXPECT_NEAR(tiles[0].north, north, 1e-4);
}

TEST(TdbLoader, TileRules) {
  tdb_builder_t f;
  f.Block('P', Product());
  std::vector<unsigned char> copyrights = {5, 1, 0, 0, 'h', 'i', 'd', 0, 6, 1, 0, 0, 'C', 0, 7, 2, 0, 0, 'L', 0};
  f.Block('D', copyrights);
  // A block of an unknown type has to be stepped over by its length, without a warning.
  f.Block('X', {1, 2, 3});
  // Taken before the first 'L' block is added: the header is expected to end here, after the 'D'
  // and 'X' blocks.
  const size_t first_tile = f.bytes.size();
  // East is less than west, so the loader must add a full circle: -179 + 360 = 181. The number is
  // padded to eight digits in the label.
  f.Block('L', Tile(12345, 10, -179, 9, 179, "Across"));
  f.Block('L', Tile(7, 1, 2, -1, -2, "Plain"));
  ClearMessageLog();
  map_data_t map;
  ASSERT_EQ(LoadTdb(f.bytes, &map), kLoadDone);
  EXPECT_EQ(map.header_end_offset, static_cast<int32_t>(first_tile));
  std::vector<tile_t> tiles = Tiles(map);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].label, "00012345.img");
  EXPECT_NEAR(tiles[0].west, 179, 1e-5);
  EXPECT_NEAR(tiles[0].east, 181, 1e-5);  // across the 180th meridian
  EXPECT_EQ(tiles[1].label, "00000007.img");
  EXPECT_NEAR(tiles[1].east, 2, 1e-5);
  // The whole log is compared, so a line for the skipped record, the unknown block or a tile would
  // fail the test.
  EXPECT_EQ(Log(),
            "* Product id:  \t 7\r\n* Product ver: \t 4.07\r\n* Product name:\t Name\r\n* Data version:\t 1.00\r\n"
            "* CD set name: \t Set\r\n* Copyright #1:\t C\r\n* Logo #2:     \t L");
}

TEST(TdbLoader, EveryBlockIsReadWithinItsOwnLength) {
  struct {
    const char *what;
    tdb_builder_t file;
    size_t tiles;
    const char *log;
  } cases[3];
  // A tile block too short for its edges: skipped with a warning, the next one read.
  cases[0].what = "short tile";
  cases[0].file.Block('P', Product());
  std::vector<unsigned char> cut = Tile(1, 1, 1, 0, 0, "");
  // Twenty bytes hold five of the six numbers, so the west edge is missing.
  cut.resize(20);
  cases[0].file.Block('L', cut);
  cases[0].file.Block('L', Tile(2, 1, 1, 0, 0, "x"));
  cases[0].tiles = 1;
  cases[0].log = "WARNING (offset 14h): The 'L' block is too short and is skipped.";
  // A copyright text that is not terminated inside its block ends there; the next block's
  // bytes are never read as copyright records.
  cases[1].what = "unterminated copyright";
  cases[1].file.Block('P', Product());
  cases[1].file.Block('D', {6, 1, 0, 0, 'A', 'B'});
  cases[1].file.Block('L', Tile(2, 1, 1, 0, 0, "x"));
  cases[1].tiles = 1;
  cases[1].log = "* Copyright #1:\t AB";
  // The last block claims more than the file holds: read as far as the data goes.
  cases[2].what = "last block cut";
  cases[2].file.Block('P', Product());
  std::vector<unsigned char> tile = Tile(3, 1, 1, 0, 0, "Desc");
  // The body shrinks from 29 to 26 bytes, which keeps all the edges and "De" of the description,
  // while the block claims 200. The tile still counts and nothing is logged.
  tile.resize(tile.size() - 3);
  cases[2].file.Block('L', tile, 200);
  cases[2].tiles = 1;
  cases[2].log = "";
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    ClearMessageLog();
    map_data_t map;
    ASSERT_EQ(LoadTdb(c.file.bytes, &map), kLoadDone);
    EXPECT_EQ(Tiles(map).size(), c.tiles);
    std::string log = Log();
    // The product header of the fixtures is not what the cases are about.
    size_t set = log.find("* CD set name: \t Set");
    if (set != std::string::npos) {
      size_t end = log.find('\n', set);
      // If the set name is the last line, no line break follows it and the whole log is erased,
      // which is how the empty log of the last case comes about.
      log.erase(0, end == std::string::npos ? log.size() : end + 1);
    }
    EXPECT_EQ(log, c.log);
  }
}

// The limit is tested from both sides: 11 bytes pass and 10 do not. The accepted file declares a
// block length of zero, so that alone does not get a file refused.
TEST(TdbLoader, RecognisesAProductHeaderOfMoreThanTenBytes) {
  struct {
    std::vector<unsigned char> bytes;
    bool valid;
  } cases[] = {
      {{'P', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {{'P', 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {{'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const auto &c : cases) {
    CGarminTdbLoader loader;
    EXPECT_EQ(loader.IsValid(c.bytes.data(), c.bytes.size()), c.valid) << c.bytes.size();
  }
  // A header and no tiles: no objects.
  tdb_builder_t f;
  f.Block('P', Product());
  map_data_t map;
  ASSERT_EQ(LoadTdb(f.bytes, &map), kLoadDone);
  EXPECT_TRUE(Tiles(map).empty());
}

}  // namespace
