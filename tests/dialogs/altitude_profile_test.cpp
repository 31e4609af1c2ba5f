/*
 * Checks the altitude profile of tracks and routes, from the stored points to the pixels of the
 * graph. BuildAltitudeProfile gathers an object's altitudes and running distances into a profile;
 * LayOutAltitudeProfile turns these, with the profile's zoom and centre, into plotted points and
 * axis ticks; the slider and scroll functions work on that same zoom and centre. A recorded track
 * is compared with its GPX copy, and small maps built by hand supply the edge cases. Tick texts
 * depend on the global UnitSettings, so a test that changes them has to put them back.
 */
#include "dialogs/altitude_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "formats/wtr/gpx_expect.h"
#include "formats/wtr/ms_test_support.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "support/test_paths.h"

namespace {

using trova_test::Latin1;

// With 30 pixels of margin in each direction this size leaves a plot of 190 by 150 pixels.
constexpr int32_t kW = 220;
constexpr int32_t kH = 180;

// The user's units for one test; metres and kilometres again afterwards.
class Units {
 public:
  Units(int32_t elevation, int32_t distance) {
    UnitSettings.elevation_unit = elevation;
    UnitSettings.distance_unit = distance;
  }
  // Runs even when an ASSERT leaves the test early. It sets fixed values and not the earlier ones,
  // so two of these objects must not be nested.
  ~Units() {
    UnitSettings.elevation_unit = 1;
    UnitSettings.distance_unit = 0;
  }
};

std::vector<double> Values(const profile_axis_t &axis) {
  std::vector<double> out;
  for (const profile_tick_t &t : axis.ticks) out.push_back(t.value);
  return out;
}

std::vector<std::u16string> Texts(const profile_axis_t &axis) {
  std::vector<std::u16string> out;
  for (const profile_tick_t &t : axis.ticks) out.push_back(t.text);
  return out;
}

// Half a step of tolerance keeps the last value in spite of rounding in the repeated addition.
// Range(125, 225, 25) gives 125, 150, 175, 200 and 225.
std::vector<double> Range(double first, double last, double step) {
  std::vector<double> out;
  for (double v = first; v <= last + step / 2; v += step) out.push_back(v);
  return out;
}

// Gives the first polyline with this label, or null. The pointer refers into the map and is good
// just as long as the map is.
const map_object_t *Named(const map_data_t &map, const std::string &name) {
  for (const map_object_t &o : map.lists[kKindPolyline].objects)
    if (Latin1(o.label) == name) return &o;
  return nullptr;
}

class SampleTrack : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can use track without
  // checking it again.
  void SetUp() override {
    ASSERT_EQ(trova_test::wtr::LoadShared("gdb/sample.gdb", ms_format_t::kGdb, &map), 0);
    track = Named(map, "ACTIVE LOG 007");
    ASSERT_NE(track, nullptr);
    BuildAltitudeProfile(*track, profile);
  }
  map_data_t map;
  const map_object_t *track = nullptr;
  altitude_profile_t profile;
};

TEST_F(SampleTrack, ProfileHoldsTheTracksAltitudesAndLength) {
  EXPECT_TRUE(HasAltitudeProfile(*track));
  int altitudes = 0;
  // The entries are 0 or 1, one for each point, so their sum is the number of points with an
  // altitude.
  for (uint8_t a : profile.has_altitude) altitudes += a;
  EXPECT_EQ(altitudes, 664);
  EXPECT_NEAR(profile.min_altitude, 106.844, 0.001);
  EXPECT_NEAR(profile.max_altitude, 238.544, 0.001);
  // The length is in degrees of latitude, not kilometres: 0.5997 times 111.111 is about 66.6 km,
  // which is why the distance axis below ends at 60 km.
  EXPECT_NEAR(profile.length, 0.5997, 0.00005);
}

TEST_F(SampleTrack, UnzoomedAxesInEachUnit) {
  struct row_t {
    int32_t elevation, distance;
    double altitude_step, altitude_first, altitude_last;
    const char16_t *altitude_text;
    double distance_step, distance_last;
    const char16_t *distance_text;
  };
  // Ticks are the multiples of the step inside the range. The altitudes run from 106.8 to 238.5 m,
  // so a step of 25 gives 125 to 225. In feet they run from about 350.5 to 782.6, so a step of 50
  // gives 400 to 750. The length is about 41.4 miles, so steps of 5 end at 40.
  const row_t rows[] = {
      {1, 0, 25, 125, 225, u"125 m", 10, 60, u"60 km"},
      // The range in feet and the length in statute miles.
      {0, 0, 50, 400, 750, u"400 ft", 10, 60, u"60 km"},
      {1, 2, 25, 125, 225, u"225 m", 5, 40, u"40 mi"},
  };
  for (const row_t &r : rows) {
    // Has to be set before the layout, which chooses steps and texts by the current units, and
    // lasts until the end of this turn.
    Units units(r.elevation, r.distance);
    const profile_graph_t graph = LayOutAltitudeProfile(profile, kW, kH);
    const std::string where = "units " + std::to_string(r.elevation) + "/" + std::to_string(r.distance);
    ASSERT_TRUE(graph.drawn) << where;
    EXPECT_DOUBLE_EQ(graph.altitude.step, r.altitude_step) << where;
    EXPECT_EQ(Values(graph.altitude), Range(r.altitude_first, r.altitude_last, r.altitude_step)) << where;
    EXPECT_DOUBLE_EQ(graph.distance.step, r.distance_step) << where;
    EXPECT_EQ(Values(graph.distance), Range(0, r.distance_last, r.distance_step)) << where;
    const auto altitude_texts = Texts(graph.altitude), distance_texts = Texts(graph.distance);
    EXPECT_TRUE(std::find(altitude_texts.begin(), altitude_texts.end(), r.altitude_text) != altitude_texts.end())
        << where;
    EXPECT_EQ(distance_texts.back(), r.distance_text) << where;
    // Distance 0 at the plot's left edge, the lowest altitude tick above its bottom.
    EXPECT_EQ(graph.distance.ticks.front().at, kPlotLeft) << where;
    EXPECT_LT(graph.altitude.ticks.front().at, kH - kPlotBottom) << where;
  }
}

// The points as the test computes them from the same track written to GPX by another program.
TEST_F(SampleTrack, PlottedPointsMatchTheGpxTwin) {
  const trova_test::gpx_t gpx = trova_test::ReadGpx(trova_test::SharedData("gdb/sample.gpx"));
  ASSERT_GE(gpx.tracks.size(), 7u);
  const trova_test::gpx_path_t &twin = gpx.tracks[6];
  ASSERT_EQ(twin.name, "ACTIVE LOG 007");
  // Points without an altitude count here too, so the same index means the same point in both
  // tracks.
  ASSERT_EQ(twin.points.size(), profile.has_altitude.size());

  // Differences in longitude are shortened by the cosine of the first point's latitude, one factor
  // for the whole track. The distances therefore come out in degrees of latitude.
  const double k = std::cos(twin.points[0].lat * std::numbers::pi / 180.0);
  double distance = 0, lowest = 1e9, highest = -1e9;
  std::vector<double> along;
  for (size_t i = 0; i < twin.points.size(); ++i) {
    // Every point adds to the distance, including those without an altitude; the first has no
    // predecessor and stands at 0.
    if (i) distance += std::hypot((twin.points[i].lon - twin.points[i - 1].lon) * k, twin.points[i].lat - twin.points[i - 1].lat);
    along.push_back(distance);
    if (twin.points[i].has_ele) {
      lowest = std::min(lowest, twin.points[i].ele);
      highest = std::max(highest, twin.points[i].ele);
    }
  }
  std::vector<screen_point_t> expected;
  const double W = kW - 30, H = kH - 30;
  for (size_t i = 0; i < twin.points.size(); ++i) {
    // Points without an altitude are not plotted, but the way to them is already part of the
    // distances.
    if (!twin.points[i].has_ele) continue;
    // Adding 0.5 before floor rounds to the nearest pixel. Screen rows grow downwards, so the
    // height is subtracted: the lowest altitude lands on 180 - 0 - 20 = 160, the highest on 180 -
    // 150 - 20 = 10.
    expected.push_back({static_cast<int32_t>(std::floor(along[i] / distance * W + 0.5)) + 20,
                        kH - static_cast<int32_t>(std::floor((twin.points[i].ele - lowest) / (highest - lowest) * H + 0.5)) - 20});
  }
  const profile_graph_t graph = LayOutAltitudeProfile(profile, kW, kH);
  ASSERT_EQ(graph.points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // One pixel of difference is allowed, since the two files store the values separately and a
    // small deviation can tip the rounding.
    EXPECT_LE(std::abs(graph.points[i].x - expected[i].x), 1) << "point " << i;
    EXPECT_LE(std::abs(graph.points[i].y - expected[i].y), 1) << "point " << i;
  }
  EXPECT_EQ(graph.points.front().x, kPlotLeft);
  EXPECT_EQ(graph.points.back().x, kW - kPlotRight);
}

TEST_F(SampleTrack, ZoomedInTheWalkStopsPastTheRightEdge) {
  profile.zoom_x = ProfileZoomForSlider(kProfileSliderMax);
  profile.centre_x = 0.25f;
  const profile_graph_t graph = LayOutAltitudeProfile(profile, kW, kH);
  ASSERT_FALSE(graph.points.empty());
  // The line has to reach the edge, so the first point beyond it is still included and is the last
  // one. The loop below checks that no earlier point lies past the edge.
  EXPECT_GT(graph.points.back().x, kW);
  for (size_t i = 0; i + 1 < graph.points.size(); ++i) EXPECT_LE(graph.points[i].x, kW);
}

// A single altitude makes no profile; at least two points with one are needed.
TEST(AltitudeProfile, TrackWithOneAltitudeHasNone) {
  map_data_t map;
  ASSERT_EQ(trova_test::wtr::LoadShared("gdb/sample.gdb", ms_format_t::kGdb, &map), 0);
  const map_object_t *track = Named(map, "ACTIVE LOG 003");
  ASSERT_NE(track, nullptr);
  EXPECT_FALSE(HasAltitudeProfile(*track));
}

// The steps of the examples, and the text each tick then has, on both axes: a straight run
// north over `span` kilometres climbing `span` metres.
TEST(AltitudeProfile, AxisStepsAndTickTexts) {
  struct row_t {
    double span;
    double step;
    const char16_t *first, *last;  // in metres; kilometres alike
    size_t ticks;
  };
  // Both ends count: 0 to 400 in steps of 50 makes 9 ticks, and 66.6 in steps of 10 ends at 60 and
  // makes 7. The decimals follow the step: none for 50, one for 2.5, two for 0.05.
  const row_t rows[] = {
      {12.0, 2.5, u"0.0", u"10.0", 5},  // a step of 2.5 is not above 2.5: one decimal
      {400.0, 50.0, u"0", u"400", 9},
      {0.3, 0.05, u"0.00", u"0.30", 7},  // floor(-2 / 3) is -1
      {66.6, 10.0, u"0", u"60", 7},
      {0.009, 0.0, nullptr, nullptr, 0},  // below a hundredth: no steps
  };
  for (const row_t &r : rows) {
    EXPECT_NEAR(ProfileAxisStep(r.span), r.step, 1e-12) << r.span;
    // Two points are enough to give both axes the same span. Since distances are held in degrees,
    // the kilometres are divided by 111.111: 400 km become 3.6.
    altitude_profile_t p;
    p.has_altitude = {1, 1};
    p.min_altitude = 0.0f;
    p.max_altitude = static_cast<float>(r.span);
    p.altitude = {p.min_altitude, p.max_altitude};
    // Not short of the span by the float's rounding.
    p.length = std::nextafter(static_cast<float>(r.span / 111.111), 1000.0f);
    p.distance = {0.0, p.length};
    const profile_graph_t graph = LayOutAltitudeProfile(p, kW, kH);
    for (const auto &[axis, unit] : {std::pair{&graph.altitude, u" m"}, std::pair{&graph.distance, u" km"}}) {
      ASSERT_EQ(axis->ticks.size(), r.ticks) << r.span << (axis == &graph.altitude ? " m" : " km");
      // A span without steps has no first or last tick, and the expected texts of that row are
      // null.
      if (!r.ticks) continue;
      EXPECT_EQ(axis->ticks.front().text, r.first + std::u16string(unit)) << r.span;
      EXPECT_EQ(axis->ticks.back().text, r.last + std::u16string(unit)) << r.span;
    }
    if (r.ticks) {
      // Both ranges start at 0, so the first tick of either axis stands exactly at the corner of
      // the plot.
      EXPECT_EQ(graph.altitude.ticks.front().at, kH - kPlotBottom) << r.span;
      EXPECT_EQ(graph.distance.ticks.front().at, kPlotLeft) << r.span;
    }
  }
  // Spans that are zero, negative or not finite give the step 0, which stands for no ticks, as in
  // the last row above.
  for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) EXPECT_EQ(ProfileAxisStep(bad), 0.0) << bad;
}

TEST(AltitudeProfile, SlidersZoomAndScrollBars) {
  EXPECT_FLOAT_EQ(ProfileZoomForSlider(0), 1.0f);
  EXPECT_FLOAT_EQ(ProfileZoomForSlider(kProfileSliderMax), 1024.0f);
  // "+" at the top and "-" at the bottom keep the slider where it is.
  EXPECT_EQ(ProfileSliderStep(kProfileSliderMax, 1), kProfileSliderMax);
  // The slider's own limits hold at both ends, so neither button can carry it out of its range.
  EXPECT_EQ(ProfileSliderStep(0, -1), 0);
  EXPECT_EQ(ProfileSliderStep(1, 1), 2);
  altitude_profile_t p;
  profile_scroll_t h = ProfileHorizontalScroll(p);
  // The scroll range is 65000 units and the page is the visible share of it. Unzoomed the page
  // fills the range, which leaves 0 as the one possible position.
  EXPECT_EQ(h.page, 65000);
  EXPECT_EQ(h.position, 0);
  // Unzoomed the whole graph is shown: no step moves it.
  EXPECT_EQ(ProfileScrollTarget(profile_scroll_code::kLineForward, h, 0), 0);
  EXPECT_EQ(ProfileScrollTarget(profile_scroll_code::kEnd, h, 0), 0);

  // Two slider steps zoom by the square root of 2 and four steps by 2. The pages are therefore
  // 65000 / 1.41421 = 45962 and 65000 / 2 = 32500.
  p.zoom_x = ProfileZoomForSlider(2);
  p.zoom_y = ProfileZoomForSlider(4);
  h = ProfileHorizontalScroll(p);
  EXPECT_EQ(h.page, 45962);
  EXPECT_EQ(h.position, 9519);  // round(32500 - 32500 / sqrt 2)
  const profile_scroll_t v = ProfileVerticalScroll(p);
  EXPECT_EQ(v.page, 32500);
  EXPECT_EQ(v.position, 16250);

  struct row_t {
    profile_scroll_code code;
    int32_t track, expected;
  };
  // A line is a tenth of the page, 45962 / 10 = 4596. Results are kept between 0 and 65000 - 45962
  // = 19038: a page forward would reach 55481, and a page back would fall below 0.
  const row_t rows[] = {
      {profile_scroll_code::kLineForward, 0, 9519 + 4596},
      {profile_scroll_code::kLineBack, 0, 9519 - 4596},
      {profile_scroll_code::kPageForward, 0, 65000 - 45962},  // past the end: the last position
      {profile_scroll_code::kPageBack, 0, 0},
      {profile_scroll_code::kTrack, 12345, 12345},
      {profile_scroll_code::kStart, 0, 0},
      {profile_scroll_code::kEnd, 0, 65000 - 45962},
  };
  for (const row_t &r : rows) EXPECT_EQ(ProfileScrollTarget(r.code, h, r.track), r.expected) << int(r.code);

  // Zoomed out again from near the right end, the whole graph is shown.
  altitude_profile_t q;
  // The page is 65000 / 4 = 16250. The position is the centre less half a page, 0.8 * 65000 - 8125
  // = 43875, which is below the last position of 48750, so the centre stays as it is.
  q.zoom_x = 4.0f;
  q.centre_x = 0.8f;
  EXPECT_EQ(FitProfileScroll(q, true).position, 43875);
  EXPECT_FLOAT_EQ(q.centre_x, 0.8f);
  q.zoom_x = 1.0f;
  // With the full range visible 0 is the one valid position. The fit writes that back into the
  // profile, which moves the centre from 0.8 to the middle.
  EXPECT_EQ(FitProfileScroll(q, true).position, 0);
  EXPECT_FLOAT_EQ(q.centre_x, 0.5f);

  // Position 0 puts the left edge at the start, so the centre lies half a page in, at about 0.354.
  ScrollProfile(p, true, 0, h.page);
  EXPECT_NEAR(p.centre_x, 45962 / 2.0 / 65000, 1e-6);
  // The vertical bar counts from the top while centre_y counts from the bottom. Position 0 shows
  // the upper half, whose centre is 1 - 16250 / 65000 = 0.75.
  ScrollProfile(p, false, 0, v.page);
  EXPECT_NEAR(p.centre_y, 0.75, 1e-6);
}

// ---- Small fixtures ------------------------------------------------------------------------

map_object_t *Track(map_data_t &map, std::vector<point_t> points, std::vector<std::pair<bool, float>> altitudes) {
  map_object_t *o = AddNewObject(map, kKindPolyline);
  o->kind = kKindPolyline;
  o->flags = kObjTrack;
  object_element_t e;
  e.points = points;
  AddObjectElement(o->elements, e);
  auto *info = new track_info_t;
  info->points.resize(altitudes.size());
  for (size_t i = 0; i < altitudes.size(); ++i) {
    info->points.data()[i] = track_point_t{0.0, altitudes[i].second, 0.0f, 0.0f, 0};
    // The value is stored in any case; just the flag says whether the point has an altitude.
    if (altitudes[i].first) info->points.data()[i].flags = kTptAltitude;
  }
  GetObjectExtra(&o->extra).wtr = info;
  return o;
}

// Makes a waypoint that has a record in either case, so a record without an altitude can be told
// apart from a point with no record.
map_object_t *Waypoint(map_data_t &map, bool with_altitude, float altitude) {
  map_object_t *o = AddNewObject(map, kKindPoint);
  o->flags = kObjWaypoint;
  auto *info = new waypoint_info_t;
  info->altitude = altitude;
  if (with_altitude) info->flags = kWptAltitude;
  GetObjectExtra(&o->extra).wtr = info;
  return o;
}

TEST(AltitudeProfile, OnlyPointsOfTheFirstElementCount) {
  map_data_t map;
  // Two altitudes, but the second belongs to no point of the line.
  const map_object_t *short_track = Track(map, {{10, 50}}, {{true, 100}, {true, 120}, {true, 130}});
  EXPECT_FALSE(HasAltitudeProfile(*short_track));
  altitude_profile_t p;
  BuildAltitudeProfile(*short_track, p);
  // One entry for each point of the line: the two surplus altitudes are dropped, and the maximum
  // stays at 100 instead of 130.
  EXPECT_EQ(p.has_altitude.size(), 1u);
  EXPECT_EQ(p.max_altitude, 100.0f);

  // A record with fewer entries than points, and one with a broken value.
  const map_object_t *long_track = Track(map, {{10, 50}, {10.01f, 50}, {10.02f, 50}}, {{true, 5}, {true, INFINITY}});
  // Of three points the first has 5, the second an infinite value and the third no entry, which
  // leaves one usable altitude. In the track below a gap in the middle does no harm, as 5 and 7
  // remain.
  EXPECT_FALSE(HasAltitudeProfile(*long_track));
  const map_object_t *track = Track(map, {{10, 50}, {10.01f, 50}, {10.02f, 50}}, {{true, 5}, {false, 0}, {true, 7}});
  EXPECT_TRUE(HasAltitudeProfile(*track));

  // A route takes its waypoints' altitudes; missing waypoints and records are skipped.
  map_object_t *route = AddNewObject(map, kKindPolyline);
  route->kind = kKindPolyline;
  route->flags = kObjRoute;
  object_element_t e;
  e.points = {{10, 50}, {10.1f, 50}, {10.2f, 50}, {10.3f, 50}};
  AddObjectElement(route->elements, e);
  auto *info = new route_info_t;
  map_object_t *bare = AddNewObject(map, kKindPoint);
  info->waypoints.resize(4);
  // The four cases side by side: a waypoint with an altitude, no waypoint, a waypoint without a
  // record, and a record without an altitude. Just one altitude results, so the route has no
  // profile yet.
  info->waypoints.data()[0] = Waypoint(map, true, 300);
  info->waypoints.data()[1] = nullptr;
  info->waypoints.data()[2] = bare;
  info->waypoints.data()[3] = Waypoint(map, false, 0);
  GetObjectExtra(&route->extra).wtr = info;
  EXPECT_FALSE(HasAltitudeProfile(*route));
  info->waypoints.data()[3] = Waypoint(map, true, 250);
  EXPECT_TRUE(HasAltitudeProfile(*route));
  altitude_profile_t rp;
  BuildAltitudeProfile(*route, rp);
  // The gaps keep their places, so the entries still match the route's points. The lowest altitude
  // comes from the last waypoint and the highest from the first.
  EXPECT_EQ(rp.has_altitude, (std::vector<uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(rp.min_altitude, 250.0f);
  EXPECT_EQ(rp.max_altitude, 300.0f);
  // Looking for an altitude must not create a record on a waypoint that has none.
  EXPECT_EQ(bare->extra, nullptr);
}

TEST(AltitudeProfile, LevelProfileIsALineAtMidHeight) {
  map_data_t map;
  const map_object_t *track = Track(map, {{10, 50}, {10.05f, 50}, {10.1f, 50}}, {{true, 150}, {true, 150}, {true, 150}});
  altitude_profile_t p;
  BuildAltitudeProfile(*track, p);
  // The zoom is set to show that it does not shift a level line away from the middle.
  p.zoom_y = ProfileZoomForSlider(8);
  const profile_graph_t graph = LayOutAltitudeProfile(p, kW, kH);
  ASSERT_TRUE(graph.drawn);
  // Highest and lowest altitude are equal, so there is no range to scale by. Half of the 150
  // pixels is used instead: 180 - 75 - 20 = 85.
  const int32_t middle = kH - 75 - kPlotBottom;
  ASSERT_EQ(graph.points.size(), 3u);
  for (const screen_point_t &pt : graph.points) EXPECT_EQ(pt.y, middle);
  EXPECT_EQ(graph.points.back().x, kW - kPlotRight);
  // With no range there are no steps either; one tick on the line itself gives the altitude.
  ASSERT_EQ(graph.altitude.ticks.size(), 1u);
  EXPECT_EQ(graph.altitude.ticks[0].at, middle);
  EXPECT_EQ(graph.altitude.ticks[0].text, u"150.0 m");
}

TEST(AltitudeProfile, ProfileOfNoLengthStandsAtTheLeftEdge) {
  map_data_t map;
  // Both points are at the same place, so the distances cannot be divided by the length. The
  // altitudes still differ and use the full height of the plot.
  const map_object_t *track = Track(map, {{10, 50}, {10, 50}}, {{true, 100}, {true, 140}});
  altitude_profile_t p;
  BuildAltitudeProfile(*track, p);
  EXPECT_EQ(p.length, 0.0f);
  // Even with a zoom the points have to stay at the left edge and not be moved out of view.
  p.zoom_x = ProfileZoomForSlider(20);
  const profile_graph_t graph = LayOutAltitudeProfile(p, kW, kH);
  ASSERT_EQ(graph.points.size(), 2u);
  EXPECT_EQ(graph.points[0].x, kPlotLeft);
  EXPECT_EQ(graph.points[1].x, kPlotLeft);
  EXPECT_EQ(graph.points[0].y, kH - kPlotBottom);
  EXPECT_EQ(graph.points[1].y, kPlotTop);
  ASSERT_EQ(graph.distance.ticks.size(), 1u);
  EXPECT_EQ(graph.distance.ticks[0].at, kPlotLeft);
  EXPECT_EQ(graph.distance.ticks[0].text, u"0 km");
}

TEST(AltitudeProfile, WithoutAltitudesOnlyThePlotAreaIsDrawn) {
  map_data_t map;
  const map_object_t *track = Track(map, {{10, 50}, {10.1f, 50}}, {{false, 0}, {false, 0}});
  altitude_profile_t p;
  BuildAltitudeProfile(*track, p);
  const profile_graph_t graph = LayOutAltitudeProfile(p, kW, kH);
  EXPECT_FALSE(graph.drawn);
  EXPECT_TRUE(graph.points.empty());
  EXPECT_TRUE(graph.altitude.ticks.empty());
  // The line has a length, but without altitudes the distance axis gets no ticks either.
  EXPECT_TRUE(graph.distance.ticks.empty());
  // Nor is there anything to build from an object without elements.
  map_object_t *empty = AddNewObject(map, kKindPolyline);
  // This object has neither elements nor a track record. Asking for its profile and laying out the
  // result must both cope with that.
  empty->flags = kObjTrack;
  EXPECT_FALSE(HasAltitudeProfile(*empty));
  altitude_profile_t none;
  BuildAltitudeProfile(*empty, none);
  EXPECT_FALSE(LayOutAltitudeProfile(none, kW, kH).drawn);
}

}  // namespace
