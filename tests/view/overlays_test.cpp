// Grid, scale ruler, compass and the mini-map frame and taps.
#include <iterator>
#include <string>
#include <vector>

#include "foundation/format_text.h"
#include "view/overlays.h"
#include "view_fixture.h"

namespace {

std::u16string Text(const char16_t *t) { return std::u16string(t); }

// PlanGrid, PlanScaleRuler, CompassAngle and the mini-map functions read the global view and map,
// so their tests run on this fixture; GridStep and FormatGridLabel work from their arguments
// alone.
class OverlaysTest : public view_test::ViewTest {};

TEST(GridStep, SmallestStepAtLeastTheSpan) {
  struct c_t { double span, step; };
  // A span above the largest step gets that step, so 400 gives 180; below one degree the steps are
  // fractions counted in minutes, so 0.05 (3') gives 5'.
  const c_t cases[] = {{400, 180}, {180, 180}, {100, 180}, {89, 90}, {0.3993, 0.5}, {1.5, 2},
                       {0.01, 1.0 / 60}, {0.02, 1.0 / 30}, {0.05, 1.0 / 12}};
  for (const c_t &c : cases) EXPECT_DOUBLE_EQ(GridStep(c.span), c.step) << c.span;
}

TEST(GridLabel, DegreesAndMinutes) {
  char16_t t[16];
  FormatGridLabel(12.5, 0.5, t, 16);
  EXPECT_EQ(Text(t), u"12° 30'");
  // A whole-degree step leaves the minutes out, and the sign is dropped.
  FormatGridLabel(-3.0, 1, t, 16);
  EXPECT_EQ(Text(t), u"3°");
  FormatGridLabel(44.99999, 1.0 / 60, t, 16);  // just under a degree is that degree
  EXPECT_EQ(Text(t), u"45° 00'");
}

TEST_F(OverlaysTest, GridLinesAndLabelsInsideTheWindow) {
  SetBounds({12.0f, 45.0f, 14.0f, 47.0f}, 0.7f);
  // 444.444 m per pixel makes a degree of latitude 250 px, and one of longitude 250 * 0.7 = 175
  // px.
  TheView.scale = 444.444f;
  UpdateViewTransform();
  SetScrollPosition(0, 0);
  // Meridians every degree (175 px apart at cos 0.7), parallels every half degree.
  struct want_t { bool vertical; int32_t pos; const char16_t *label; };
  // The order matters, as lines are compared by index: meridians eastward, then parallels
  // northward. Scroll (0, 0) puts 45° on the bottom row, 267; each half degree is 125 px higher.
  const want_t want[] = {{true, 0, u"12°"}, {true, 175, u"13°"}, {false, 267, u"45° 00'"},
                         {false, 142, u"45° 30'"}, {false, 17, u"46° 00'"}};
  const std::vector<grid_line_t> lines = PlanGrid();
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].vertical, want[i].vertical) << i;
    EXPECT_EQ(lines[i].pos, want[i].pos) << i;
    EXPECT_EQ(Text(lines[i].label), want[i].label) << i;
  }
  SetBounds(kEmptyRect);
  EXPECT_TRUE(PlanGrid().empty());
}

TEST_F(OverlaysTest, RulerBracketAndText) {
  SetBounds({12.0f, 45.0f, 14.0f, 47.0f});
  // At this scale 1500 m takes 45 px, so the bracket runs from 10 to 55 and its text is centred at
  // 65 / 2 = 32.
  TheView.scale = 1500.0f / 45.0f;
  ruler_plan_t r;
  ASSERT_TRUE(PlanScaleRuler(10, 268 - 25, r));
  EXPECT_EQ(Text(r.text), u"1.5 km");
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.x1, 55);
  EXPECT_EQ(r.y, 243);
  EXPECT_EQ(r.text_x, 32);
  SetBounds(kEmptyRect);
  EXPECT_FALSE(PlanScaleRuler(10, 243, r));
}

TEST_F(OverlaysTest, CompassFollowsTheMap) {
  TheMap.rotation_angle = 0.5f;
  TheView.rotate = 1;
  EXPECT_FLOAT_EQ(CompassAngle(), 0.5f);
  TheView.rotate = 0;  // drawn north up
  EXPECT_FLOAT_EQ(CompassAngle(), 0.0f);
}

TEST_F(OverlaysTest, MiniMapFrameAndTaps) {
  int32_t w, h;
  // A quarter of the 240 by 268 window, in whole pixels.
  MiniMapSize(w, h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 67);
  TheView.extent_width = 1000;
  TheView.extent_height = 1200;
  // Scroll (0, 0) is the bottom left corner of the map. The window covers 240 * 60 / 1000 = 14 px
  // across and 268 * 67 / 1200 = 14 px up; the frame stands 2 px outside that on each side.
  TheView.scroll_x = 0;
  TheView.scroll_y = 0;
  screen_point_t a, b;
  ASSERT_TRUE(MiniMapFrame(w, h, a, b));
  EXPECT_EQ(a.x, -2);
  EXPECT_EQ(a.y, 51);
  EXPECT_EQ(b.x, 16);
  EXPECT_EQ(b.y, 69);

  // A tap at the centre centres the view on the map's middle.
  int32_t sx, sy;
  ASSERT_TRUE(MiniMapTapScroll(31, 34, w, h, sx, sy));
  // The tolerance is one mini-map pixel, in map pixels.
  EXPECT_NEAR(sx, 500 - 120, 1000 / 60);
  EXPECT_NEAR(sy, 600 - 134, 1200 / 67);

  // A window under 4 pixels gives a mini-map without size: nothing to scale by.
  TheView.client_width = 3;
  TheView.client_height = 3;
  MiniMapSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(MiniMapTapScroll(0, 0, w, h, sx, sy));
  // The frame divides by the extent, not by the mini-map's size, so only an empty extent makes it
  // fail.
  EXPECT_TRUE(MiniMapFrame(w, h, a, b));

  TheView.extent_width = 0;
  EXPECT_FALSE(MiniMapFrame(60, 67, a, b));
}

}  // namespace
