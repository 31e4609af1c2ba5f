// The GPS cursor: dead reckoning between fixes, its dot and arrow, and the road it locks onto.
#include "gps/gps_cursor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "geodesy/distance.h"
#include "model/map_data.h"
#include "model/model_builders.h"
#include "model/post_load.h"
#include "view/view_fixture.h"

namespace {

using model_test::Element;

// Near the equator, where a map's middle-latitude cosine is 1.
constexpr point_t kFix = {10.0f, 0.0005f};

gps_fix_t FixAt(const point_t &p, uint32_t more = 0) {
  gps_fix_t f{};
  f.flags = kFixPosition | more;
  f.longitude = p.x;
  f.latitude = p.y;
  return f;
}

gps_fix_t Moving(const point_t &p, float speed, float course) {
  gps_fix_t f = FixAt(p, kFixSpeed | kFixCourse);
  f.speed = speed;
  f.course = course;
  return f;
}

class GpsCursorTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    RoadLockFlag = 1;
    ResetGpsCursor(0);
    TheView.shown_level = 0;
    TheView.rotate = 0;
  }
  void TearDown() override {
    ResetGpsCursor(0);
    RoadLockFlag = 1;
    ViewTest::TearDown();
  }

  // Degrees for a metre north and east of the fix, as GetDistance measures.
  static float North(float metres) { return metres * 1e-3f / GetDistance(kFix, {kFix.x, kFix.y + 1e-3f}); }
  static float East(float metres) { return metres * 1e-3f / GetDistance(kFix, {kFix.x + 1e-3f, kFix.y}); }
  static point_t At(float east, float north) { return {kFix.x + East(east), kFix.y + North(north)}; }

  // An east-west road `north` metres from the fix, 400 m long.
  static map_object_t *EastWestRoad(float north, const char16_t *label = u"road", uint8_t level = 0) {
    return Road({Element({At(-200, north), At(200, north)}, 0, level)}, label);
  }
  static map_object_t *Road(std::vector<object_element_t> elements, const char16_t *label = u"road") {
    map_object_t *o = model_test::AddObject(TheMap, kKindPolyline, std::move(elements), 0x2);
    o->label = label;
    return o;
  }
  // The map as a load leaves it, at `scale` metres a pixel with the fix in the middle.
  static void Show(float scale) {
    FinishLoadedMap(TheMap);
    TheView.scale = scale;
    UpdateViewTransform();
    CenterViewOn(kFix);
  }
  static gps_cursor_t Draw(const gps_fix_t &fix, uint32_t now) {
    gps_cursor_t c{};
    EXPECT_TRUE(UpdateGpsCursor(fix, now, c));
    return c;
  }
  static std::string SnappedLabel() {
    pstring name;
    return SnappedRoadName(name) ? ToUtf8(name.c_str()) : "-";
  }
};

TEST_F(GpsCursorTest, DeadReckoningAddsUpMetresBetweenFixes) {
  EastWestRoad(500);  // far off: no snap
  Show(1.0f);
  // 36 km/h due east, redrawn 300 ms later at a metre a pixel: 3 pixels.
  const gps_fix_t fast = Moving(kFix, 36.0f, 90.0f);
  const gps_cursor_t first = Draw(fast, 1000);
  const gps_cursor_t later = Draw(fast, 1300);
  EXPECT_EQ(later.at.x, first.at.x + 3);
  EXPECT_EQ(later.at.y, first.at.y);
  // 5 km/h north: 0.42 m a paint, 4 pixels after ten paints.
  const gps_fix_t slow = Moving(At(10, 0), 5.0f, 0.0f);
  const gps_cursor_t start = Draw(slow, 2000);
  gps_cursor_t c = start;
  for (int i = 1; i <= 10; ++i) c = Draw(slow, 2000 + 300 * i);
  EXPECT_EQ(c.at.y, start.at.y - 4);
  EXPECT_EQ(c.at.x, start.at.x);
  // A new position starts again from it.
  const gps_cursor_t moved = Draw(Moving(At(20, 0), 5.0f, 0.0f), 6000);
  EXPECT_EQ(moved.at.y, start.at.y);
}

TEST_F(GpsCursorTest, DotStandingStillArrowMoving) {
  EastWestRoad(500);
  Show(1.0f);
  // Course unknown, map north up: the arrow points up the window.
  gps_fix_t f = FixAt(kFix, kFixSpeed);
  f.speed = 1.0f;
  gps_cursor_t c = Draw(f, 0);
  EXPECT_TRUE(c.arrow);
  const int32_t x = c.at.x, y = c.at.y;
  const std::vector<std::pair<int32_t, int32_t>> up = {{x, y}, {x - 3, y + 3}, {x, y - 10}, {x + 3, y + 3}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::make_pair(c.arrow_corners[i].x, c.arrow_corners[i].y), up[i]) << i;
  EXPECT_EQ(c.ring_radius, 18);
  f.speed = 0.9f;
  EXPECT_FALSE(Draw(f, 0).arrow);
  EXPECT_EQ(Draw(f, 0).dot_radius, 2);
  EXPECT_FALSE(Draw(FixAt(kFix), 0).arrow);
  // Due east: the tip ten pixels right.
  c = Draw(Moving(kFix, 30.0f, 90.0f), 0);
  EXPECT_EQ(c.arrow_corners[2].x, c.at.x + 10);
  EXPECT_EQ(c.arrow_corners[2].y, c.at.y);
  // With the map turned so that the course points up, the arrow points up.
  TheView.rotate = 1;
  TheMap.rotation_angle = (360.0f - 90.0f) * 0.017453292f;
  c = Draw(Moving(At(1, 0), 30.0f, 90.0f), 0);
  EXPECT_EQ(c.arrow_corners[2].x, c.at.x);
  EXPECT_EQ(c.arrow_corners[2].y, c.at.y - 10);
  // No position, nothing to draw.
  gps_cursor_t none;
  EXPECT_FALSE(UpdateGpsCursor(gps_fix_t{}, 0, none));
}

TEST_F(GpsCursorTest, LockedRoadIsKeptWithinTwentyMetres) {
  // Snapped to A; B is nearer later, but the lock holds A while it stays within 20 m.
  map_object_t *a = EastWestRoad(0, u"~[0x2f]Main Street");
  EastWestRoad(25, u"B");
  // 12 pixels are 24 m.
  Show(2.0f);
  Draw(FixAt(At(0, 3)), 0);
  EXPECT_EQ(SnappedLabel(), "Main Street");
  const gps_cursor_t c = Draw(FixAt(At(0, 15)), 1000);
  EXPECT_EQ(SnappedLabel(), "Main Street");
  // The cursor sits on A, not on the fix.
  EXPECT_EQ(c.at.y, MapYToScreen(a->elements[0].points[0].y));
  // 22 m from A: the search takes the nearest, B at 3 m.
  Draw(FixAt(At(0, 22)), 2000);
  EXPECT_EQ(SnappedLabel(), "B");
}

TEST_F(GpsCursorTest, SearchReachesTwelvePixelsAndTwentyFiveMetres) {
  // At this scale 12 pixels are 20 m north of the fix: A, 22 m south, lies outside the box,
  // while B, a diagonal road 24 m away, crosses its corner.
  const float metre_diagonal = GetDistance(kFix, {kFix.x + 1e-4f, kFix.y + 1e-4f}) * 1e4f;
  auto diagonal = [](float d) {
    // The line x + y = 2d about the fix, whose foot from the fix is (d, d).
    const float run = 0.001f;
    return Element({{kFix.x + 2 * d + run, kFix.y - run}, {kFix.x - run, kFix.y + 2 * d + run}});
  };
  EastWestRoad(-22, u"A");
  map_object_t *b = Road({diagonal(24.0f / metre_diagonal)}, u"B");
  Show(20.0f / 12.0f * 111319.49f / GetDistance(kFix, {kFix.x, kFix.y + 1.0f}));
  Draw(FixAt(At(0, -21)), 0);
  ASSERT_EQ(SnappedLabel(), "A");
  // 22 m from A: the lock is lost and the search takes B.
  Draw(FixAt(kFix), 1000);
  EXPECT_EQ(SnappedLabel(), "B");
  const road_snap_t found = FindNearestRoad(kFix);
  ASSERT_EQ(found.road, b);
  EXPECT_NEAR(GetDistance(kFix, found.position), 24.0f, 0.1f);
  // B replaced by C at 26 m: nothing within 25 m.
  b->flags |= kObjDeleted;
  Road({diagonal(26.0f / metre_diagonal)}, u"C");
  EXPECT_EQ(FindNearestRoad(kFix).road, nullptr);
}

TEST_F(GpsCursorTest, WhichObjectsAreRoads) {
  // A road whose points repeat snaps on its other segments.
  map_object_t *repeat = Road({Element({At(-100, 5), At(-100, 5), At(100, 5)})}, u"repeat");
  // Hidden at the shown level, however near: never a road.
  EastWestRoad(1, u"level one", 1);
  // A track, a deleted road: no roads either.
  EastWestRoad(2, u"track")->flags |= kObjTrack;
  EastWestRoad(2, u"deleted")->flags |= kObjDeleted;
  Show(1.0f);
  road_snap_t found = FindNearestRoad(kFix);
  EXPECT_EQ(found.road, repeat);
  EXPECT_NEAR(GetDistance(kFix, found.position), 5.0f, 0.05f);
  // After another object matched and went, the hidden one is still no road.
  Draw(FixAt(kFix), 0);
  ASSERT_EQ(SnappedLabel(), "repeat");
  repeat->flags |= kObjDeleted;
  Draw(FixAt(At(0, 1)), 1000);
  EXPECT_EQ(SnappedLabel(), "-");
}

TEST_F(GpsCursorTest, SnapUsesTheElementNearThePointNotTheLast) {
  // The near element comes first; the object's last element is a kilometre away.
  map_object_t *two = Road({Element({At(-100, 6), At(100, 6)}), Element({At(-100, 1000), At(100, 1000)})}, u"two");
  Show(1.0f);
  point_t foot;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ASSERT_TRUE(SnapToRoadElement(*two, kFix, foot));
  }
  EXPECT_NEAR(GetDistance(kFix, foot), 6.0f, 0.05f);
  EXPECT_EQ(FindNearestRoad(kFix).road, two);
  // Deleted, the near element no longer counts.
  two->elements[0].deleted = 1;
  EXPECT_EQ(FindNearestRoad(kFix).road, nullptr);
}

TEST_F(GpsCursorTest, WithoutTheLockTheCursorSitsOnTheFix) {
  EastWestRoad(5, u"road");
  Show(1.0f);
  RoadLockFlag = 0;
  const gps_cursor_t c = Draw(FixAt(kFix), 0);
  EXPECT_EQ(c.at.x, MapXToScreen(kFix.x));
  EXPECT_EQ(c.at.y, MapYToScreen(kFix.y));
  EXPECT_EQ(SnappedLabel(), "-");
  RoadLockFlag = 1;
  const gps_cursor_t on_road = Draw(FixAt(At(0, 1)), 100);
  EXPECT_EQ(on_road.at.y, MapYToScreen(At(0, 5).y));
  ClearRoadSnap();
  EXPECT_EQ(SnappedLabel(), "-");
}

TEST_F(GpsCursorTest, RoadSearchWaitsForTheMap) {
  map_object_t *road = EastWestRoad(5, u"road");
  Show(1.0f);
  // Another thread holds the map (a load swapping it in, an edit): the search waits.
  std::promise<void> held, release;
  std::thread holder([&] {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  auto search = std::async(std::launch::async, [] { return FindNearestRoad(kFix).road; });
  EXPECT_EQ(search.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  release.set_value();
  EXPECT_EQ(search.get(), road);
  holder.join();
}

TEST_F(GpsCursorTest, RoadNameIsShownInTheMapsCodePage) {
  // "Улица" in code page 1251, widened byte by byte as a load leaves it.
  const char bytes[] = "~[0x2f]\xd3\xeb\xe8\xf6\xe0";
  EastWestRoad(3, pstring(bytes, sizeof bytes - 1).c_str());
  TheMap.header.code_page = 1251;
  Show(1.0f);
  Draw(FixAt(kFix), 0);
  EXPECT_EQ(SnappedLabel(), "\xd0\xa3\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0");
}

}  // namespace
