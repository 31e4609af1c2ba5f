/*
 * Loads MPS or GDB bytes through the real loaders, compares the resulting map with a GPX file, and
 * provides an output file in memory that can run full. LoadShared reads a sample file and passes
 * it to LoadBytes, which fills the caller's map; ExpectMapMatchesGpx then takes that map. Since it
 * compares object counts exactly, the map should hold the objects of one load and nothing else.
 * CMemoryFile stands apart and shares no state with the loading helpers.
 */
#include "formats/wtr/ms_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "formats/wtr/ms_loaders.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "support/test_paths.h"

namespace trova_test::wtr {

// Returns -1 without calling Load when IsValid refuses the bytes. The loader is destroyed on
// return, and LoadShared's bytes soon after, so the map must not refer to either.
int32_t LoadBytes(const std::vector<unsigned char> &bytes, ms_format_t format, map_data_t *map) {
  std::unique_ptr<CMapLoader> loader(format == ms_format_t::kMps ? CreateMpsLoader() : CreateGdbLoader());
  if (!loader->IsValid(bytes.data(), bytes.size())) return -1;
  return loader->Load(bytes.data(), bytes.size(), u"/data/file", map);
}

int32_t LoadShared(const char *name, ms_format_t format, map_data_t *map) {
  return LoadBytes(ReadFileBytes(SharedData(name)), format, map);
}

namespace {

// Takes latitude first, while map points keep longitude in x and latitude in y; callers therefore
// pass y, then x.
void ExpectPoint(float lat, float lon, const gpx_point_t &g, const std::string &where) {
  EXPECT_TRUE(NearDegrees(lat, g.lat) && NearDegrees(lon, g.lon))
      << where << ": " << lat << "," << lon << " against " << g.lat << "," << g.lon;
}

}  // namespace

void ExpectMapMatchesGpx(const map_data_t &map, const gpx_t &gpx, gpx_slack_t slack) {
  std::vector<const map_object_t *> waypoints, tracks, routes;
  for (const map_object_t &o : map.lists[0].objects) waypoints.push_back(&o);
  // Both kinds share the second list, and splitting keeps the order within each. Whatever is not a
  // track lands in routes, where IsRouteObject has to confirm it.
  for (const map_object_t &o : map.lists[1].objects) (IsTrackObject(o) ? tracks : routes).push_back(&o);

  ASSERT_EQ(waypoints.size(), gpx.waypoints.size());
  for (size_t i = 0; i < waypoints.size(); ++i) {
    const map_object_t &o = *waypoints[i];
    const gpx_point_t &g = gpx.waypoints[i];
    std::string where = "waypoint " + g.name;
    EXPECT_TRUE(IsWaypointObject(o)) << where;
    EXPECT_EQ(Latin1(o.label), g.name) << where;
    ASSERT_EQ(o.points.size(), 1u) << where;
    ExpectPoint(o.points[0].y, o.points[0].x, g, where);
    // Gives null for a missing extra as well as for a record of another kind, so the next check
    // covers both.
    const auto *w = o.extra ? dynamic_cast<const waypoint_info_t *>(o.extra->wtr) : nullptr;
    ASSERT_NE(w, nullptr) << where;
    EXPECT_EQ((w->flags & kWptAltitude) != 0, g.has_ele) << where;
    if (g.has_ele) {
      EXPECT_NEAR(w->altitude, g.ele, slack.metres) << where;
    }
    EXPECT_EQ((w->flags & kWptTime) != 0, g.has_time) << where;
    if (g.has_time) {
      // With the default slack of 0 seconds this demands equality.
      EXPECT_NEAR(OleDateToSeconds(w->time), g.time, slack.seconds) << where;
    }
  }

  ASSERT_EQ(tracks.size(), gpx.tracks.size());
  for (size_t i = 0; i < tracks.size(); ++i) {
    const map_object_t &o = *tracks[i];
    const gpx_path_t &g = gpx.tracks[i];
    std::string where = "track " + g.name;
    EXPECT_EQ(Latin1(o.label), g.name) << where;
    ASSERT_EQ(o.elements.size(), 1u) << where;
    const point_vector &pts = o.elements[0].points;
    const auto *t = dynamic_cast<const track_info_t *>(o.extra->wtr);
    ASSERT_NE(t, nullptr) << where;
    ASSERT_EQ(pts.size(), g.points.size()) << where;
    // Positions come from the map element, times and altitudes from the track record. The two
    // lists run in parallel and must have equal lengths before k indexes them.
    ASSERT_EQ(t->points.size(), g.points.size()) << where;
    for (size_t k = 0; k < pts.size(); ++k) {
      std::string at = where + " point " + std::to_string(k);
      ExpectPoint(pts[k].y, pts[k].x, g.points[k], at);
      const track_point_t &p = t->points[k];
      EXPECT_EQ((p.flags & kTptAltitude) != 0, g.points[k].has_ele) << at;
      if (g.points[k].has_ele) {
        EXPECT_NEAR(p.altitude, g.points[k].ele, slack.metres) << at;
      }
      EXPECT_EQ((p.flags & kTptTime) != 0, g.points[k].has_time) << at;
      if (g.points[k].has_time) {
        EXPECT_NEAR(OleDateToSeconds(p.time), g.points[k].time, slack.seconds) << at;
      }
    }
  }

  ASSERT_EQ(routes.size(), gpx.routes.size());
  for (size_t i = 0; i < routes.size(); ++i) {
    const map_object_t &o = *routes[i];
    const gpx_path_t &g = gpx.routes[i];
    std::string where = "route " + g.name;
    EXPECT_TRUE(IsRouteObject(o)) << where;
    EXPECT_EQ(Latin1(o.label), g.name) << where;
    ASSERT_EQ(o.elements.size(), 1u) << where;
    const point_vector &pts = o.elements[0].points;
    const auto *r = dynamic_cast<const route_info_t *>(o.extra->wtr);
    ASSERT_NE(r, nullptr) << where;
    ASSERT_EQ(pts.size(), g.points.size()) << where;
    ASSERT_EQ(r->waypoints.size(), g.points.size()) << where;
    for (size_t k = 0; k < pts.size(); ++k) {
      std::string at = where + " point " + g.points[k].name;
      ExpectPoint(pts[k].y, pts[k].x, g.points[k], at);
      // Checked before the label is read through the pointer.
      ASSERT_NE(r->waypoints[k], nullptr) << at;
      EXPECT_EQ(Latin1(r->waypoints[k]->label), g.points[k].name) << at;
    }
  }
}

uint32_t CMemoryFile::Write(const void *data, uint32_t count) {
  size_t n = count;
  // Writes what still fits, as a full disk does. With fail_after_ 10 and pos_ 8, a write of 5
  // stores 2 bytes, sets the error and returns 2; the next one returns 0. The error is not cleared
  // afterwards.
  if (pos_ + n > fail_after_) {
    n = pos_ < fail_after_ ? fail_after_ - pos_ : 0;
    error_ = 28;  // no space left
  }
  if (n == 0) return 0;
  // Grows but never shrinks, so writing again after a Seek back replaces bytes in place and keeps
  // the rest. A gap left by seeking past the end is filled with zeros.
  if (bytes.size() < pos_ + n) bytes.resize(pos_ + n);
  std::memcpy(bytes.data() + pos_, data, n);
  pos_ += n;
  return static_cast<uint32_t>(n);
}

// Accepts any position and leaves the size alone until something is written there.
bool CMemoryFile::Seek(uint32_t position) {
  pos_ = position;
  return true;
}

}  // namespace trova_test::wtr
