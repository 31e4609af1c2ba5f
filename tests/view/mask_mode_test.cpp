// The mask mode over a small map: drags span and move the rectangle, its menu and commands, its
// frame.
#include "view/modes/mask_mode.h"

#include "mode_fixture.h"
#include "view/drawing_resources.h"

namespace {

using namespace view_test;

class MaskModeTest : public ModeTest {
 protected:
  void SetUp() override {
    ModeTest::SetUp();
    // One level: no grid snapping of the rectangle.
    TheMap.bits = {24};
    TheMap.zoom = {0};
    TheView.scale = 200.0f;
    UpdateViewTransform();
    CenterViewOn({10.1f, 50.1f});
    Use(kMaskMode, MaskModeObject);
    MaskRect = kEmptyRect;
  }
  void TearDown() override {
    MaskRect = kEmptyRect;
    ModeTest::TearDown();
  }
  // A degree per pixel in x and in y.
  static float PixelX() { return 1.0f / TheView.pixels_per_degree_x; }
  static float PixelY() { return 1.0f / TheView.pixels_per_degree_y; }
  // Within `pixels` of the rectangle wanted.
  void ExpectMask(const rect_t &want, float pixels = 1.0f) {
    EXPECT_NEAR(MaskRect.x0, want.x0, pixels * PixelX());
    EXPECT_NEAR(MaskRect.y0, want.y0, pixels * PixelY());
    EXPECT_NEAR(MaskRect.x1, want.x1, pixels * PixelX());
    EXPECT_NEAR(MaskRect.y1, want.y1, pixels * PixelY());
  }
};

TEST_F(MaskModeTest, ADragFromNorthEastToSouthWestGivesAnOrderedRectangle) {
  Drag(At(10.2f, 50.2f), At(10.0f, 50.0f));
  ExpectMask({10.0f, 50.0f, 10.2f, 50.2f});
  EXPECT_FALSE(MouseState.captured);
  // Its frame, closed, in the tool modes' grey.
  const auto frame = Paint(SchemeColors[2]);
  ASSERT_EQ(frame.size(), 1u);
  ASSERT_EQ(frame[0].size(), 5u);
  EXPECT_EQ(frame[0][0].x, At(MaskRect.x0, MaskRect.y0).x);
  EXPECT_EQ(frame[0][2].y, At(MaskRect.x1, MaskRect.y1).y);
  EXPECT_EQ(frame[0][4].x, frame[0][0].x);
  ForwardContextMenuToMode(0, 0);
  ASSERT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(host.menus[0].submenu, kMenuTrim);
  EXPECT_TRUE(host.Enabled(kCmdTrimOutside));
  EXPECT_FALSE(host.Enabled(kCmdLoadMask));
  EXPECT_FALSE(host.Enabled(kCmdSaveMask));
}

// The live object of TheMap with that label; null when none is. A trim swaps a copy of the map
// in, so objects are found again by their labels.
map_object_t *Live(const char16_t *label) {
  for (object_list_t &list : TheMap.lists)
    for (map_object_t &o : list.objects)
      if (!IsObjectHidden(o) && o.label == pstring(label)) return &o;
  return nullptr;
}

TEST_F(MaskModeTest, TrimOutsideKeepsWhatLiesInTheDraggedRectangle) {
  Point(10.1f, 50.1f)->label = u"inside";
  Point(10.3f, 50.3f)->label = u"outside";
  Line({{10.08f, 50.1f}, {10.3f, 50.1f}})->label = u"crossing";
  Drag(At(10.05f, 50.05f), At(10.15f, 50.15f));
  EXPECT_TRUE(ForwardCommandToMode(kCmdTrimOutside));
  EXPECT_NE(Live(u"inside"), nullptr);
  EXPECT_EQ(Live(u"outside"), nullptr);
  // The line keeps its part inside, cut at the rectangle's east side.
  const map_object_t *crossing = Live(u"crossing");
  ASSERT_NE(crossing, nullptr);
  size_t parts = 0;
  for (const object_element_t &e : crossing->elements) {
    if (e.deleted) continue;
    ++parts;
    for (const point_t &p : e.points) EXPECT_LE(p.x, MaskRect.x1 + 1e-6f);
  }
  EXPECT_EQ(parts, 1u);
  EXPECT_EQ(UndoList.size(), 1u);
  UndoLastAction();
  EXPECT_NE(Live(u"outside"), nullptr);
}

TEST_F(MaskModeTest, ATapLeavesARectangleOfNoSizeThatCannotTrim) {
  Tap(At(10.1f, 50.1f));
  EXPECT_EQ(MaskRect.x0, MaskRect.x1);
  EXPECT_EQ(MaskRect.y0, MaskRect.y1);
  ForwardContextMenuToMode(0, 0);
  EXPECT_FALSE(host.Enabled(kCmdTrimOutside));
  EXPECT_TRUE(Paint(SchemeColors[2]).empty());
  // Nor does the command trim what the menu greys.
  map_object_t *shop = Point(10.05f, 50.05f);
  EXPECT_TRUE(ForwardCommandToMode(kCmdTrimOutside));
  EXPECT_FALSE(IsObjectHidden(*shop));
  EXPECT_TRUE(UndoList.empty());
}

TEST_F(MaskModeTest, APressNearASideMovesThatSideOnly) {
  SetBounds({-1.0f, -1.0f, 2.0f, 2.0f});
  TheView.scale = 2000.0f;
  UpdateViewTransform();
  CenterViewOn({0.5f, 0.5f});
  const float five = 5.0f * PixelX();
  const struct {
    const char *what;
    point_t press, release;
    rect_t after;
  } kCases[] = {
      {"west, 5 px inside", {five, 0.5f}, {-0.2f, 0.6f}, {-0.2f, 0.0f, 1.0f, 1.0f}},
      {"east", {1.0f, 0.5f}, {0.8f, 0.3f}, {0.0f, 0.0f, 0.8f, 1.0f}},
      {"north", {0.5f, 1.0f}, {0.4f, 0.8f}, {0.0f, 0.0f, 1.0f, 0.8f}},
      {"south", {0.5f, 0.0f}, {0.6f, -0.2f}, {0.0f, -0.2f, 1.0f, 1.0f}},
      {"inside, away from the sides", {0.5f, 0.5f}, {0.7f, 0.7f}, {0.5f, 0.5f, 0.7f, 0.7f}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    MaskRect = {0.0f, 0.0f, 1.0f, 1.0f};
    Drag(At(c.press), At(c.release));
    ExpectMask(c.after);
  }
}

TEST_F(MaskModeTest, OnATurnedMapTheFrameIsTheOneDragged) {
  TheMap.rotation_angle = 0.7853982f;
  TheView.rotate = 1;
  const screen_point_t from = TurnToScreen(At(10.2f, 50.2f)), to = TurnToScreen(At(10.05f, 50.03f));
  Drag(from, to);
  // Turning there and back truncates each way.
  ExpectMask({10.05f, 50.03f, 10.2f, 50.2f}, 2.0f);
  // The frame is drawn turned with the map: its first corner where the map shows it.
  const auto frame = Paint(SchemeColors[2]);
  ASSERT_EQ(frame.size(), 1u);
  const screen_point_t south_west = TurnToScreen(At(MaskRect.x0, MaskRect.y0));
  EXPECT_EQ(frame[0][0].x, south_west.x);
  EXPECT_EQ(frame[0][0].y, south_west.y);
}

TEST_F(MaskModeTest, PropertiesOfNoRectangleAreLeftToTheMainWindow) {
  EXPECT_FALSE(ForwardCommandToMode(kCmdMaskProperties));
  MaskRect = {10.0f, 50.0f, 10.1f, 50.1f};
  trova_test::QueueRectAnswer(true, {10.0f, 50.0f, 10.3f, 50.2f});
  host.repaints = 0;
  EXPECT_TRUE(ForwardCommandToMode(kCmdMaskProperties));
  EXPECT_EQ(MaskRect.x1, 10.3f);
  EXPECT_EQ(host.repaints, 1);
  EXPECT_FALSE(ForwardCommandToMode(kCmdDelete));
  // Closing the map leaves a rectangle of nothing.
  MaskModeObject.Reset();
  EXPECT_EQ(MaskRect.x0, 0.0f);
  EXPECT_EQ(MaskRect.x1, 0.0f);
}

TEST_F(MaskModeTest, WithLevelsTheRectangleSnapsToTheGridOfTheLastButOne) {
  TheMap.bits = {24, 16, 12};
  TheMap.zoom = {0, 1, 2};
  OptionSnapToGrid = 1;
  Drag(At(10.013f, 50.017f), At(10.196f, 50.183f));
  OptionSnapToGrid = 0;
  // Level 1 of 16 bits: a grid of 360 / 2^16 degrees.
  const float cell = 360.0f / 65536.0f;
  for (float v : {MaskRect.x0, MaskRect.y0, MaskRect.x1, MaskRect.y1})
    EXPECT_NEAR(v / cell, std::round(v / cell), 1e-3f) << v;
}

}  // namespace
