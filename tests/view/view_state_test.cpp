/*
 * Tests the arithmetic between map degrees and window pixels, and the calls that move or turn the
 * view. Most tests set bounds, scale and origin by hand and then call UpdateViewTransform, which
 * must come after them because it derives the pixels per degree, the extents and the scroll
 * position. The results are read back from TheView and TheMap, or through MapXToScreen,
 * MapYToScreen and ScreenToMap. Rows count from the top while latitude grows upwards, so a height
 * v above the origin is row 267 - v.
 */
#include "view/view_state.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "foundation/geometry.h"
#include "view_fixture.h"

namespace {

using view_test::ViewTest;

class ViewState : public ViewTest {};

TEST_F(ViewState, StartScaleGivesTheRulerPixelsPerDegree) {
  SetBounds({10.0f, 50.0f, 12.0f, 51.0f});
  UpdateViewTransform();
  EXPECT_NEAR(TheView.pixels_per_degree_x, 250.47f, 0.005f);
  EXPECT_NEAR(TheView.pixels_per_degree_y, 250.47f, 0.005f);
  // Extents are the bounds in pixels, truncated.
  EXPECT_EQ(TheView.extent_width, 500);
  // The width is 2 x 250.47 = 500.94 and gives 500, where rounding would give 501.
  EXPECT_EQ(TheView.extent_height, 250);
  // The map's west and south edges with origin 0 are the window's left and bottom pixels.
  EXPECT_EQ(MapXToScreen(10.0f), 0);
  EXPECT_EQ(MapYToScreen(50.0f), 267);
}

TEST_F(ViewState, EmptyMapKeepsTheClientSizeAsExtent) {
  // The fixture has just cleared the map and no bounds are set, so there is nothing to measure.
  UpdateViewTransform();
  EXPECT_EQ(TheView.extent_width, 240);
  EXPECT_EQ(TheView.extent_height, 268);
}

TEST_F(ViewState, LongitudeShrinksWithTheCosine) {
  SetBounds({0.0f, 59.0f, 1.0f, 61.0f}, 0.5f);
  UpdateViewTransform();
  EXPECT_NEAR(TheView.pixels_per_degree_x * 2.0f, TheView.pixels_per_degree_y, 1e-3f);
  // Half of 250.47 pixels for the single degree of longitude, truncated.
  EXPECT_EQ(TheView.extent_width, 125);
}

TEST_F(ViewState, ScrollPositionIsTheOriginTruncatedTowardZero) {
  SetBounds({0.0f, 0.0f, 4.0f, 4.0f});
  TheView.scale = kMetresPerDegree / 100.0f;  // 100 pixels per degree
  TheView.origin_x = -0.019f;                 // -1.9 pixels
  TheView.origin_y = 0.019f;
  UpdateViewTransform();
  // Truncation gives -1 for -1.9 pixels, where floor would give -2.
  EXPECT_EQ(TheView.scroll_x, -1);
  EXPECT_EQ(TheView.scroll_y, 1);
}

// Negative window coordinates round like positive ones (floor of v + 0.5).
TEST_F(ViewState, ScreenCoordinatesRoundHalfUpOnBothSides) {
  SetBounds({0.0f, 0.0f, 4.0f, 4.0f});
  TheView.scale = kMetresPerDegree / 100.0f;
  UpdateViewTransform();
  // At 100 pixels per degree, -0.014 is -1.4 and floor(-0.9) is -1, while truncating the same sum
  // would give 0. Rows mirror the rounded value, so the same table serves both axes.
  const struct {
    float x;
    int32_t screen;
  } cases[] = {{0.016f, 2}, {0.014f, 1}, {-0.014f, -1}, {-0.016f, -2}, {-0.004f, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(MapXToScreen(c.x), c.screen);
    EXPECT_EQ(MapYToScreen(c.x), 267 - c.screen);
  }
}

// Map -> screen -> map within a pixel's worth of degrees; and with the map turned, as the
// renderer turns a point and an editing mode turns the tap back, within the two truncations.
TEST_F(ViewState, RoundTripsWithinAPixel) {
  SetBounds({23.5f, 61.0f, 25.5f, 62.0f}, std::cos(61.5f * 3.14159265f / 180.0f));
  TheView.scale = 37.7778f;
  TheView.origin_x = 0.3f;
  TheView.origin_y = 0.2f;
  UpdateViewTransform();
  // One pixel in degrees, kept per axis because the cosine makes a pixel wider in longitude than
  // in latitude.
  const float px = 1.0f / TheView.pixels_per_degree_x;
  const float py = 1.0f / TheView.pixels_per_degree_y;
  for (float angle : {0.0f, 0.7f, -2.5f, 3.14159265f}) {
    const rotation_t turn = {angle, 120.0f, 134.0f};
    const rotation_t back = {-angle, 120.0f, 134.0f};
    // Unturned points lose only the rounding to a pixel. Turning there and back works on whole
    // pixels and cuts off twice, hence the wider margin.
    const float tolerance = angle == 0.0f ? 1.0f : 2.5f;
    for (int i = 0; i < 25; ++i) {
      // The remainder by 7 makes latitude run in short cycles, so the points spread over an area
      // instead of one straight line.
      const point_t p = {23.8f + 0.013f * static_cast<float>(i), 61.21f + 0.011f * static_cast<float>(i % 7)};
      int32_t x = MapXToScreen(p.x), y = MapYToScreen(p.y);
      RotateXY(turn, x, y);
      RotateXY(back, x, y);
      point_t q;
      ScreenToMap(x, y, q);
      SCOPED_TRACE(testing::Message() << "angle " << angle << " point " << i);
      EXPECT_NEAR(q.x, p.x, tolerance * px);
      EXPECT_NEAR(q.y, p.y, tolerance * py);
    }
  }
  // Screen -> map -> screen is exact away from the rounding edge.
  for (int32_t x : {-30, 0, 17, 239, 400})
    for (int32_t y : {-5, 0, 133, 267, 300}) {
      point_t q;
      ScreenToMap(x, y, q);
      EXPECT_EQ(MapXToScreen(q.x), x);
      EXPECT_EQ(MapYToScreen(q.y), y);
    }
}

TEST_F(ViewState, ScrollPositionStopsTenPixelsBeyondALargerMap) {
  SetBounds({0.0f, 0.0f, 10.0f, 10.0f});
  TheView.scale = kMetresPerDegree / 100.0f;
  UpdateViewTransform();
  // A map larger than the window may scroll from -10 to extent - 240 + 10, which is 770 for an
  // extent of 1000. An extent of 200 is smaller than the window, and then any position asked for
  // is kept.
  const struct {
    int32_t extent;
    int32_t asked;
    int32_t kept;
  } cases[] = {{1000, -50, -10}, {1000, 780, 770}, {1000, 770, 770}, {1000, -10, -10}, {200, -50, -50}, {200, 900, 900}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.extent << " " << c.asked);
    TheView.extent_width = c.extent;
    // Differs from every position asked for, because asking for the current one leaves the origin
    // alone and the origin check below would then read a stale value.
    TheView.scroll_x = 1;
    SetScrollPosition(c.asked, TheView.scroll_y);
    EXPECT_EQ(TheView.scroll_x, c.kept);
    EXPECT_FLOAT_EQ(TheView.origin_x, static_cast<float>(c.kept) / 100.0f);
  }
}

TEST_F(ViewState, ScrollingToTheCurrentPositionLeavesTheOrigin) {
  SetBounds({0.0f, 0.0f, 10.0f, 10.0f});
  UpdateViewTransform();
  // Set after UpdateViewTransform, so scroll_x no longer matches it. Recomputing the origin from
  // scroll_x would lose the fraction of a pixel, so an unchanged axis must be left as it is, while
  // the other one is still updated.
  TheView.origin_x = 0.12345f;  // not scroll_x / pixels per degree
  TheView.origin_y = 0.5f;
  SetScrollPosition(TheView.scroll_x, 40);
  EXPECT_EQ(TheView.origin_x, 0.12345f);
  EXPECT_EQ(TheView.scroll_y, 40);
  EXPECT_FLOAT_EQ(TheView.origin_y, 40.0f / TheView.pixels_per_degree_y);
}

TEST_F(ViewState, CenterViewOnPutsThePointMidWindow) {
  SetBounds({5.0f, 45.0f, 6.0f, 46.0f});
  UpdateViewTransform();
  CenterViewOn({5.25f, 45.75f});
  EXPECT_EQ(MapXToScreen(5.25f), 120);
  // The middle is 134 pixels above the bottom, which is row 267 - 134 = 133.
  EXPECT_EQ(MapYToScreen(45.75f), 133);
  // Here the scroll position is the origin rounded to the nearest pixel, unlike the truncation
  // UpdateViewTransform applies.
  EXPECT_EQ(TheView.scroll_x, static_cast<int32_t>(std::floor(TheView.origin_x * TheView.pixels_per_degree_x + 0.5f)));
}

TEST_F(ViewState, LookAheadPutsThePointAFifthAboveTheBottom) {
  SetBounds({5.0f, 45.0f, 6.0f, 46.0f});
  UpdateViewTransform();
  // A fifth of 268 is 53 whole pixels, so the row is 267 - 53 = 214. The expected pixels are those
  // before the map is turned: on a turned map the point is placed so that the turn brings it to
  // that spot. With rotation off the angle of 1.0 has no effect.
  const struct {
    const char *what;
    uint8_t rotate;
    float angle;
    int32_t x, y;
  } cases[] = {
      {"north up", 1, 0.0f, 120, 214},
      {"rotation switched off", 0, 1.0f, 120, 214},
      // (120, 53 up from the bottom) turned a quarter about (120, 134): (200.99..., 134 up),
      // truncated to 200, and y 133.
      {"quarter turn", 1, 1.5707964f, 200, 133},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TheView.rotate = c.rotate;
    TheMap.rotation_angle = c.angle;
    CenterViewLookAhead({5.5f, 45.5f});
    EXPECT_EQ(MapXToScreen(5.5f), c.x);
    EXPECT_EQ(MapYToScreen(45.5f), c.y);
  }
}

TEST_F(ViewState, VisibleRectangleIsTheWindowInDegrees) {
  SetBounds({5.0f, 45.0f, 6.0f, 46.0f});
  TheView.scale = kMetresPerDegree / 200.0f;
  TheView.origin_x = 0.1f;
  TheView.origin_y = -0.2f;
  UpdateViewTransform();
  rect_t r;
  GetVisibleMapRect(r);
  EXPECT_FLOAT_EQ(r.x0, 5.1f);
  EXPECT_FLOAT_EQ(r.y0, 44.8f);
  // The window is 240 / 200 = 1.2 degrees wide and 268 / 200 = 1.34 high, measured from the corner
  // (5 + 0.1, 45 - 0.2).
  EXPECT_FLOAT_EQ(r.x1, 5.1f + 1.2f);
  EXPECT_FLOAT_EQ(r.y1, 44.8f + 1.34f);
  const view_placement_t place = GetViewPlacement();
  EXPECT_EQ(place.left, r.x0);
  EXPECT_EQ(place.bottom, r.y0);
  EXPECT_EQ(place.client_height, 268);
}

TEST_F(ViewState, EveryPressOfRotateTurnsAQuarterAndTheFourthComesBackNorthUp) {
  // Starts switched off, to show that a press also switches rotation on.
  TheView.rotate = 0;
  std::vector<long> degrees;
  for (int press = 0; press < 8; ++press) {
    Rotate90();
    EXPECT_EQ(TheView.rotate, 1);
    // Rounded to tens of degrees, because a press adds 1.57 and not an exact quarter turn: 89.95
    // counts as 90. A fourth press that failed to wrap would show as 360.
    degrees.push_back(std::lround(TheMap.rotation_angle * 180.0 / 3.14159265358979 / 10) * 10);
  }
  EXPECT_EQ(degrees, (std::vector<long>{90, 180, 270, 0, 90, 180, 270, 0}));
  EXPECT_EQ(trova_test::TakeServiceCalls().size(), 8u);  // a RedrawMap each
}

// The loader's rendering and the GPS threads read the angle under MapLock.
TEST_F(ViewState, RotateWaitsForMapLock) {
  std::atomic<bool> turned{false};
  // Declared outside the block so that it can be joined after the lock is released.
  std::thread presser;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    presser = std::thread([&] {
      Rotate90();
      turned = true;
    });
    // Gives the thread time to reach the lock. Should it start later than this, the two checks
    // below still hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(turned.load());
    EXPECT_EQ(TheMap.rotation_angle, 0.0f);
  }
  // Must follow the block: joining while MapLock is held would wait for a thread that is itself
  // waiting for the lock.
  presser.join();
  EXPECT_TRUE(turned.load());
  EXPECT_FLOAT_EQ(TheMap.rotation_angle, 1.57f);
}

}  // namespace
