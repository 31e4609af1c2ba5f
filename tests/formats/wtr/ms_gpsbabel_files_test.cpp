// GDB files that gpsbabel writes from GPX made here, and our GDB exports of real files, read
// back by gpsbabel and compared with the source field by field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/message_log.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_exporters.h"
#include "formats/wtr/ms_test_support.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "formats/wtr/ms_format.h"
#include "foundation/format_text.h"
#include "support/test_paths.h"

namespace {

using trova_test::gpx_point_t;
using trova_test::gpx_t;
using namespace trova_test::wtr;

class GpsbabelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!trova_test::ToolInstalled("gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed (scripts/setup installs it)";
    dir_ = trova_test::GeneratedFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Path(const std::string &name) const { return dir_ + "/" + name; }

  // Runs gpsbabel; fails the test when it exits with an error.
  bool Gpsbabel(const std::string &args) {
    const int rc = std::system(("gpsbabel " + args + " 2>" + Path("stderr.txt")).c_str());
    std::ifstream in(Path("stderr.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(rc, 0) << "gpsbabel " << args << ": " << text.str();
    return rc == 0;
  }

  // gpsbabel's reading of a GDB file.
  gpx_t Read(const std::string &gdb, const std::string &name) {
    if (!Gpsbabel("-i gdb -f " + gdb + " -o gpx -F " + Path(name))) return {};
    return trova_test::ReadGpx(Path(name));
  }

  // Our export of a map, as gpsbabel reads it; `log` gets the export's messages.
  gpx_t Export(map_data_t &map, const std::string &name, std::string *log = nullptr) {
    ClearMessageLog();
    const std::u16string path = std::filesystem::path(Path(name + ".gdb")).u16string();
    EXPECT_TRUE(ExportGdbFile(path.c_str(), map));
    if (log) {
      log->clear();
      for (char16_t u : CopyMessageLog())
        if (u != u'\r') *log += static_cast<char>(u & 0xFF);
    }
    return Read(Path(name + ".gdb"), name + ".gpx");
  }

  std::string dir_;
};

// gpsbabel puts U+FFFD into its GPX for each letter of a version 2 note that is not ASCII; any
// one letter of ours matches it.
bool SameLetters(const std::string &theirs, const std::string &ours) {
  static const std::string kReplacement = "\xEF\xBF\xBD";
  size_t i = 0, j = 0;
  while (i < theirs.size() && j < ours.size()) {
    const unsigned char c = static_cast<unsigned char>(ours[j]);
    const size_t letter = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (theirs.compare(i, 3, kReplacement) == 0) {
      i += 3;
      j += letter;
    } else if (theirs.compare(i, letter, ours, j, letter) == 0) {
      i += letter;
      j += letter;
    } else {
      return false;
    }
  }
  return i == theirs.size() && j == ours.size();
}

// The notes of every waypoint (gpsbabel's cmt), where each MapSource version keeps them: after
// our export gpsbabel must find each of them again, with the same letters.
TEST_F(GpsbabelFiles, ExportKeepsEveryTextGpsbabelSeesInTheSource) {
  for (const char *file : {"gdb/sample.gdb", "gdb/sample-v3.gdb", "gdb/v3-autoroute.gdb", "gdb/sample2.gdb"}) {
    SCOPED_TRACE(file);
    const gpx_t source = Read(trova_test::SharedData(file), "source.gpx");
    map_data_t map;
    ASSERT_EQ(LoadShared(file, ms_format_t::kGdb, &map), 0);
    const gpx_t back = Export(map, "back");
    ASSERT_EQ(back.waypoints.size(), source.waypoints.size());
    size_t differ = 0;
    for (size_t i = 0; i < source.waypoints.size(); ++i) {
      const gpx_point_t &a = source.waypoints[i], &b = back.waypoints[i];
      EXPECT_EQ(b.utf8_name, a.utf8_name);
      // gpsbabel writes "[PT14S]" for a waypoint without notes from a travel time in bytes
      // that are no text and that we do not keep.
      if (a.cmt.rfind("[PT", 0) == 0) continue;
      if (!SameLetters(a.cmt, b.cmt) && !differ++)
        ADD_FAILURE() << a.utf8_name << ": '" << a.cmt << "' back as '" << b.cmt << "'";
    }
    EXPECT_EQ(differ, 0u) << "waypoints whose notes gpsbabel no longer finds";
  }
}

// Names in Cyrillic, CJK and emoji, a route of one point, two route points at one position.
const char kLettersGpx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="trova-test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="55.752000" lon="37.617000"><time>2021-05-01T10:00:00Z</time><name>Москва Кремль</name></wpt>
<wpt lat="35.681200" lon="139.767100"><time>2021-05-01T11:00:00Z</time><name>東京駅</name></wpt>
<wpt lat="48.100000" lon="11.500000"><name>Rast 😀 Platz</name></wpt>
<wpt lat="48.200000" lon="11.600000"><name>P1</name></wpt>
<wpt lat="48.200000" lon="11.600000"><name>P2</name></wpt>
<wpt lat="48.300000" lon="11.700000"><name>P3</name></wpt>
<rte><name>Один</name><rtept lat="48.100000" lon="11.500000"><name>Rast 😀 Platz</name></rtept></rte>
<rte><name>Twice</name>
<rtept lat="48.200000" lon="11.600000"><name>P1</name></rtept>
<rtept lat="48.200000" lon="11.600000"><name>P2</name></rtept>
<rtept lat="48.300000" lon="11.700000"><name>P3</name></rtept>
</rte>
</gpx>
)";

void ExpectSameItems(const gpx_t &theirs, const gpx_t &ours) {
  ASSERT_EQ(ours.waypoints.size(), theirs.waypoints.size());
  for (size_t i = 0; i < theirs.waypoints.size(); ++i) {
    const gpx_point_t &a = theirs.waypoints[i], &b = ours.waypoints[i];
    EXPECT_EQ(b.utf8_name, a.utf8_name);
    EXPECT_TRUE(trova_test::NearDegrees(static_cast<float>(b.lat), a.lat) &&
                trova_test::NearDegrees(static_cast<float>(b.lon), a.lon))
        << a.utf8_name;
    EXPECT_EQ(b.has_time, a.has_time) << a.utf8_name;
    EXPECT_EQ(b.time, a.time) << a.utf8_name;
  }
  ASSERT_EQ(ours.routes.size(), theirs.routes.size());
  for (size_t r = 0; r < theirs.routes.size(); ++r) {
    EXPECT_EQ(ours.routes[r].name, theirs.routes[r].name);
    ASSERT_EQ(ours.routes[r].points.size(), theirs.routes[r].points.size()) << theirs.routes[r].name;
    for (size_t k = 0; k < theirs.routes[r].points.size(); ++k)
      EXPECT_EQ(ours.routes[r].points[k].utf8_name, theirs.routes[r].points[k].utf8_name) << k;
  }
}

std::string Log() {
  std::string out;
  for (char16_t u : CopyMessageLog())
    if (u != u'\r') out += static_cast<char>(u & 0xFF);
  return out;
}

TEST_F(GpsbabelFiles, LettersAndRoutePointsSurviveBothWays) {
  std::ofstream(Path("in.gpx"), std::ios::binary) << kLettersGpx;
  const gpx_t source = trova_test::ReadGpx(Path("in.gpx"));
  ASSERT_TRUE(Gpsbabel("-i gpx -f " + Path("in.gpx") + " -o gdb,ver=3 -F " + Path("theirs.gdb")));
  // What gpsbabel reads from its own file is the bar: it keeps every item of the GPX.
  const gpx_t theirs = Read(Path("theirs.gdb"), "theirs.gpx");
  ExpectSameItems(source, theirs);

  map_data_t map;
  ASSERT_EQ(LoadBytes(trova_test::ReadFileBytes(Path("theirs.gdb")), ms_format_t::kGdb, &map), 0);
  ASSERT_EQ(map.lists[0].objects.size(), 6u);
  EXPECT_EQ(ToUtf8(map.lists[0].objects.front().label.c_str()), "Москва Кремль");
  ASSERT_EQ(map.lists[1].objects.size(), 2u);
  for (const map_object_t &route : map.lists[1].objects) {
    const auto *info = dynamic_cast<const route_info_t *>(route.extra->wtr);
    ASSERT_TRUE(info);
    const size_t n = ToUtf8(route.label.c_str()) == "Один" ? 1 : 3;
    ASSERT_EQ(route.elements[0].points.size(), n) << ToUtf8(route.label.c_str());
    ASSERT_EQ(info->waypoints.size(), n);
    for (const map_object_t *w : info->waypoints) EXPECT_TRUE(w) << "every route point names its waypoint";
  }

  std::string log;
  ExpectSameItems(source, Export(map, "ours", &log));
  EXPECT_EQ(log, "");
}

// A time that the file's signed seconds cannot hold is left out with one warning; one before
// 1970 is written and read back as it is.
TEST_F(GpsbabelFiles, TimesBefore1970AndAfter2038) {
  std::ofstream(Path("in.gpx"), std::ios::binary) << kLettersGpx;
  ASSERT_TRUE(Gpsbabel("-i gpx -f " + Path("in.gpx") + " -o gdb,ver=3 -F " + Path("theirs.gdb")));
  map_data_t map;
  ASSERT_EQ(LoadBytes(trova_test::ReadFileBytes(Path("theirs.gdb")), ms_format_t::kGdb, &map), 0);
  auto *moscow = dynamic_cast<waypoint_info_t *>(map.lists[0].objects.front().extra->wtr);
  auto *tokyo = dynamic_cast<waypoint_info_t *>(std::next(map.lists[0].objects.begin())->extra->wtr);
  ASSERT_TRUE(moscow && tokyo && (moscow->flags & kWptTime) && (tokyo->flags & kWptTime));
  const int64_t y1965 = -152323200;  // 1965-03-04T00:00:00Z
  moscow->time = SecondsToOleDate(static_cast<int32_t>(y1965));
  tokyo->time = 25569 + 29385.3541666667;  // 2050-06-15T08:30:00Z

  std::string log;
  const gpx_t back = Export(map, "ours", &log);
  EXPECT_EQ(log, "WARNING: 1 times lie outside the years 1901 to 2038 that the format holds; they are left out.");
  ASSERT_GE(back.waypoints.size(), 2u);
  EXPECT_TRUE(back.waypoints[0].has_time);
  EXPECT_EQ(back.waypoints[0].time, y1965) << "gpsbabel reads the signed seconds";
  EXPECT_FALSE(back.waypoints[1].has_time) << "never a time of 1914";

  map_data_t again;
  ASSERT_EQ(LoadBytes(trova_test::ReadFileBytes(Path("ours.gdb")), ms_format_t::kGdb, &again), 0);
  const auto *read = dynamic_cast<const waypoint_info_t *>(again.lists[0].objects.front().extra->wtr);
  ASSERT_TRUE(read && (read->flags & kWptTime));
  EXPECT_EQ(OleDateToSeconds(read->time), y1965) << "never a time of 2101";
}

// MPS texts are 8-bit: a letter outside code page 1252 is written as '?', said once.
TEST_F(GpsbabelFiles, LettersAnMpsFileCannotHoldAreMarked) {
  std::ofstream(Path("in.gpx"), std::ios::binary) << kLettersGpx;
  ASSERT_TRUE(Gpsbabel("-i gpx -f " + Path("in.gpx") + " -o gdb,ver=3 -F " + Path("theirs.gdb")));
  map_data_t map;
  ASSERT_EQ(LoadBytes(trova_test::ReadFileBytes(Path("theirs.gdb")), ms_format_t::kGdb, &map), 0);
  ClearMessageLog();
  const std::u16string path = std::filesystem::path(Path("ours.mps")).u16string();
  ASSERT_TRUE(ExportMpsFile(path.c_str(), map));
  // 12 Cyrillic letters, 3 CJK, the emoji: 16, in the names and in the comments that gpsbabel
  // made of them.
  EXPECT_EQ(Log(), "WARNING: 32 letters cannot be written in this format; they are written as '?'.");
  map_data_t back;
  ASSERT_EQ(LoadBytes(trova_test::ReadFileBytes(Path("ours.mps")), ms_format_t::kMps, &back), 0);
  ASSERT_GE(back.lists[0].objects.size(), 3u);
  EXPECT_EQ(trova_test::Latin1(back.lists[0].objects.front().label), "?????? ??????");
  EXPECT_EQ(trova_test::Latin1(std::next(back.lists[0].objects.begin(), 2)->label), "Rast ? Platz");
}

}  // namespace
