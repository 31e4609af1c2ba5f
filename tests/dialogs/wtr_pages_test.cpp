/*
 * Checks the texts that the track and route tables and the track page show for small hand-made
 * maps. A test adds points or a polyline, may hang a heap-made record on the object's extra, calls
 * a builder such as BuildTrackPointRows or LoadTrackPage, and compares the resulting strings as
 * UTF-8. Expected figures depend on two pieces of global state: UnitSettings, which SetUp fixes,
 * and UtcToLocalTimeHook, which the tests of clock times set before they format anything. Besides
 * the cells, the tables carry a used flag per column, and the tests check that it follows the data
 * present.
 */
#include "dialogs/wtr_pages.h"

#include "dialogs/local_time_text.h"
#include "geodesy/units.h"
#include "model/wtr_records.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// 2021-03-01 00:00:00 UTC.
constexpr double kMarch = 44256.0;
// Times here are OLE dates, counted in days, so one second is 1/86400 and adding 10 * kSecond
// moves a time by ten seconds.
constexpr double kSecond = 1.0 / 86400.0;

// Coordinates are x = longitude and y = latitude in degrees, so {0, 0.01f} lies due north of {0,
// 0}.
class WtrPagesTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // The expected strings rest on these settings: distances come out in m and km, courses as "0°
    // true" and altitudes in m. Changing one means rewriting the expectations.
    UnitSettings.distance_unit = 0;
    UnitSettings.azimuth_format = 0;
    UnitSettings.elevation_unit = 1;
    UnitSettings.position_format = 0;
  }
  static map_object_t *Track(std::initializer_list<point_t> points) {
    map_object_t *t = Add(kKindPolyline, 0, {Element(points)});
    t->flags = kObjTrack;
    return t;
  }
  static track_info_t &RecordOf(map_object_t *track, size_t points) {
    // The record is allocated here and its raw pointer is stored in the extra; no test deletes it.
    // The returned reference lets a test go on changing the record between two builds.
    auto *record = new track_info_t;
    // One entry per track point, matched by index, so the count passed in has to equal the number
    // of points given to Track.
    record->points.resize(points);
    GetObjectExtra(&track->extra).wtr = record;
    return *record;
  }
  static std::vector<std::string> Column(const text_table_t &table, int column) {
    std::vector<std::string> out;
    for (const auto &row : table.rows) out.push_back(Utf8(row[static_cast<size_t>(column)]));
    return out;
  }
};

// Builds the expected text with the same two formatters for date and time, joined by one space, so
// the tests do not depend on how the user's settings order or separate the fields.
std::string LocalText(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s, bool long_date) {
  char16_t date[64], time[64];
  FormatUserDate(calendar_time_t{y, mo, d, h, mi, s}, long_date, date, 64);
  FormatUserTime(calendar_time_t{y, mo, d, h, mi, s}, time, 64);
  return ToUtf8(date) + " " + ToUtf8(time);
}

// Stands in for the time zone conversion with no shift at all; returning true reports that the
// conversion worked.
bool Utc(const calendar_time_t &utc, calendar_time_t &local) {
  local = utc;
  return true;
}

// The rule of the date: an hour in winter, two from April to September.
bool CentralEurope(const calendar_time_t &utc, calendar_time_t &local) {
  local = utc;
  // 10:00 becomes 11:00 in January and 12:00 in July. The hour is not carried past 23, so a test
  // using this rule needs a time early enough in the day.
  local.hour += utc.month >= 4 && utc.month <= 9 ? 2 : 1;
  return true;
}

TEST_F(WtrPagesTest, LegsTakeTheFirstPointsFactorAndCourses) {
  map_object_t *t = Track({{0, 0}, {0, 0.01f}, {0.01f, 0.01f}});
  text_table_t table;
  BuildTrackPointRows(*t, table);
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(Column(table, kTrackPointNumber), (std::vector<std::string>{"1", "2", "3"}));
  // A row describes the leg that starts at its point, so three points give two legs and the last
  // row stays blank.
  EXPECT_EQ(Column(table, kTrackPointLeg), (std::vector<std::string>{"1.11 km", "1.11 km", ""}));
  EXPECT_EQ(Column(table, kTrackPointCourse), (std::vector<std::string>{"0° true", "90° true", ""}));
  // No record: only the columns of the geometry are used.
  std::vector<bool> used(kTrackPointColumns, false);
  used[kTrackPointNumber] = used[kTrackPointLeg] = used[kTrackPointCourse] = used[kTrackPointPosition] = true;
  EXPECT_EQ(table.used, used);

  // Due east at latitude 60: half the step at the equator.
  map_object_t *north = Track({{0, 60}, {0.02f, 60}});
  // The same table is filled again. Row 0 held a course of 0° before and must now show 90°, so the
  // builder has to replace old rows, not append to them.
  BuildTrackPointRows(*north, table);
  // 0.02° of longitude times cos 60° = 0.5 is as long as 0.01° at the equator, hence 1.11 km
  // again.
  EXPECT_EQ(Column(table, kTrackPointLeg)[0], "1.11 km");
  EXPECT_EQ(Column(table, kTrackPointCourse)[0], "90° true");
}

TEST_F(WtrPagesTest, LegTimesShowHundredthsOnlyWhenTheTimeHasThem) {
  UtcToLocalTimeHook = Utc;
  map_object_t *t = Track({{0, 0}, {0, 0.001f}, {0, 0.002f}});
  track_info_t &r = RecordOf(t, 3);
  for (size_t i = 0; i < 3; ++i) {
    r.points[i].time = kMarch + static_cast<double>(i) * 10 * kSecond;
    r.points[i].flags = kTptTime;
  }
  // Just the first point is marked as having a fraction. The leg from it shows "0:00:10.00", while
  // the next leg, between two unmarked points, shows "0:00:10".
  r.points[0].flags |= kTptTimeFraction;
  text_table_t table;
  BuildTrackPointRows(*t, table);
  EXPECT_EQ(Column(table, kTrackPointLegTime), (std::vector<std::string>{"0:00:10.00", "0:00:10", ""}));
  EXPECT_EQ(Column(table, kTrackPointTime)[1], LocalText(2021, 3, 1, 0, 0, 10, false));
  // A leg time gives the speed: 111 m in 10 s.
  EXPECT_EQ(Column(table, kTrackPointSpeed)[0], "40 km/h");
  EXPECT_TRUE(table.used[kTrackPointTime]);
  EXPECT_FALSE(table.used[kTrackPointAltitude]);
}

TEST_F(WtrPagesTest, HundredthsCarryIntoTheSeconds) {
  UtcToLocalTimeHook = Utc;
  map_object_t *t = Track({{0, 0}, {0, 0.001f}});
  track_info_t &r = RecordOf(t, 2);
  // 59.996 s rounds to 60.00 at two decimals, so the carry must reach the minute: 0:01:00.00, not
  // 0:00:60.00. Both the clock time and the leg time below go through this case.
  r.points[0].time = kMarch + 59.996 * kSecond;
  r.points[0].flags = kTptTime | kTptTimeFraction;
  r.points[1].time = r.points[0].time + 59.996 * kSecond;
  r.points[1].flags = kTptTime;
  text_table_t table;
  BuildTrackPointRows(*t, table);
  EXPECT_EQ(Column(table, kTrackPointTime)[0], LocalText(2021, 3, 1, 0, 1, 0, false) + ".00");
  EXPECT_EQ(Column(table, kTrackPointLegTime)[0], "0:01:0.00");
  // The last hundredth of a day is the next day.
  EXPECT_EQ(Utf8(LocalDateTimeText(kMarch - 0.004 * kSecond, false, true)), LocalText(2021, 3, 1, 0, 0, 0, false) + ".00");
  EXPECT_EQ(Utf8(DurationText(7261.0, false)), "2:01:01");
}

TEST_F(WtrPagesTest, LocalTimesFollowTheRuleOfTheirDate) {
  UtcToLocalTimeHook = CentralEurope;
  // 2021-01-15 and 2021-07-15, 10:00 UTC.
  EXPECT_EQ(Utf8(LocalDateTimeText(44211.0 + 10.0 / 24, true, false)), LocalText(2021, 1, 15, 11, 0, 0, true));
  EXPECT_EQ(Utf8(LocalDateTimeText(44392.0 + 10.0 / 24, true, false)), LocalText(2021, 7, 15, 12, 0, 0, true));
  calendar_time_t utc;
  // In a negative OLE date the whole part counts days back and the fraction still runs forward: -1
  // is 1899-12-29 and .25 is 06:00.
  ASSERT_TRUE(OleDateToCalendar(-1.25, utc, nullptr));
  EXPECT_EQ(std::vector<int>({utc.year, utc.month, utc.day, utc.hour}), std::vector<int>({1899, 12, 29, 6}));
  EXPECT_FALSE(OleDateToCalendar(1e300, utc, nullptr));
  // A date out of range leaves both halves empty, and what remains is the space between them.
  EXPECT_EQ(Utf8(LocalDateTimeText(1e300, false, false)), " ");
}

TEST_F(WtrPagesTest, TrackPageFigures) {
  map_object_t *t = Track({{0, 0}, {0, 0.01f}, {0.01f, 0.01f}});
  // The label holds a printf-like sequence and must come out unchanged, so it may be passed as
  // text but not as a format.
  t->label = MapBytes("Runde %n");
  track_info_t &r = RecordOf(t, 3);
  r.points[0] = {kMarch, 0, 0, 0, kTptTime};
  // The middle point has no time. The span runs from the first to the last point: 200 s is
  // 00:03:20, and 2.22 km in 200 s is 40 km/h.
  r.points[2] = {kMarch + 200 * kSecond, 0, 0, 0, kTptTime};
  r.link = u"";
  track_page_t page;
  LoadTrackPage(*t, page);
  EXPECT_EQ(Utf8(page.label), "Runde %n");
  EXPECT_EQ(Utf8(page.points), "3");
  EXPECT_EQ(Utf8(page.elapsed), "00:03:20");
  EXPECT_EQ(Utf8(page.length), "2.22 km");
  EXPECT_EQ(Utf8(page.speed), "40 km/h");
  EXPECT_FALSE(page.area.empty());

  // No time span: the mean of the points' own speeds.
  r.points[2].time = kMarch;
  r.points[0].speed = 10;
  r.points[0].flags |= kTptSpeed;
  r.points[1].speed = 20;
  r.points[1].flags |= kTptSpeed;
  LoadTrackPage(*t, page);
  EXPECT_TRUE(page.elapsed.empty());
  EXPECT_EQ(Utf8(page.speed), "15 km/h");
}

TEST_F(WtrPagesTest, RouteRowsSumTheLegsAndDropAnEmptyAltitudeColumn) {
  map_object_t *a = AddPointOf(0, 0, 0), *b = AddPointOf(0, 0, 0.01f);
  a->flags = b->flags = kObjWaypoint;
  a->label = MapBytes("Start %s%n%x");
  map_object_t *route = Add(kKindPolyline, 0, {Element({{0, 0}, {0, 0.01f}, {0, 0.02f}})});
  route->flags = kObjRoute;
  auto *record = new route_info_t;
  // Two waypoints for three route points: the third point has no entry, so its name is blank and
  // RoutePointWaypoint returns null for index 2.
  record->waypoints.resize(2);
  record->waypoints[0] = a;
  record->waypoints[1] = b;
  GetObjectExtra(&route->extra).wtr = record;
  text_table_t table;
  BuildRoutePointRows(*route, table);
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(Column(table, kRoutePointWaypoint), (std::vector<std::string>{"Start %s%n%x", "", ""}));
  const std::vector<std::string> distance = Column(table, kRoutePointDistance);
  // Distances are running totals from the start, so row 0 is zero and the last row holds the whole
  // route.
  EXPECT_EQ(distance[0], "0.0 m");
  EXPECT_EQ(distance[2], "2.21 km");
  EXPECT_EQ(Column(table, kRoutePointCourse)[0], "0° true");
  EXPECT_FALSE(table.used[kRoutePointAltitude]);
  EXPECT_EQ(RoutePointWaypoint(*route, 0), a);
  EXPECT_EQ(RoutePointWaypoint(*route, 2), nullptr);

  // One waypoint with a flagged altitude is enough to bring the column into use. Until now neither
  // waypoint had a record, so the column was off.
  auto *w = new waypoint_info_t;
  w->flags = kWptAltitude;
  w->altitude = 100;
  GetObjectExtra(&b->extra).wtr = w;
  BuildRoutePointRows(*route, table);
  EXPECT_TRUE(table.used[kRoutePointAltitude]);
  EXPECT_EQ(Column(table, kRoutePointAltitude)[1], "100 m");
}

}  // namespace
