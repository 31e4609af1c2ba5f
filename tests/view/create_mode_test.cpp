// The create mode over a small map: taps become points, End makes the object, the kinds of
// W/T/R, its menu and its drawing.
#include "view/modes/create_mode.h"

#include "editing/actions/create_delete.h"
#include "mode_fixture.h"
#include "shell/menu_state.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"

namespace {

using namespace view_test;

// Runs each test in create mode with a polyline as the starting kind. The options set here are
// globals, so a test changes them freely and TearDown puts fixed values back for whichever test
// runs next.
class CreateModeTest : public ModeTest {
 protected:
  void SetUp() override {
    ModeTest::SetUp();
    // With stick off a tap gives exactly the map point under its pixel, which is what MapAt
    // computes; the stick test switches it on for itself.
    OptionStick = 0;
    Use(kCreateMode, CreateModeObject);
    CreateWtrKind = 0;
    SetCreateKind(kKindPolyline);
  }
  void TearDown() override {
    OptionStick = 1;
    CreateWtrKind = 1;
    SetCreateKind(kKindPoint);
    // Written after every test, though only the width test changes it, and before the base fixture
    // is taken down.
    WriteSettingDword(u"Width_New", 1);
    ModeTest::TearDown();
  }
  // Converts by the view as it is now, so it matches a tap only while the view has not moved
  // since.
  static point_t MapAt(screen_point_t p) {
    point_t m;
    ScreenToMap(p.x, p.y, m);
    return m;
  }
  // The pointers lead into the map's own list; take a new vector after a step that makes objects,
  // as the tests do.
  std::vector<map_object_t *> Live(unsigned kind) {
    std::vector<map_object_t *> out;
    for (map_object_t &o : TheMap.lists[kind].objects)
      if (!IsObjectHidden(o)) out.push_back(&o);
    return out;
  }
};

TEST_F(CreateModeTest, TapsMakeALineThatEnterEndsAndTheTypeDialogFollows) {
  const screen_point_t a = {100, 100}, b = {140, 120};
  Tap(a);
  Tap(a);  // the same spot again adds nothing
  Tap(b);
  ASSERT_EQ(CreatedPoints().size(), 2u);
  EXPECT_TRUE(PointsEqual(CreatedPoints()[0], MapAt(a)));
  EXPECT_TRUE(PointsEqual(CreatedPoints()[1], MapAt(b)));

  // The result is dropped on purpose: the check at the end must see only the calls that Enter
  // causes.
  TakeServiceCalls();
  // Queued before Enter, because the type is asked for and applied inside that call.
  trova_test::QueueTypeAnswer(true, 0x0006);
  ForwardEnterToMode();
  EXPECT_TRUE(CreatedPoints().empty());
  const auto lines = Live(kKindPolyline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->elements[0].points.size(), 2u);
  EXPECT_EQ(lines[0]->type_code, 0x0006);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, lines[0]);
  const Calls calls = TakeServiceCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ChangeSelectionTypeForKind: 1"), calls.end());
}

// Two points do not bound an area, so the end is refused from the menu and from the keyboard
// alike, and the points stay for a third tap to complete.
TEST_F(CreateModeTest, APolygonOfTwoPointsCannotEnd) {
  SetCreateKind(kKindPolygon);
  Tap({100, 100});
  Tap({140, 100});
  ForwardContextMenuToMode(0, 0);
  ASSERT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(host.menus[0].submenu, kMenuCreate);
  // Enabled also answers false for a command the menu does not list; the true answer for the next
  // command shows that the states were filled in.
  EXPECT_FALSE(host.Enabled(kCmdEndCreate));
  EXPECT_TRUE(host.Enabled(kCmdRemoveLastPoint));
  // Enter does not pass through the menu, so the grey item alone would not stop it.
  ForwardEnterToMode();
  EXPECT_EQ(CreatedPoints().size(), 2u);
  EXPECT_TRUE(Live(kKindPolygon).empty());
  Tap({120, 140});
  // The states were copied when the menu opened, so it has to be opened again to see the effect of
  // the third point.
  ForwardContextMenuToMode(0, 0);
  EXPECT_TRUE(host.Enabled(kCmdEndCreate));
  EXPECT_TRUE(ForwardCommandToMode(kCmdEndCreate));
  EXPECT_EQ(Live(kKindPolygon).size(), 1u);
}

TEST_F(CreateModeTest, BackspaceCancelAndContinue) {
  Tap({100, 100});
  Tap({120, 100});
  ForwardBackspaceToMode();
  EXPECT_EQ(CreatedPoints().size(), 1u);
  // Continue is accepted as a command yet leaves the one remaining point as it was.
  EXPECT_TRUE(ForwardCommandToMode(kCmdContinueCreate));
  EXPECT_EQ(CreatedPoints().size(), 1u);
  EXPECT_TRUE(ForwardCommandToMode(kCmdCancelCreate));
  EXPECT_TRUE(CreatedPoints().empty());
  // Nothing left: Backspace only repaints.
  host.repaints = 0;
  ForwardBackspaceToMode();
  EXPECT_EQ(host.repaints, 1);
  // The menu's items are grey without points; the point kind has no menu.
  ForwardContextMenuToMode(0, 0);
  EXPECT_FALSE(host.Enabled(kCmdCancelCreate));
  // Cleared so that an empty list afterwards proves that the point kind opened none.
  host.menus.clear();
  SetCreateKind(kKindPoint);
  ForwardContextMenuToMode(0, 0);
  EXPECT_TRUE(host.menus.empty());
  EXPECT_FALSE(ForwardCommandToMode(kCmdDelete));
}

// Kind 2 makes a route: three taps end as three waypoint objects and one polyline joining them.
TEST_F(CreateModeTest, RouteTapsMakeWaypointsAndARouteWithoutATypeDialog) {
  CreateWtrKind = 2;
  Tap({100, 100});
  Tap({130, 110});
  Tap({160, 90});
  TakeServiceCalls();
  ForwardEnterToMode();
  EXPECT_EQ(Live(kKindPoint).size(), 3u);
  for (const map_object_t *w : Live(kKindPoint)) EXPECT_TRUE(IsWaypointObject(*w));
  const auto routes = Live(kKindPolyline);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_TRUE(IsRouteObject(*routes[0]));
  // Searches for a part of the name, so a call such as ChangeSelectionTypeForKind would fail here
  // whatever its argument.
  for (const std::string &line : TakeServiceCalls()) EXPECT_EQ(line.find("Type"), std::string::npos) << line;
}

TEST_F(CreateModeTest, APointIsMadeAtTheReleaseThenTyped) {
  SetCreateKind(kKindPoint);
  trova_test::QueueTypeAnswer(true, 0x2f01);
  MapPointerDown(100, 100, 0);
  EXPECT_TRUE(Live(kKindPoint).empty());
  MapPointerUp(100, 100, 0);
  const auto points = Live(kKindPoint);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0]->type_code, 0x2f01);
  // A waypoint needs no type.
  CreateWtrKind = 1;
  // Also throws away the type call of the first point, which would otherwise fail the search
  // below.
  TakeServiceCalls();
  Tap({150, 100});
  EXPECT_EQ(Live(kKindPoint).size(), 2u);
  for (const std::string &line : TakeServiceCalls()) EXPECT_EQ(line.find("Type"), std::string::npos) << line;
  // A held press opens no menu for points and adds nothing.
  host.gesture = kGestureContextMenu;
  MapPointerDown(120, 120, 0);
  MapPointerUp(120, 120, 0);
  EXPECT_EQ(Live(kKindPoint).size(), 2u);
}

// The pointer rests 3 pixels right of the road's second vertex and 2 above it. The marker's first
// corner is expected 5 pixels left of and above the vertex itself; a marker around the pointer
// would start at x - 2, y - 7 instead.
TEST_F(CreateModeTest, WithStickATapNearAVertexLandsOnIt) {
  OptionStick = 1;
  map_object_t *road = Line({{10.08f, 50.08f}, {10.12f, 50.12f}});
  const point_t vertex = road->elements[0].points[1];
  const screen_point_t p = At(vertex);
  MapPointerMove(p.x + 3, p.y - 2, 0);
  // The marker in the stuck colour at the vertex.
  const auto stuck = Paint(SchemeColors[12]);
  ASSERT_EQ(stuck.size(), 2u);
  EXPECT_EQ(stuck[0][0].x, p.x - 5);
  EXPECT_EQ(stuck[0][0].y, p.y - 5);
  Tap({p.x + 3, p.y - 2});
  ASSERT_EQ(CreatedPoints().size(), 1u);
  EXPECT_TRUE(PointsEqual(CreatedPoints()[0], vertex));
}

// The settings change between paints with the same points in place, so a width read once when the
// line began would fail the second case. The third case stores the text "5", which is not a number
// setting, and the default width 1 is drawn.
TEST_F(CreateModeTest, TheLineTakesWidthAndColourFromTheSettingsAtEachPaint) {
  Tap({100, 100});
  Tap({140, 100});
  MapPointerMove(160, 130, 0);
  const struct {
    bool text;
    uint32_t width;
    int32_t drawn;
  } kCases[] = {{false, 3, 3}, {false, 1, 1}, {true, 5, 1}};
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.width);
    if (c.text)
      WriteSettingString(u"Width_New", u"5");
    else
      WriteSettingDword(u"Width_New", c.width);
    WriteSettingDword(u"Color_New", 0x00123456);
    Paint(0);
    ASSERT_EQ(host.drawn.size(), 2u);
    const FakeModeHost::drawn_t &line = host.drawn[1];
    EXPECT_FALSE(line.xor_mode);
    EXPECT_EQ(line.color, 0x00123456u);
    EXPECT_EQ(line.width, c.drawn);
    // The points and the stylus as the last vertex.
    ASSERT_EQ(line.lines.size(), 1u);
    ASSERT_EQ(line.lines[0].size(), 3u);
    EXPECT_EQ(line.lines[0][2].x, 160);
    EXPECT_EQ(line.lines[0][2].y, 130);
  }
  // A polygon closes back to its first point.
  SetCreateKind(kKindPolygon);
  Tap({100, 100});
  Tap({140, 100});
  Paint(0);
  ASSERT_EQ(host.drawn.size(), 2u);
  ASSERT_EQ(host.drawn[1].lines.size(), 2u);
  // The second polyline is the closing edge; it ends at x 100, where the first tap was.
  EXPECT_EQ(host.drawn[1].lines[1][1].x, 100);
}

}  // namespace
