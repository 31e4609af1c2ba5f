// Round trips with an independent program: gpsbabel writes GDB files of its three versions
// from a GPX made here, and reads the GDB files we export.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_exporters.h"
#include "formats/wtr/ms_test_support.h"
#include "model/map_data.h"
#include "support/test_paths.h"

namespace {

using trova_test::gpx_point_t;
using trova_test::gpx_t;
using trova_test::NearDegrees;
using namespace trova_test::wtr;

// Latin-1 and negative coordinates and elevations, points with and without time, a route
// through two of the waypoints, a track whose last points lack values.
const char kGpx[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="trova-test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="47.376887" lon="8.541694"><ele>408.5</ele><time>2021-05-01T08:30:00Z</time><name>Zürich HB</name></wpt>
<wpt lat="46.948090" lon="7.447440"><time>2021-05-01T10:00:15Z</time><name>Bern</name></wpt>
<wpt lat="-33.868820" lon="151.209296"><ele>-2.25</ele><name>South East</name></wpt>
<wpt lat="64.146582" lon="-21.942635"><name>North West</name></wpt>
<rte><name>Swiss</name>
<rtept lat="47.376887" lon="8.541694"><name>Zürich HB</name></rtept>
<rtept lat="46.948090" lon="7.447440"><name>Bern</name></rtept>
</rte>
<trk><name>Walk</name><trkseg>
<trkpt lat="47.000000" lon="8.000000"><ele>500</ele><time>2021-05-01T08:00:00Z</time></trkpt>
<trkpt lat="47.001000" lon="8.001000"><ele>501.25</ele><time>2021-05-01T08:00:10Z</time></trkpt>
<trkpt lat="47.002000" lon="8.002500"><time>2021-05-01T08:00:20Z</time></trkpt>
<trkpt lat="47.003000" lon="8.004000"></trkpt>
</trkseg></trk>
</gpx>
)";

// The fixture owns a folder of its own for each test. dir_ stays empty until SetUp is past the
// skip, and TearDown, which gtest runs after a skip too, relies on that to tell whether there is a
// folder to remove.
class GpsbabelRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // GTEST_SKIP returns from SetUp, so on Windows neither the folder nor in.gpx is made and the
    // test body does not run.
    GTEST_SKIP() << "gpsbabel runs natively only";
#endif
    // The clock count goes into the folder name to keep runs apart, so that one run does not read
    // or delete the files of another.
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = std::filesystem::temp_directory_path() / ("trova-gpsbabel-" + std::to_string(stamp));
    std::filesystem::create_directories(dir_);
    // Binary mode writes the UTF-8 text byte for byte, without turning line ends into CRLF.
    std::ofstream(Path("in.gpx"), std::ios::binary) << kGpx;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string Path(const char *name) const { return (dir_ / name).string(); }

  // Runs gpsbabel; fails the test when it exits with an error or prints anything to stderr.
  void Gpsbabel(const std::string &args) {
    std::string err = Path("stderr.txt");
    // The shell truncates stderr.txt on each call, so the text read below belongs to this run
    // alone.
    int rc = std::system(("gpsbabel " + args + " 2>" + err).c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    // A failed ASSERT leaves only this function, not the test that called it; the caller goes on
    // to its next step with the failure recorded.
    ASSERT_EQ(rc, 0) << "gpsbabel " << args << ": " << text.str() << " (installed by scripts/setup)";
    EXPECT_EQ(text.str(), "") << "gpsbabel " << args;
  }

  std::filesystem::path dir_;
};

// Compares two readings item by item, in file order. The sizes are asserted before each loop
// because the loops index both sides by the count of the first.
void ExpectSameGpx(const gpx_t &ours, const gpx_t &theirs) {
  ASSERT_EQ(ours.waypoints.size(), theirs.waypoints.size());
  for (size_t i = 0; i < ours.waypoints.size(); ++i) {
    const gpx_point_t &a = ours.waypoints[i], &b = theirs.waypoints[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_TRUE(NearDegrees(static_cast<float>(a.lat), b.lat) && NearDegrees(static_cast<float>(a.lon), b.lon)) << b.name;
    // Presence is compared apart from the value, so that a missing elevation cannot pass for a
    // stored 0.
    EXPECT_EQ(a.has_ele, b.has_ele) << b.name;
    EXPECT_NEAR(a.ele, b.ele, 1e-3) << b.name;
    EXPECT_EQ(a.has_time, b.has_time) << b.name;
    EXPECT_EQ(a.time, b.time) << b.name;
  }
  ASSERT_EQ(ours.routes.size(), theirs.routes.size());
  for (size_t i = 0; i < ours.routes.size(); ++i) {
    EXPECT_EQ(ours.routes[i].name, theirs.routes[i].name);
    ASSERT_EQ(ours.routes[i].points.size(), theirs.routes[i].points.size());
    // Route points are compared by name and position only; the source gives its route points
    // neither elevation nor time.
    for (size_t k = 0; k < ours.routes[i].points.size(); ++k) {
      const gpx_point_t &a = ours.routes[i].points[k], &b = theirs.routes[i].points[k];
      EXPECT_EQ(a.name, b.name);
      EXPECT_TRUE(NearDegrees(static_cast<float>(a.lat), b.lat) && NearDegrees(static_cast<float>(a.lon), b.lon)) << b.name;
    }
  }
  ASSERT_EQ(ours.tracks.size(), theirs.tracks.size());
  for (size_t i = 0; i < ours.tracks.size(); ++i) {
    EXPECT_EQ(ours.tracks[i].name, theirs.tracks[i].name);
    ASSERT_EQ(ours.tracks[i].points.size(), theirs.tracks[i].points.size());
    // The third point of the source track has a time but no elevation and the fourth has neither,
    // so the two presence checks must hold separately for each point.
    for (size_t k = 0; k < ours.tracks[i].points.size(); ++k) {
      const gpx_point_t &a = ours.tracks[i].points[k], &b = theirs.tracks[i].points[k];
      EXPECT_TRUE(NearDegrees(static_cast<float>(a.lat), b.lat) && NearDegrees(static_cast<float>(a.lon), b.lon)) << k;
      EXPECT_EQ(a.has_ele, b.has_ele) << k;
      EXPECT_NEAR(a.ele, b.ele, 1e-3) << k;
      EXPECT_EQ(a.has_time, b.has_time) << k;
      EXPECT_EQ(a.time, b.time) << k;
    }
  }
}

TEST_F(GpsbabelRoundTrip, ItsGdbVersionsLoadAndItReadsOurExport) {
  gpx_t original = trova_test::ReadGpx(Path("in.gpx"));
  // Guards the comparisons below: if the source were read as empty, an empty map and an empty
  // export would match it.
  ASSERT_EQ(original.waypoints.size(), 4u);
  // Each round overwrites theirs.gdb, ours.gdb and back.gpx; only the parsed original is shared
  // between the versions.
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE("GDB version " + std::to_string(version));
    std::string gdb = Path("theirs.gdb");
    Gpsbabel("-i gpx -f " + Path("in.gpx") + " -o gdb,ver=" + std::to_string(version) + " -F " + gdb);
    map_data_t map;
    ASSERT_EQ(LoadBytes(trova_test::ReadFileBytes(gdb), ms_format_t::kGdb, &map), 0);
    // The loaded map is checked before it is exported, so a loader error shows here and what fails
    // only further down lies in the export or its reading.
    ExpectMapMatchesGpx(map, original);

    // Our export of what we loaded, read back by gpsbabel.
    std::u16string ours = std::filesystem::path(Path("ours.gdb")).u16string();
    ASSERT_TRUE(ExportGdbFile(ours.c_str(), map));
    Gpsbabel("-i gdb -f " + Path("ours.gdb") + " -o gpx -F " + Path("back.gpx"));
    ExpectSameGpx(trova_test::ReadGpx(Path("back.gpx")), original);
  }
}

}  // namespace
