// The points mode over a small map: the vertex and edge hits, its two menus and their commands,
// vertex drags with their marks and rubber lines.
#include "view/modes/points_mode.h"

#include "mode_fixture.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"

namespace {

using namespace view_test;

class PointsModeTest : public ModeTest {
 protected:
  void SetUp() override {
    ModeTest::SetUp();
    Use(kPointsMode, PointsModeObject);
  }
  // Points 0.02 degree apart along a row from (10.04, 50.1), every other one a little north.
  static std::vector<point_t> Row(int n) {
    std::vector<point_t> points;
    for (int i = 0; i < n; ++i) points.push_back({10.04f + 0.02f * static_cast<float>(i), 50.1f + 0.004f * (i % 2)});
    return points;
  }
  void MenuAt(screen_point_t p) {
    host.menus.clear();
    ForwardContextMenuToMode(p.x, p.y);
  }
  int32_t OpenedMenu() const { return host.menus.empty() ? kNoMenu : host.menus.back().submenu; }
};

TEST_F(PointsModeTest, DeletingAPointKeepsARingOfThreeAndALineOfTwo) {
  const struct {
    bool polygon;
    int points;
    bool can_delete;
  } kCases[] = {{true, 3, false}, {true, 4, true}, {false, 2, false}, {false, 3, true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.points);
    map_object_t *o = c.polygon ? Ring(Row(c.points)) : Line(Row(c.points));
    Selection = {Whole(o)};
    MenuAt(At(o->elements[0].points[1]));
    ASSERT_EQ(OpenedMenu(), kMenuPoint);
    EXPECT_EQ(host.Enabled(kCmdDeletePoint), c.can_delete);
    EXPECT_EQ(ForwardCommandToMode(kCmdDeletePoint), c.can_delete);
    EXPECT_EQ(o->elements[0].points.size(), static_cast<size_t>(c.can_delete ? c.points - 1 : c.points));
    o->flags |= kObjDeleted;
  }
}

TEST_F(PointsModeTest, SplitIsOfferedInsideALineOnly) {
  map_object_t *line = Line(Row(10));
  Selection = {Whole(line)};
  const struct {
    int vertex;
    bool split;
  } kCases[] = {{0, false}, {9, false}, {5, true}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.vertex);
    MenuAt(At(line->elements[0].points[static_cast<size_t>(c.vertex)]));
    ASSERT_EQ(OpenedMenu(), kMenuPoint);
    EXPECT_EQ(host.Enabled(kCmdSplitPolyline), c.split);
    EXPECT_TRUE(host.Enabled(kCmdReversePoints));
    EXPECT_TRUE(host.Enabled(kCmdGeneralizePoints));
    EXPECT_TRUE(host.Enabled(kCmdPointProperties));
  }
  EXPECT_TRUE(ForwardCommandToMode(kCmdSplitPolyline));
  EXPECT_EQ(line->elements[0].points.size(), 6u);

  map_object_t *ring = Ring(Row(5));
  Selection = {Whole(ring)};
  MenuAt(At(ring->elements[0].points[2]));
  EXPECT_FALSE(host.Enabled(kCmdSplitPolyline));
  EXPECT_FALSE(host.Enabled(kCmdReversePoints));
  EXPECT_FALSE(ForwardCommandToMode(kCmdSplitPolyline));
}

TEST_F(PointsModeTest, APointAddedOnAnEdgeGoesAfterTheSegmentsFirstEnd) {
  map_object_t *line = Line(Row(5));
  Selection = {Whole(line)};
  const point_t a = line->elements[0].points[2], b = line->elements[0].points[3];
  const screen_point_t pa = At(a), pb = At(b);
  const screen_point_t middle = {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
  MenuAt(middle);
  ASSERT_EQ(OpenedMenu(), kMenuLine);
  EXPECT_TRUE(host.Enabled(kCmdAddPointHere));
  EXPECT_FALSE(host.Enabled(kCmdRefreshInners));
  EXPECT_TRUE(ForwardCommandToMode(kCmdAddPointHere));
  const point_vector &points = line->elements[0].points;
  ASSERT_EQ(points.size(), 6u);
  EXPECT_TRUE(PointsEqual(points[2], a));
  EXPECT_TRUE(PointsEqual(points[4], b));
  // The point lies on the segment, under the tap.
  EXPECT_NEAR(At(points[3]).x, middle.x, 1);
  EXPECT_GT(points[3].x, a.x);
  EXPECT_LT(points[3].x, b.x);
  // Nowhere near the object: no menu.
  MenuAt({5, 5});
  EXPECT_EQ(OpenedMenu(), kNoMenu);
}

TEST_F(PointsModeTest, ADraggedVertexShowsItsRubberLines) {
  const struct {
    bool polygon;
    size_t rubber_lines;
  } kCases[] = {{true, 2}, {false, 1}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.polygon);
    map_object_t *o = c.polygon ? Ring(Row(4)) : Line(Row(4));
    Selection = {Whole(o)};
    const screen_point_t p = At(o->elements[0].points[0]);
    MapPointerDown(p.x, p.y, 0);
    ASSERT_TRUE(MouseState.captured);
    host.ticks += 1000;
    MapPointerMove(p.x + 10, p.y + 20, 0);
    // The marks: the first vertex in the grey pen, the others in the vertex pen; the marker and
    // the rubber lines in grey too. All in XOR.
    Paint(0);
    for (const auto &d : host.drawn) EXPECT_TRUE(d.xor_mode);
    const auto vertex_marks = host.LinesIn(SchemeColors[10]);
    EXPECT_EQ(vertex_marks.size(), 2u * 3);
    const auto grey = host.LinesIn(SchemeColors[2]);
    // The first point's mark, the marker, then the rubber lines from the stylus.
    ASSERT_EQ(grey.size(), 2u + 2u + c.rubber_lines);
    for (size_t i = 4; i < grey.size(); ++i) {
      EXPECT_EQ(grey[i][0].x, p.x + 10);
      EXPECT_EQ(grey[i][0].y, p.y + 20);
    }
    EXPECT_EQ(grey[4][1].x, At(o->elements[0].points[c.polygon ? 3 : 1]).x);
    MapPointerUp(p.x + 10, p.y + 20, 0);
    o->flags |= kObjDeleted;
  }
}

TEST_F(PointsModeTest, AVertexDraggedMovesThereATapMovesNothing) {
  OptionStick = 0;
  map_object_t *line = Line(Row(4));
  Selection = {Whole(line)};
  const point_t before = line->elements[0].points[1];
  const screen_point_t p = At(before);
  // A tap: no move reached the mode.
  Tap(p);
  EXPECT_TRUE(PointsEqual(line->elements[0].points[1], before));
  EXPECT_TRUE(UndoList.empty());
  // Jitter that the framework drops is a tap as well.
  MapPointerDown(p.x, p.y, 0);
  MapPointerMove(p.x + 1, p.y, 0);
  MapPointerUp(p.x + 1, p.y, 0);
  EXPECT_TRUE(UndoList.empty());

  Drag(p, {p.x + 30, p.y - 10});
  point_t expected;
  ScreenToMap(p.x + 30, p.y - 10, expected);
  EXPECT_TRUE(PointsEqual(line->elements[0].points[1], expected));
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0].rfind("move point [", 0), 0u);
  OptionStick = 1;
}

TEST_F(PointsModeTest, WithStickADraggedVertexLandsOnANeighboursVertex) {
  OptionStick = 1;
  map_object_t *line = Line(Row(4));
  map_object_t *other = Line({{10.2f, 50.05f}, {10.21f, 50.06f}});
  Selection = {Whole(line)};
  const screen_point_t from = At(line->elements[0].points[1]), to = At(other->elements[0].points[0]);
  MapPointerDown(from.x, from.y, 0);
  host.ticks += 1000;
  MapPointerMove(to.x + 2, to.y - 1, 0);
  // The marker turns to the stuck colour.
  EXPECT_EQ(Paint(SchemeColors[12]).size(), 2u);
  MapPointerUp(to.x + 2, to.y - 1, 0);
  EXPECT_TRUE(PointsEqual(line->elements[0].points[1], other->elements[0].points[0]));
}

TEST_F(PointsModeTest, OneMarkAPixelInTheFirstPointsPenWhereAnElementStarts) {
  object_element_t a, b;
  a.points = {{10.09f, 50.1f}, {10.1f, 50.1f}, {10.11f, 50.1f}};
  b.points = {{10.1f, 50.1f}, {10.1f, 50.11f}};
  map_object_t *o = model_test::AddObject(TheMap, kKindPolyline, {a, b}, 0x0006);
  RefreshObjectGeometry(*o, TheMap, false);
  Selection = {Whole(o)};
  Paint(0);
  // Four pixels: two starts (grey) and two others (the vertex pen), each one X of two strokes.
  EXPECT_EQ(host.LinesIn(SchemeColors[2]).size(), 4u);
  EXPECT_EQ(host.LinesIn(SchemeColors[10]).size(), 4u);
  // Without the one valid selection the mode draws nothing.
  Selection.clear();
  EXPECT_TRUE(Paint(SchemeColors[10]).empty());
}

// Draws while checking from another thread that MapLock is held.
class LockProbeHost : public FakeModeHost {
 public:
  int drawn_unlocked = 0;
  void DrawLines(void *dc, const screen_point_t *points, const int32_t *counts, int32_t lines, uint32_t color,
                 int32_t width, bool xor_mode) override {
    std::thread other([this] {
      if (TryEnterLock(&MapLock)) {
        LeaveLock(&MapLock);
        ++drawn_unlocked;
      }
    });
    other.join();
    FakeModeHost::DrawLines(dc, points, counts, lines, color, width, xor_mode);
  }
};

TEST_F(PointsModeTest, TheMarksAreDrawnUnderTheLock) {
  LockProbeHost probe;
  ModeHost = &probe;
  map_object_t *line = Line(Row(4));
  Selection = {Whole(line)};
  const screen_point_t p = At(line->elements[0].points[1]);
  MapPointerDown(p.x, p.y, 0);
  probe.ticks += 1000;
  MapPointerMove(p.x + 10, p.y, 0);
  ForwardDrawToMode(nullptr, mode_rect_t{0, 0, TheView.client_width, TheView.client_height});
  EXPECT_FALSE(probe.drawn.empty());
  EXPECT_EQ(probe.drawn_unlocked, 0);
  MapPointerUp(p.x + 10, p.y, 0);
  ModeHost = &host;
}

TEST_F(PointsModeTest, ATapAwayFromTheVerticesSelectsWhatIsThere) {
  map_object_t *line = Line(Row(4));
  map_object_t *shop = Point(10.2f, 50.05f);
  map_object_t *waypoint = model_test::AddPoint(TheMap, 10.2f, 50.15f, kObjWaypoint);
  Selection = {Whole(line)};
  Tap(At(10.2f, 50.05f));
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, shop);
  Tap(At(10.2f, 50.15f));
  EXPECT_TRUE(Selection.empty()) << waypoint;
  // Without a valid selection the commands are not the mode's.
  EXPECT_FALSE(ForwardCommandToMode(kCmdReversePoints));
}

TEST_F(PointsModeTest, DoubleTapsAndMenusOnATurnedMapFindTheVertexShown) {
  TheMap.rotation_angle = 1.5707964f;
  TheView.rotate = 1;
  map_object_t *line = Line(Row(6));
  Selection = {Whole(line)};
  const point_t vertex = line->elements[0].points[4];
  const screen_point_t shown = TurnToScreen(At(vertex));
  ASSERT_GT(std::abs(shown.x - At(vertex).x) + std::abs(shown.y - At(vertex).y), 10);
  MenuAt(shown);
  ASSERT_EQ(OpenedMenu(), kMenuPoint);
  TakeServiceCalls();
  ForwardDoubleTapToMode(shown.x, shown.y, 0);
  char expected[96];
  std::snprintf(expected, sizeof expected, "GoToPositionDialog: %.6f %.6f", static_cast<double>(vertex.x),
                static_cast<double>(vertex.y));
  EXPECT_EQ(TakeServiceCalls(), (Calls{expected}));
  // "Point Properties" moves the vertex to the position typed.
  trova_test::QueuePointAnswer(true, {10.3f, 50.2f});
  EXPECT_TRUE(ForwardCommandToMode(kCmdPointProperties));
  EXPECT_TRUE(PointsEqual(line->elements[0].points[4], point_t{10.3f, 50.2f}));
  // A double tap on an edge opens the points as text.
  const screen_point_t a = TurnToScreen(At(line->elements[0].points[0]));
  const screen_point_t b = TurnToScreen(At(line->elements[0].points[1]));
  TakeServiceCalls();
  ForwardDoubleTapToMode((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
  EXPECT_EQ(TakeServiceCalls(), (Calls{"EditPointsAsText: 0"}));
}

TEST_F(PointsModeTest, GeneralizeDropsThePointsTheLevelCannotShow) {
  // Level 0 of 24 bits: points a millionth of a degree off the line go.
  std::vector<point_t> points = {{10.05f, 50.1f}, {10.07f, 50.100001f}, {10.09f, 50.1f}, {10.11f, 50.12f}};
  map_object_t *line = Line(points);
  Selection = {Whole(line)};
  MenuAt(At(line->elements[0].points[3]));
  ASSERT_EQ(OpenedMenu(), kMenuPoint);
  EXPECT_TRUE(host.Enabled(kCmdGeneralizePoints));
  EXPECT_TRUE(ForwardCommandToMode(kCmdGeneralizePoints));
  EXPECT_EQ(line->elements[0].points.size(), 3u);
  // One element changed: the group holds one entry of its own name.
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0].rfind("change points of [", 0), 0u) << History()[0];
  // Without levels the level is unknown: grey, and left to the main window.
  TheMap.bits.clear();
  MenuAt(At(line->elements[0].points[2]));
  EXPECT_FALSE(host.Enabled(kCmdGeneralizePoints));
  EXPECT_FALSE(ForwardCommandToMode(kCmdGeneralizePoints));
}

TEST_F(PointsModeTest, ReverseAndRefreshActOnTheObject) {
  map_object_t *line = Line(Row(4));
  Selection = {Whole(line)};
  const point_t first = line->elements[0].points[0], last = line->elements[0].points[3];
  MenuAt(At(first));
  EXPECT_TRUE(ForwardCommandToMode(kCmdReversePoints));
  EXPECT_TRUE(PointsEqual(line->elements[0].points[0], last));
  map_object_t *ring = Ring(Row(4));
  Selection = {Whole(ring)};
  const screen_point_t a = At(ring->elements[0].points[0]), b = At(ring->elements[0].points[1]);
  MenuAt({(a.x + b.x) / 2, (a.y + b.y) / 2});
  ASSERT_EQ(OpenedMenu(), kMenuLine);
  EXPECT_TRUE(host.Enabled(kCmdRefreshInners));
  EXPECT_TRUE(ForwardCommandToMode(kCmdRefreshInners));
}

}  // namespace
