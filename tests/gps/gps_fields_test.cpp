// The GPS text fields, the trip odometer, the turn to the course and keeping the cursor in view.
#include "gps/gps_fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "support/service_fakes.h"
#include "view/view_fixture.h"

namespace {

constexpr double kDay = 45000.0;

gps_fix_t Fix(uint32_t flags) {
  gps_fix_t f{};
  f.flags = flags;
  return f;
}

// A fix `seconds` into the trip at `speed` km/h on `course`.
gps_fix_t Moving(double seconds, float speed, float course = 90.0f) {
  gps_fix_t f = Fix(kFixTime | kFixSpeed | kFixCourse);
  f.time = kDay + seconds / 86400.0;
  f.speed = speed;
  f.course = course;
  return f;
}

std::string Text(const char16_t *text) { return ToUtf8(text); }

std::string Distance(float metres) {
  char16_t text[kUnitTextSize], unit[kUnitTextSize];
  FormatDistance(text, unit, metres);
  return Text(text) + " " + Text(unit);
}

gps_text_fields_t Fields() {
  gps_text_fields_t f;
  GetGpsTextFields(f);
  return f;
}

std::string Odometer() {
  const gps_text_fields_t f = Fields();
  return Text(f.odometer) + " " + Text(f.odometer_unit);
}

class GpsFieldsTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ResetGpsTextFields();
    UnitSettings.elevation_unit = 1;
  }
  void TearDown() override {
    ResetGpsTextFields();
    UnitSettings.elevation_unit = 1;
    ViewTest::TearDown();
  }
};

TEST_F(GpsFieldsTest, FixTypeAndSatellitesShowTheirPlaceholdersWithoutTheirBits) {
  const struct {
    uint32_t flags;
    int32_t type;
    int32_t satellites;
    const char *fix_text;
    const char *satellites_text;
  } rows[] = {
      {kFixType | kFixSatellites, 3, 7, "3D", "7"},
      {0, 3, 7, "--", "--"},
      {kFixType, 5, 0, "3d diff", "--"},
      {kFixSatellites, 0, 12, "Invalid", "12"},
      {kFixType, 12, 0, "Unknown", "--"},
      {kFixType, -1, 0, "Unknown", "--"},
  };
  for (const auto &row : rows) {
    gps_fix_t f = Fix(row.flags);
    f.fix_type = row.type;
    f.satellites = row.satellites;
    UpdateGpsTextFields(f);
    EXPECT_EQ(Text(Fields().fix_type), row.fix_text) << row.flags << " " << row.type;
    EXPECT_EQ(Text(Fields().satellites), row.satellites_text) << row.flags;
  }
}

TEST_F(GpsFieldsTest, ValuesAndTheirPlaceholders) {
  gps_fix_t f = Fix(kFixPosition | kFixHorizontalError | kFixAltitude | kFixVerticalError | kFixSpeed);
  f.longitude = 167.15275f;
  f.latitude = -45.457633f;
  f.horizontal_error = 9.1f;
  f.altitude = 14.7f;
  f.vertical_error = -2.96f;
  f.speed = 36.0f;
  UpdateGpsTextFields(f);
  gps_text_fields_t got = Fields();
  char16_t lat[kUnitTextSize], lon[kUnitTextSize];
  FormatCoordinate(lat, f.latitude, u'N', u'S');
  FormatCoordinate(lon, f.longitude, u'E', u'W');
  EXPECT_EQ(Text(got.position), Text(lat) + " " + Text(lon) + " \u00b1 " + Distance(9.1f));
  EXPECT_EQ(Text(got.speed), "36");
  EXPECT_EQ(Text(got.speed_unit), "km/h");
  // The vertical error is a whole number in the elevation unit, its sign in front.
  EXPECT_EQ(Text(got.vertical_error), "-3");
  EXPECT_EQ(Text(got.vertical_error_unit), "m");
  UnitSettings.elevation_unit = 0;
  f.vertical_error = 1.0f;
  UpdateGpsTextFields(f);
  got = Fields();
  EXPECT_EQ(Text(got.vertical_error), "3");
  EXPECT_EQ(Text(got.vertical_error_unit), "ft");

  // Without the bits: the placeholders, and the position keeps its last text.
  const std::string position = Text(got.position);
  UpdateGpsTextFields(Fix(0));
  got = Fields();
  EXPECT_EQ(Text(got.speed), "---");
  EXPECT_EQ(Text(got.altitude), "---");
  EXPECT_EQ(Text(got.vertical_error), "---");
  EXPECT_EQ(Text(got.horizontal_error), "---");
  EXPECT_EQ(Text(got.position), position);
}

TEST_F(GpsFieldsTest, OdometerAddsOnlyWhileMoving) {
  // A minute at 36 km/h: 61 fixes a second apart.
  for (int s = 0; s <= 60; ++s) UpdateGpsTextFields(Moving(s, 36.0f));
  EXPECT_EQ(Odometer(), Distance(600.0f));
  char16_t speed[kUnitTextSize], unit[kUnitTextSize];
  FormatSpeed(speed, unit, 36.0f);
  EXPECT_EQ(Text(Fields().average_speed), Text(speed));
  // A minute at 1.5 km/h adds nothing, and the next fast second only its own 10 m.
  for (int s = 61; s <= 120; ++s) UpdateGpsTextFields(Moving(s, 1.5f));
  EXPECT_EQ(Odometer(), Distance(600.0f));
  UpdateGpsTextFields(Moving(121, 36.0f));
  EXPECT_EQ(Odometer(), Distance(610.0f));
  // A fix without a time moves nothing on.
  gps_fix_t timeless = Moving(0, 36.0f);
  timeless.flags &= ~kFixTime;
  UpdateGpsTextFields(timeless);
  EXPECT_EQ(Odometer(), Distance(610.0f));
  // Reset Counters: the next fix with a time starts again at 0.
  ResetGpsTrip();
  UpdateGpsTextFields(Moving(500, 36.0f));
  EXPECT_EQ(Odometer(), Distance(0.0f));
  UpdateGpsTextFields(Moving(502, 36.0f));
  EXPECT_EQ(Odometer(), Distance(20.0f));
}

TEST_F(GpsFieldsTest, MapTurnsToTheCourseUnlessSlowingInTown) {
  const struct {
    float previous;
    float speed;
    uint32_t drop;  // a bit taken from the second fix
    bool turns;
  } rows[] = {
      {16.0f, 15.0f, 0, false},        // slowing below 20 km/h
      {14.0f, 15.0f, 0, true},         // speeding up
      {30.0f, 25.0f, 0, true},         // slowing, but at 20 km/h or more
      {1.0f, 2.0f, 0, false},          // 2 km/h is standing
      {14.0f, 15.0f, kFixCourse, false},  // no course to turn to
  };
  for (const auto &row : rows) {
    ResetGpsTextFields();
    UpdateGpsTextFields(Moving(0, row.previous));
    TakeGpsViewRequests();
    gps_fix_t f = Moving(1, row.speed);
    f.flags &= ~row.drop;
    UpdateGpsTextFields(f);
    const gps_view_requests_t r = TakeGpsViewRequests();
    EXPECT_EQ(r.turn, row.turns) << row.previous << " -> " << row.speed;
    if (row.turns) {
      EXPECT_EQ(r.angle, 4.712389f);
    }
  }

  // The turn is carried out only while the map is drawn turned.
  gps_view_requests_t turn;
  turn.turn = true;
  turn.angle = 4.712389f;
  TheView.rotate = 0;
  ApplyGpsViewRequests(turn);
  EXPECT_EQ(TheMap.rotation_angle, 0.0f);
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  TheView.rotate = 1;
  ApplyGpsViewRequests(turn);
  EXPECT_EQ(TheMap.rotation_angle, 4.712389f);
  EXPECT_EQ(trova_test::TakeServiceCalls(), std::vector<std::string>{"RedrawMap"});
}

TEST_F(GpsFieldsTest, CursorRepaintsOnlyWhenThePositionMoves) {
  gps_fix_t f = Fix(kFixPosition);
  f.longitude = 10.0f;
  f.latitude = 50.0f;
  UpdateGpsTextFields(f);
  UpdateGpsTextFields(f);
  gps_view_requests_t r = TakeGpsViewRequests();
  EXPECT_TRUE(r.moved);
  EXPECT_TRUE(r.has_position);
  UpdateGpsTextFields(f);
  r = TakeGpsViewRequests();
  EXPECT_FALSE(r.moved);
  EXPECT_TRUE(r.has_position);
  f.latitude = 50.0001f;
  UpdateGpsTextFields(f);
  EXPECT_TRUE(TakeGpsViewRequests().moved);
}

TEST_F(GpsFieldsTest, StripPlaceholdersFillOnlyFieldsNeverWritten) {
  SetNaviBarPlaceholders();
  gps_text_fields_t f = Fields();
  EXPECT_EQ(Text(f.speed) + Text(f.average_speed) + Text(f.odometer) + Text(f.altitude) + Text(f.satellites),
            "SPDASPODOALTST");
  EXPECT_EQ(Text(f.horizontal_error) + " " + Text(f.horizontal_error_unit), "HDOP m");
  EXPECT_EQ(Text(f.vertical_error), "VDOP");
  EXPECT_EQ(Text(f.speed_unit), "km/h");
  EXPECT_EQ(Text(f.altitude_unit), "m");

  // Opened again after fixes came: the values stay.
  ResetGpsTextFields();
  for (int s = 0; s <= 100; ++s) UpdateGpsTextFields(Moving(s, 36.0f));
  const std::string odometer = Odometer();
  SetNaviBarPlaceholders();
  f = Fields();
  EXPECT_EQ(Text(f.speed), "36");
  EXPECT_EQ(Odometer(), odometer);
  EXPECT_EQ(Text(f.altitude), "---");
}

TEST(SnrBars, WidthNeverDividesByZero) {
  const struct {
    int32_t in_view;
    uint32_t width;
  } rows[] = {
      {0, 10}, {-1, 10}, {INT32_MIN, 10},  // nothing in view: thirteenths
      {1, 65}, {11, 10}, {12, 10},       // a bar for each and one more
      {13, 10}, {99, 10}, {INT32_MAX, 10},  // no more bars than the table holds
  };
  for (const auto &row : rows) EXPECT_EQ(SnrBarWidth(130, row.in_view), row.width) << row.in_view;
  EXPECT_EQ(SnrBarWidth(0, 5), 0u);
}

// 240 x 268 at 10 m a pixel over a small map.
class KeepInViewTest : public GpsFieldsTest {
 protected:
  void SetUp() override {
    GpsFieldsTest::SetUp();
    SetBounds({167.0f, -45.6f, 167.3f, -45.3f}, 0.7f);
    TheView.scale = 10.0f;
    UpdateViewTransform();
    CenterViewOn({167.15f, -45.45f});
  }
  static screen_point_t OnScreen(const point_t &p) {
    screen_point_t s = {MapXToScreen(p.x), MapYToScreen(p.y)};
    if (TheView.rotate) RotatePoint({TheMap.rotation_angle, 120.0f, 134.0f}, s);
    return s;
  }
  // One pixel along the screen's up direction, in map degrees.
  static point_t OnePixelAhead(const point_t &p) {
    const double a = TheView.rotate ? TheMap.rotation_angle : 0.0;
    // Screen up turned back into the unturned window: east sin(-a), north cos(-a).
    return {static_cast<float>(p.x - std::sin(a) / TheView.pixels_per_degree_x),
            static_cast<float>(p.y + std::cos(a) / TheView.pixels_per_degree_y)};
  }
};

TEST_F(KeepInViewTest, ReCentredCursorStaysForTheNextPixel) {
  const point_t p = {167.2f, -45.4f};
  EXPECT_TRUE(KeepGpsCursorInView(p));
  EXPECT_EQ(MapXToScreen(p.x), 120);
  EXPECT_EQ(MapYToScreen(p.y), 214);
  EXPECT_EQ(trova_test::TakeServiceCalls(), std::vector<std::string>{"RedrawMap"});
  // Standing still, and a pixel further on, the view stays.
  EXPECT_FALSE(KeepGpsCursorInView(p));
  EXPECT_FALSE(KeepGpsCursorInView(OnePixelAhead(p)));
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  // Out of the box sideways: moved again.
  EXPECT_TRUE(KeepGpsCursorInView({p.x + 30.0f / TheView.pixels_per_degree_x, p.y}));
}

TEST_F(KeepInViewTest, TheBoxTurnsWithTheMap) {
  TheView.rotate = 1;
  // Travelling east, the course turned to the top of the window.
  TheMap.rotation_angle = (360.0f - 90.0f) * 0.017453292f;
  point_t p = {167.2f, -45.4f};
  EXPECT_TRUE(KeepGpsCursorInView(p));
  const screen_point_t s = OnScreen(p);
  EXPECT_NEAR(s.x, 120, 1);
  EXPECT_NEAR(s.y, 214, 1);
  EXPECT_FALSE(KeepGpsCursorInView(p));
  for (int step = 0; step < 5; ++step) {
    p = OnePixelAhead(p);
    EXPECT_GT(p.x, 167.2f);
    EXPECT_FALSE(KeepGpsCursorInView(p)) << step;
  }
}

TEST_F(KeepInViewTest, NothingWhileTheMapIsEmpty) {
  ClearMapData(TheMap);
  EXPECT_FALSE(KeepGpsCursorInView({167.2f, -45.4f}));
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
}

}  // namespace
