/*
 * Checks that holes are merged into their outer ring by a bridge, giving one keyhole ring that
 * runs to the hole and back over the same two points. Two geometry helpers, for the top point of a
 * ring and for a point within an angle, are tested on their own first. The map tests then call
 * RemoveInners, which works in place on TheMap, and compare live elements, flags and log.
 */
#include "editing/operations/remove_inners.h"

#include "foundation/geometry.h"
#include "geometry_pass_fixture.h"

using namespace editing_test;

namespace {

TEST(FindTopPoint, FirstOfTheNorthernmost) {
  // No points give -1; among equally northern points the first index wins, here 1 for (5, 3)
  // before (1, 3).
  EXPECT_EQ(FindTopPoint(point_vector{}), -1);
  EXPECT_EQ(FindTopPoint(point_vector{{0, 1}, {5, 3}, {1, 3}, {2, 2}}), 1);
}

TEST(IsInAngle, CounterClockwiseFromAToB) {
  const point_t o = {0, 0}, east = {1, 0}, north = {0, 1};
  // Both sides belong to the angle, and equal A and B stand for a full turn. IsInAngle takes the
  // vertex o as its third argument, between a and b.
  struct row_t {
    point_t p, a, b;
    bool in;
    const char *what;
  } const rows[] = {
      {{1, 1}, east, north, true, "north-east lies between east and north"},
      {{-1, -1}, east, north, false, "south-west does not"},
      {{-1, -1}, north, east, true, "the other way round it sweeps three quarters"},
      {{2, 0}, east, north, true, "on the first side"},
      {{0, 2}, east, north, true, "on the second side"},
      {{-1, -1}, east, east, true, "A and B the same point"},
  };
  for (const row_t &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(IsInAngle(r.p, r.a, o, r.b), r.in);
  }
}

class RemoveInnersTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The log must start empty, as the complete list of warnings is compared below.
    ClearMessageLog();
  }
};

TEST_F(RemoveInnersTest, SquareWithAHoleBecomesOneKeyholeRing) {
  map_object_t *o = AddPolygon({Square(0, 0, 10), Square(4, 4, 2, 1)});
  ASSERT_TRUE(RemoveInners());
  // The hole is walked against the direction of the outer ring from its top point (6, 6), reached
  // from (10, 10). Both ends of the bridge appear twice, so 4 + 4 points become 10.
  EXPECT_EQ(LiveElements(*o), (std::vector<points_t>{{{0, 0}, {0, 10}, {10, 10}, {6, 6}, {4, 6}, {4, 4}, {6, 4},
                                                       {6, 6}, {10, 10}, {10, 0}}}));
  EXPECT_TRUE(o->elements[1].deleted);
  EXPECT_TRUE(o->flags & kObjModified);
  EXPECT_FLOAT_EQ(o->elements[0].length_or_area, 96.0f);
  EXPECT_EQ(MapModified, 1);
}

TEST_F(RemoveInnersTest, NorthernHoleFirstThenTheSouthernOneMayBridgeToIt) {
  map_object_t *o = AddPolygon({Square(0, 0, 10), Square(4, 1, 2, 1), Square(4, 5, 2, 1)});
  ASSERT_TRUE(RemoveInners());
  const std::vector<points_t> live = LiveElements(*o);
  ASSERT_EQ(live.size(), 1u);
  // A joined hole adds its four points and two repeated ones.
  EXPECT_EQ(live[0].size(), 4u + 6 + 6);
  // The southern hole's top point (6, 3) is bridged to the northern hole's corner (6, 5), now a
  // vertex of the outer ring.
  EXPECT_EQ(live[0], (points_t{{0, 0}, {0, 10}, {10, 10}, {6, 7}, {4, 7}, {4, 5}, {6, 5}, {6, 3}, {4, 3}, {4, 1},
                               {6, 1}, {6, 3}, {6, 5}, {6, 7}, {10, 10}, {10, 0}}));
}

TEST_F(RemoveInnersTest, HoleTouchingAnOuterVertexIsBridgedThere) {
  map_object_t *o = AddPolygon({Element({{0, 0}, {0, 10}, {5, 6}, {10, 10}, {10, 0}}), Square(4, 4, 2, 1)});
  // The hole's top point is set onto the outer vertex (5, 6), so the bridge has length zero and
  // that point stands four times in the result. The geometry is refreshed because the points were
  // replaced by hand.
  o->elements[1].points = {{5, 6}, {6, 4}, {4, 4}};
  RefreshObjectGeometry(*o, TheMap, false);
  ASSERT_TRUE(RemoveInners());
  EXPECT_EQ(LiveElements(*o), (std::vector<points_t>{{{0, 0}, {0, 10}, {5, 6}, {5, 6}, {4, 4}, {6, 4}, {5, 6},
                                                       {5, 6}, {10, 10}, {10, 0}}}));
}

// Nothing to join: not even the orientation of its rings changes.
TEST_F(RemoveInnersTest, PolygonsWithoutHolesAndLeadingHolesStay) {
  map_object_t *plain = AddPolygon({Element({{0, 0}, {10, 0}, {10, 10}, {0, 10}})});
  // The hole comes first here, so no outer ring precedes it to take it in.
  map_object_t *leading = AddPolygon({Square(24, 4, 2, 1), Square(20, 0, 10)});
  map_object_t *waypoint = AddPoint(TheMap, 1, 1, kObjWaypoint);
  const std::vector<points_t> plain_before = LiveElements(*plain), leading_before = LiveElements(*leading);
  ASSERT_TRUE(RemoveInners());
  EXPECT_EQ(LiveElements(*plain), plain_before);
  EXPECT_EQ(LiveElements(*leading), leading_before);
  EXPECT_EQ(plain->flags & kObjModified, 0);
  EXPECT_EQ(leading->flags & kObjModified, 0);
  EXPECT_EQ(waypoint->flags, kObjWaypoint);
}

TEST_F(RemoveInnersTest, HolesThatCannotBeJoinedAreDroppedAndLogged) {
  map_object_t *o = AddPolygon({Square(0, 0, 10), Square(4, 4, 2, 1), Element({}, 1), Square(4, 20, 2, 1)});
  // The offsets come back in hexadecimal in the warnings and show the order of work: the northern
  // hole at 80h before the empty one at 40h, which has no top point.
  o->elements[2].source_offset = 0x40;
  o->elements[3].source_offset = 0x80;
  o->label = u"Lake";
  RefreshObjectGeometry(*o, TheMap, false);
  ASSERT_TRUE(RemoveInners());
  ASSERT_EQ(LiveElements(*o).size(), 1u);
  EXPECT_EQ(LiveElements(*o)[0].size(), 10u);
  // The ring north of the outer one has no vertex above its top point to reach.
  EXPECT_EQ(LoggedWarnings(),
            (std::vector<std::string>{
                "WARNING (offset 80h): Inner ring of Lake (Unknown) dropped: no vertex of the outer ring can be bridged to it.",
                "WARNING (offset 40h): Inner ring of Lake (Unknown) dropped: it has no points."}));
}

// The tried marks follow the outer ring's size, which the file gives: on the stack they would
// overflow it.
TEST_F(RemoveInnersTest, LargeRingsNeedNoStackBuffer) {
  object_element_t outer;
  constexpr int kCount = 400000;
  // The points climb the west side from 0 to about 40, so the outer ring has 400002 vertices to
  // mark for a single hole.
  for (int i = 0; i < kCount; ++i) outer.points.push_back({0, static_cast<float>(i) * 1e-4f});
  outer.points.push_back({50, 50});
  outer.points.push_back({50, 0});
  map_object_t *o = AddPolygon({outer, Square(10, 10, 1, 1)});
  RunOnSmallStack([&] { RemovePolygonInners(TheMap, *o); });
  EXPECT_TRUE(o->elements[1].deleted);
  EXPECT_EQ(o->elements[0].points.size(), static_cast<size_t>(kCount) + 2 + 4 + 2);
}

}  // namespace
