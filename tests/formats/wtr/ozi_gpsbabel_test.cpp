// gpsbabel writes OziExplorer files from a GPX made here; we load them. For a datum other than
// WGS 84 the files are relabelled and gpsbabel's own reading of them gives the positions.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "formats/file_types.h"
#include "formats/message_log.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_test_support.h"
#include "formats/wtr/ozi_loaders.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_object.h"
#include "support/test_paths.h"

namespace {

using trova_test::gpx_t;
using trova_test::ReadGpx;

// Southern and eastern, western and northern positions, a waypoint without time or altitude,
// a route through both waypoints, a track with two segments.
const char kGpx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="trova-test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="55.751244" lon="37.618423"><ele>144.5</ele><time>2021-05-01T08:30:00Z</time><name>Kreml</name></wpt>
<wpt lat="-33.868820" lon="-58.209296"><name>South West</name></wpt>
<rte><name>Walk</name>
<rtept lat="55.751244" lon="37.618423"><name>Kreml</name></rtept>
<rtept lat="-33.868820" lon="-58.209296"><name>South West</name></rtept>
</rte>
<trk><name>Morning</name><trkseg>
<trkpt lat="55.700000" lon="37.500000"><ele>150</ele><time>2021-05-01T08:00:00Z</time></trkpt>
<trkpt lat="55.701000" lon="37.501000"><ele>151.25</ele><time>2021-05-01T08:00:10Z</time></trkpt>
<trkpt lat="55.702000" lon="37.502500"></trkpt>
</trkseg></trk>
</gpx>
)";

class OziGpsbabel : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "gpsbabel runs natively only";
#endif
    dir_ = std::filesystem::temp_directory_path() / ("trova-ozi-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(Path("in.gpx"), std::ios::binary) << kGpx;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string &name) const { return (dir_ / name).string(); }
  void Gpsbabel(const std::string &args) {
    int rc = std::system(("gpsbabel " + args + " 2>" + Path("stderr.txt")).c_str());
    ASSERT_EQ(rc, 0) << "gpsbabel " << args;
  }
  std::string Read(const std::string &name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string &name, const std::string &text) {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  // Loads the file with the loader of its extension into map.
  void Load(const std::string &name, map_data_t *map) {
    std::string text = Read(name);
    std::string ext = name.substr(name.size() - 3);
    std::unique_ptr<CMapLoader> loader(ext == "wpt"   ? CreateOziWptLoader()
                                       : ext == "rte" ? CreateOziRteLoader()
                                                      : CreateOziPltLoader());
    auto data = reinterpret_cast<const unsigned char *>(text.data());
    ASSERT_TRUE(loader->IsValid(data, text.size())) << name;
    ASSERT_EQ(loader->Load(data, text.size(), u"/ozi", map), kLoadDone) << name;
  }

  std::filesystem::path dir_;
};

TEST_F(OziGpsbabel, FilesItWritesLoadWithTheGpxValues) {
  ASSERT_NO_FATAL_FAILURE(Gpsbabel("-w -r -t -i gpx -f " + Path("in.gpx") + " -o ozi -F " + Path("out.wpt")));
  const gpx_t all = ReadGpx(Path("in.gpx"));
  gpx_t waypoints = all, route = all, track = all;
  waypoints.routes.clear();
  waypoints.tracks.clear();
  route.tracks.clear();
  route.waypoints = all.routes[0].points;  // no altitude or time in route points
  track.waypoints.clear();
  track.routes.clear();
  struct {
    const char *file;
    const gpx_t &expected;
  } cases[] = {{"out.wpt", waypoints}, {"out.rte", route}, {"out.plt", track}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    ClearMessageLog();
    map_data_t map;
    ASSERT_NO_FATAL_FAILURE(Load(c.file, &map));
    // Altitudes are written in feet to 0.1 (3 cm), times to 1e-7 day.
    trova_test::wtr::ExpectMapMatchesGpx(map, c.expected, {1, 0.05});
    EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "");
  }
}

TEST_F(OziGpsbabel, OtherDatumIsConvertedAsGpsbabelConvertsIt) {
  ASSERT_NO_FATAL_FAILURE(Gpsbabel("-w -t -i gpx -f " + Path("in.gpx") + " -o ozi -F " + Path("out.wpt")));
  struct {
    const char *file;
    double first_lon;  // as written, on the other datum
  } cases[] = {{"out.wpt", 37.618423}, {"out.plt", 37.5}};
  for (const auto &c : cases) {
    const char *file = c.file;
    SCOPED_TRACE(file);
    std::string text = Read(file);
    size_t line2 = text.find('\n') + 1;
    text.replace(line2, text.find('\r', line2) - line2, "Pulkovo 1942");
    std::string relabelled = std::string("pulkovo") + (file + 3);
    Write(relabelled, text);
    ASSERT_NO_FATAL_FAILURE(Gpsbabel("-i ozi -f " + Path(relabelled) + " -o gpx -F " + Path("expected.gpx")));
    const gpx_t expected = ReadGpx(Path("expected.gpx"));

    ClearMessageLog();
    map_data_t map;
    ASSERT_NO_FATAL_FAILURE(Load(relabelled, &map));
    EXPECT_EQ(ToUtf8(CopyMessageLog().c_str()), "Performing datum conversion to WGS84...");
    std::vector<std::pair<float, float>> ours;  // lat, lon
    std::vector<const trova_test::gpx_point_t *> theirs;
    for (const map_object_t &o : map.lists[0].objects) ours.emplace_back(o.points[0].y, o.points[0].x);
    for (const map_object_t &o : map.lists[1].objects)
      for (const point_t &p : o.elements[0].points) ours.emplace_back(p.y, p.x);
    for (const auto &w : expected.waypoints) theirs.push_back(&w);
    for (const auto &t : expected.tracks)
      for (const auto &p : t.points) theirs.push_back(&p);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      // Both shift by three parameters, but by different published sets for this datum: they
      // agree within about 10 m, well inside the 25 m such a shift is good for.
      EXPECT_NEAR(ours[i].first, theirs[i]->lat, 1.5e-4) << i;
      EXPECT_NEAR(ours[i].second, theirs[i]->lon, 1.5e-4) << i;
    }
    // The shift is real: about 120 m around Moscow.
    EXPECT_GT(std::fabs(ours[0].second - c.first_lon), 1e-3);
  }
}

}  // namespace
