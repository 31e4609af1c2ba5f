// Scroll records, key and drag scrolling, and the turned pan.
#include <string>
#include <vector>

#include "view/map_scroll.h"
#include "view_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Drives ScrollMapView with key, track and end codes and reads back the scroll records, the
// pending pan and the service calls. A scroll first gathers in pending_pan_x and moves the record;
// the end code then carries it over to scroll_x and scroll_y. Tests lay out LargeMap, set a
// position and copy it to the records, in that order.
class MapScrollTest : public view_test::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    PanPending = false;
  }
  // A 240 x 268 window over a map 1000 pixels wide and 1200 high.
  void LargeMap() {
    SetBounds({10.0f, 50.0f, 11.0f, 51.0f});
    TheView.scale = kMetresPerDegree / 1000.0f;
    UpdateViewTransform();
  }
};

TEST_F(MapScrollTest, RecordsOfAMapLargerThanTheWindow) {
  LargeMap();
  ASSERT_EQ(TheView.extent_width, 1000);
  SetScrollPosition(100, 200);
  SetScrollRecordsFromView();
  EXPECT_EQ(HScroll.min, -10);
  EXPECT_EQ(HScroll.max, 1009);
  EXPECT_EQ(HScroll.page, 240);
  EXPECT_EQ(HScroll.pos, 100);
  // The vertical record counts from the opposite end to scroll_y, so the window's 268 rows are
  // taken off as well.
  EXPECT_EQ(VScroll.pos, TheView.extent_height - 200 - 268);
}

TEST_F(MapScrollTest, KeySteps) {
  LargeMap();
  SetScrollPosition(0, 0);
  SetScrollRecordsFromView();
  struct step_t { int32_t code; int32_t dx; };
  // A small step is a fifth of the 240-pixel page and a large one half of it. The position carries
  // over from step to step: 48, 168, 120, 0.
  const step_t steps[] = {{1, 48}, {3, 120}, {0, -48}, {2, -120}};
  for (const step_t &s : steps) {
    TheView.pending_pan_x = 0;
    const int32_t before = HScroll.pos;
    ScrollMapView(s.code, 0, kScrollNone, 0);
    EXPECT_EQ(TheView.pending_pan_x, s.dx) << s.code;
    EXPECT_EQ(HScroll.pos, before + s.dx) << s.code;
  }
  // The rightmost position is E - S + 10.
  ScrollMapView(7, 0, kScrollNone, 0);
  // 1000 - 240 + 10 = 770, and a further step to the right changes nothing.
  EXPECT_EQ(HScroll.pos, 770);
  ScrollMapView(1, 0, kScrollNone, 0);
  EXPECT_EQ(HScroll.pos, 770);
}

TEST_F(MapScrollTest, EndCodeAppliesThePanAndRendersOnce) {
  LargeMap();
  SetScrollPosition(300, 300);
  SetScrollRecordsFromView();
  ScrollMapView(kScrollTrack, HScroll.pos - 30, kScrollNone, 0);
  EXPECT_EQ(TheView.pending_pan_x, -30);
  EXPECT_TRUE(PanPending);
  EXPECT_EQ(trova_test::TakeServiceCalls(), (Calls{"RepaintMapWindow"}));
  ScrollMapView(kScrollEnd, 0, kScrollEnd, 0);
  EXPECT_EQ(TheView.scroll_x, 270);
  EXPECT_EQ(TheView.scroll_y, 300);
  EXPECT_FALSE(PanPending);
  EXPECT_EQ(trova_test::TakeServiceCalls(), (Calls{"RedrawMap"}));
}

TEST_F(MapScrollTest, TurnedPanIsRounded) {
  struct turn_t { int32_t dx, dy; float angle; int32_t x, y; };
  const turn_t turns[] = {
      {10, 0, 1.5708f, 0, 10},   // truncation gave (0, 9)
      {0, 10, 1.5708f, -10, 0},
      {7, -3, 0.0f, 7, -3},
      {-10, 0, 3.14159f, 10, 0},
  };
  for (const turn_t &t : turns) {
    int32_t x, y;
    // The float sine of 1.5708 can leave 10 just under 10, so cutting off the fraction would lose
    // a pixel.
    TurnPan(t.dx, t.dy, t.angle, x, y);
    EXPECT_EQ(x, t.x) << t.dx << "," << t.dy;
    EXPECT_EQ(y, t.y) << t.dx << "," << t.dy;
  }
  LargeMap();
  TheMap.rotation_angle = 1.5708f;
  TheView.rotate = 1;
  SetScrollPosition(300, 300);
  TheView.pending_pan_x = 10;
  PanPending = true;
  ScrollMapView(kScrollEnd, 0, kScrollEnd, 0);
  EXPECT_EQ(TheView.scroll_x, 300);
  // The ten pixels across the screen became ten along the map's other axis.
  EXPECT_EQ(TheView.scroll_y, 310);
}

}  // namespace
