// Track files byte for byte, their segments and names, what happens when one cannot be made,
// points that reach the disk while the link runs, the live track, and a whole recording of a
// real receiver's log read back by our MPS loader against gpsbabel's reading of the log.
#include "gps/track_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "editing/undo_history.h"
#include "formats/file_types.h"
#include "formats/map_saving.h"
#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_test_support.h"
#include "foundation/settings.h"
#include "gps/gps_fixture.h"
#include "gps/nmea0183.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "support/test_paths.h"
#include "view/drawing_resources.h"

namespace {

namespace fs = std::filesystem;
using namespace trova_test::gps;
using bytes_t = std::vector<unsigned char>;

// The file header, spelled out: signature, version 'h', the application record "QW".
bytes_t Header() {
  bytes_t b = {'M', 's', 'R', 'c', 'd', 0, 2, 0, 0, 0, 'D', 'h', 0, 26, 0, 0, 0, 'A', 0x9D, 0x01};
  for (const char *s : {"QW", "Jan 20 2006", "00:45:26"}) b.insert(b.end(), s, s + std::strlen(s) + 1);
  return b;
}

void Le32(bytes_t &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

bytes_t Segment(int number, const std::vector<bytes_t> &points) {
  bytes_t b;
  Le32(b, static_cast<uint32_t>(19 + 31 * points.size()));
  b.push_back('T');
  char name[16];
  std::snprintf(name, sizeof name, "Track %03d", number);
  b.insert(b.end(), name, name + 10);
  for (int i = 0; i < 5; ++i) b.push_back(0);
  Le32(b, static_cast<uint32_t>(points.size()));
  for (const bytes_t &p : points) b.insert(b.end(), p.begin(), p.end());
  return b;
}

const bytes_t kEnd = {2, 0, 0, 0, 'V', 0, 1};

class TrackRecorder : public GpsTest {
 protected:
  void SetUp() override {
    GpsTest::SetUp();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() / ("trova-tracks-" + std::to_string(stamp));
    fs::create_directories(dir_);
    SetText(u"TracksFolder", dir_.u16string().c_str());
  }
  void TearDown() override {
    StopTrackFile();
    GpsTest::TearDown();
    fs::remove_all(dir_);
  }
  std::vector<fs::path> Files() {
    std::vector<fs::path> out;
    if (fs::exists(dir_ / "Tracks"))
      for (const auto &e : fs::directory_iterator(dir_ / "Tracks")) out.push_back(e.path());
    return out;
  }
  bytes_t OnlyFile() {
    const auto files = Files();
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? bytes_t{} : trova_test::ReadFileBytes(files[0].string());
  }
  // RecordTrack on: the first point opens a file when none is.
  void Record(const gps_fix_t &fix) { RecordTrackPoint(fix); }

  fs::path dir_;
};

gps_fix_t Fix(float lat, float lon) {
  gps_fix_t f{};
  f.latitude = lat;
  f.longitude = lon;
  f.flags = kFixPosition;
  return f;
}

TEST_F(TrackRecorder, ARecordingWithoutPositionsIsAValidFile) {
  StartTrackFile();
  StopTrackFile();
  bytes_t expected = Header();
  const bytes_t segment = Segment(0, {});
  expected.insert(expected.end(), segment.begin(), segment.end());
  expected.insert(expected.end(), kEnd.begin(), kEnd.end());
  ASSERT_EQ(expected.size(), 75u);
  EXPECT_EQ(OnlyFile(), expected);
}

TEST_F(TrackRecorder, OnePointFile) {
  SetDword(u"RecordTrack", 1);
  StartTrackFile();
  gps_fix_t f = Fix(45.0f, -90.0f);
  f.altitude = 100.5f;
  f.time = 25570.0;  // 1970-01-02
  f.flags |= kFixAltitude | kFixTime;
  Record(f);
  StopTrackFile();
  bytes_t point;
  Le32(point, 536870912);
  Le32(point, static_cast<uint32_t>(-1073741824));
  point.push_back(1);
  const double altitude = 100.5;
  point.insert(point.end(), reinterpret_cast<const unsigned char *>(&altitude),
               reinterpret_cast<const unsigned char *>(&altitude) + 8);
  point.push_back(1);
  Le32(point, 86400);
  for (int i = 0; i < 9; ++i) point.push_back(0);
  ASSERT_EQ(point.size(), 31u);
  bytes_t expected = Header();
  const bytes_t segment = Segment(0, {point});
  expected.insert(expected.end(), segment.begin(), segment.end());
  expected.insert(expected.end(), kEnd.begin(), kEnd.end());
  ASSERT_EQ(expected.size(), 106u);
  EXPECT_EQ(OnlyFile(), expected);
}

TEST_F(TrackRecorder, FileNameFromTheLocalTimeBelowTracksFolder) {
  StartTrackFile();
  char16_t open_path[300];
  GetTrackFilePath(open_path, 300);
  StopTrackFile();
  const auto files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].u16string(), std::u16string(open_path));
  EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                               std::regex(R"(20\d\d-[01]\d-[0-3]\d_[0-2]\d-[0-5]\d-[0-5]\d\.mps)")))
      << files[0];
}

TEST_F(TrackRecorder, SegmentsBeginOnlyAfterPoints) {
  SetDword(u"RecordTrack", 1);
  StartTrackFile();
  StartTrackSegment();  // still empty: stays open
  Record(Fix(10, 20));
  StartTrackSegment();
  StartTrackSegment();  // a second fix without position in a row
  Record(Fix(11, 21));
  StopTrackFile();
  map_data_t map;
  ASSERT_EQ(trova_test::wtr::LoadBytes(OnlyFile(), ms_format_t::kMps, &map), kLoadDone);
  ASSERT_EQ(map.lists[kKindPolyline].objects.size(), 2u);
  EXPECT_EQ(ToUtf8(map.lists[kKindPolyline].objects.front().label.c_str()), "Track 000");
  EXPECT_EQ(ToUtf8(map.lists[kKindPolyline].objects.back().label.c_str()), "Track 001");
  for (const map_object_t &o : map.lists[kKindPolyline].objects) EXPECT_EQ(o.elements[0].points.size(), 1u);
}

// Far times and the edges of the longitude range: no field overflows on the way to the file
// and back. A time the file's signed seconds cannot hold is left out, not wrapped.
TEST_F(TrackRecorder, FarTimesAndTheDateLineSurviveTheFile) {
  SetDword(u"RecordTrack", 1);
  StartTrackFile();
  struct row_t {
    double time;
    float lon;
    bool kept;
  } rows[] = {
      {OleDate(2038, 1, 19, 3, 14, 7), 179.99998f, true},
      {OleDate(2038, 1, 19, 3, 14, 8), -179.99998f, false},
      {OleDate(2100, 1, 1, 0, 0, 0), 180.0f, false},
      {OleDate(1970, 1, 1, 0, 0, 0), -180.0f, true},
  };
  for (const row_t &r : rows) {
    gps_fix_t f = Fix(-33.0f, r.lon);
    f.time = r.time;
    f.flags |= kFixTime;
    Record(f);
  }
  StopTrackFile();
  map_data_t map;
  ASSERT_EQ(trova_test::wtr::LoadBytes(OnlyFile(), ms_format_t::kMps, &map), kLoadDone);
  const map_object_t &track = map.lists[kKindPolyline].objects.front();
  const auto *info = static_cast<const track_info_t *>(track.extra->wtr);
  ASSERT_EQ(info->points.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ((info->points[i].flags & kTptTime) != 0, rows[i].kept) << i;
    if (rows[i].kept) {
      EXPECT_NEAR(info->points[i].time, rows[i].time, 1e-6) << i;
    }
    // 180 and -180 are one meridian.
    EXPECT_NEAR(std::fmod(track.elements[0].points[i].x - rows[i].lon + 540.0, 360.0) - 180.0, 0.0, 1e-5) << i;
  }
}

TEST_F(TrackRecorder, AFileThatCannotBeMadeIsReportedOnceUntilOneCan) {
  SetDword(u"RecordTrack", 1);
  SetText(u"TracksFolder", (dir_ / "missing" / "deeper").u16string().c_str());
  for (int i = 0; i < 3; ++i) Record(Fix(10, 20 + i));
  const auto failures = Calls("ReportTrackFileFailure");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("Tracks"), std::string::npos);
  EXPECT_FALSE(TrackFileIsOpen());
  // A new start of recording reports again.
  StopTrackFile();
  StartTrackFile();
  EXPECT_EQ(Calls("ReportTrackFileFailure").size(), 1u);
  // Once the folder exists, recording goes on.
  fs::create_directories(dir_ / "missing" / "deeper");
  Record(Fix(10, 30));
  EXPECT_TRUE(TrackFileIsOpen());
  EXPECT_TRUE(Calls("ReportTrackFileFailure").empty());
}

TEST_F(TrackRecorder, PointsReachTheDiskWithinAMinute) {
  FakeClock clock;
  SetDword(u"RecordTrack", 1);
  StartTrackFile();
  Record(Fix(10, 20));
  const fs::path file = Files().at(0);
  const auto size_now = [&] { return fs::file_size(file); };
  EXPECT_LT(size_now(), 44u + 24 + 31);
  clock.Advance(59999);
  TrackFileHeartbeat();
  EXPECT_LT(size_now(), 44u + 24 + 31);
  clock.Advance(1);
  TrackFileHeartbeat();
  EXPECT_EQ(size_now(), 44u + 24 + 31);
}

TEST_F(TrackRecorder, TheLiveTrackGrowsWithoutTheSettingAndLeavesWithItsMap) {
  PlatformDeleteSetting(SettingsKey, u"KeepTrackVisible");
  for (int i = 0; i < 3; ++i) RecordTrackPoint(Fix(50.0f + i, 8.0f - i));
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 1u);
    const map_object_t &o = TheMap.lists[kKindPolyline].objects.front();
    EXPECT_EQ(ToUtf8(o.label.c_str()), "Track");
    EXPECT_EQ(o.flags, kObjTrack);
    EXPECT_EQ(o.source_offset, -1);
    ASSERT_EQ(o.elements.size(), 1u);
    EXPECT_EQ(o.elements[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(o.bbox.x0, 6.0f);
    EXPECT_FLOAT_EQ(o.bbox.y1, 52.0f);
    const auto *info = static_cast<const track_info_t *>(o.extra->wtr);
    EXPECT_EQ(info->kind, kWtrTrack);
    EXPECT_EQ(info->color, SchemeColors[1]);
    EXPECT_EQ(info->flags, kTrackColor);
    EXPECT_GE(TheMap.largest_element, 3u);
    EXPECT_EQ(TheMap.lists[kKindPolyline].count_added, 1u);
  }
  ASSERT_TRUE(CloseMap());
  RecordTrackPoint(Fix(1, 2));
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 1u);
    EXPECT_EQ(TheMap.lists[kKindPolyline].objects.front().elements[0].points.size(), 1u);
    // A whole-map exchange (undo through a backup) takes the track with the old map.
    ForgetRecordsOfSwappedMap();
  }
  RecordTrackPoint(Fix(3, 4));
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  EXPECT_EQ(TheMap.lists[kKindPolyline].objects.size(), 2u);
  EXPECT_EQ(TheMap.lists[kKindPolyline].objects.back().elements[0].points.size(), 1u);
}

// gpsbabel's reading of the log has a point per cycle; the recorder keeps those that moved by
// more than the error allows on either axis (GSA's horizontal dilution, 9e-6 degrees each) from
// the last point it kept.
TEST_F(TrackRecorder, RecordingOfARealLogMatchesGpsbabel) {
  SetDword(u"RecordTrack", 1);
  const std::vector<std::string> lines = CaptureLines(trova_test::SharedData("nmea/gb-track.nmea"));
  // One published fix per cycle; a cycle begins at each ZDA.
  std::vector<std::string> cycles;
  for (const std::string &line : lines) {
    if (line.compare(0, 7, "$GPZDA,") == 0 || cycles.empty()) cycles.emplace_back();
    cycles.back() += line;
  }
  StartTrackFile();
  std::vector<float> hdop;
  for (const std::string &cycle : cycles) {
    gps_fix_t fix{};
    gps_sat_table_t sats{};
    ParseNmeaSentences(cycle.data(), cycle.size(), fix, sats);
    hdop.push_back(fix.horizontal_error);
    PublishGpsFix(fix);
  }
  StopTrackFile();

  const trova_test::gpx_t gpx = trova_test::ReadGpx(trova_test::SharedData("nmea/gb-track.gpx"));
  ASSERT_EQ(gpx.tracks.size(), 1u);
  const auto &all = gpx.tracks[0].points;
  ASSERT_EQ(all.size(), cycles.size());

  map_data_t map;
  ASSERT_EQ(trova_test::wtr::LoadBytes(OnlyFile(), ms_format_t::kMps, &map), kLoadDone);
  ASSERT_EQ(map.lists[kKindPolyline].objects.size(), 1u);
  const map_object_t &track = map.lists[kKindPolyline].objects.front();
  const auto *info = static_cast<const track_info_t *>(track.extra->wtr);
  const point_vector &points = track.elements[0].points;
  ASSERT_EQ(info->points.size(), points.size());
  // Which gpsbabel point each recorded one is, by its time.
  std::vector<size_t> index;
  for (size_t k = 0; k < points.size(); ++k) {
    const int64_t seconds = static_cast<int64_t>(std::floor((info->points[k].time - 25569.0) * 86400.0 + 0.5));
    size_t i = 0;
    while (i < all.size() && std::llround(static_cast<double>(all[i].time) + all[i].time_fraction) != seconds) ++i;
    ASSERT_LT(i, all.size()) << k;
    EXPECT_TRUE(trova_test::NearDegrees(points[k].y, all[i].lat) && trova_test::NearDegrees(points[k].x, all[i].lon)) << i;
    EXPECT_NEAR(info->points[k].altitude, all[i].ele, 1e-3) << i;
    if (!index.empty()) {
      EXPECT_GT(i, index.back());
    }
    index.push_back(i);
  }
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index[0], 0u);
  // The walk is slow: a few points, each more than the error away from the one before, and
  // every point left out within the error of the last one kept. Two steps of the float grid
  // of either coordinate decide nothing.
  const auto grid = [](double v) {
    const float f = std::fabs(static_cast<float>(v));
    return 2.0 * (std::nextafter(f, 1e9f) - f);
  };
  const auto beyond = [&](size_t from, size_t to, double slack) {
    const double t = static_cast<float>(9e-6 * hdop[to]);
    const double t_lon = t / std::cos(all[to].lat * 0.017453292);
    return std::fabs(all[to].lat - all[from].lat) > t + slack * grid(all[to].lat) ||
           std::fabs(all[to].lon - all[from].lon) > t_lon + slack * grid(all[to].lon);
  };
  EXPECT_GT(index.size(), 3u);
  EXPECT_LT(index.size(), all.size() / 4);
  for (size_t k = 0; k < index.size(); ++k) {
    if (k > 0) {
      EXPECT_TRUE(beyond(index[k - 1], index[k], -1)) << index[k];
    }
    const size_t stop = k + 1 < index.size() ? index[k + 1] : all.size();
    for (size_t i = index[k] + 1; i < stop; ++i) EXPECT_FALSE(beyond(index[k], i, 1)) << "moved but left out: " << i;
  }
}

}  // namespace
