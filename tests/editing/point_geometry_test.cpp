/*
 * Checks edits to the points of map objects: moving, adding, deleting, reversing and replacing
 * them, and shifting an object or one of its parts. Coordinates are compared as exact floats, so
 * undo has to bring back the old values and not recompute them. Road supplies a line whose routing
 * nodes refer to points by index, and a table follows those indices through each edit, its undo
 * and its redo. The remaining tests cover refused indices, deleted parts, tracks, polygon holes
 * and snapping to the grid.
 */
#include "editing/actions/point_geometry.h"

#include <functional>

#include "editing_fixture.h"
#include "model/garmin_types.h"
#include "model/object_extra.h"
#include "shell/shell_services.h"

using namespace editing_test;

namespace {

// Copies the points into pairs, whose == compares both floats exactly, with no tolerance.
std::vector<std::pair<float, float>> Points(const object_element_t &e) {
  std::vector<std::pair<float, float>> out;
  for (const point_t &p : e.points) out.emplace_back(p.x, p.y);
  return out;
}

// An object without an extra record gives an empty list, just like one whose record has no nodes.
std::vector<uint32_t> NodeIndices(const map_object_t &o) {
  std::vector<uint32_t> out;
  if (o.extra)
    for (const node_ref_t &r : o.extra->nodes) out.push_back(r.point_index);
  return out;
}

class PointGeometryTest : public EditingTest {
 protected:
  // A road of five points (0,0)..(4,0) with a second element, and nodes on points 0, 2 and 4.
  map_object_t *Road() {
    map_object_t *road = AddObject(TheMap, kKindPolyline,
                                   {Element({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), Element({{9, 9}, {8, 8}})});
    RefreshObjectGeometry(*road, TheMap, false);
    object_extra_t &extra = GetObjectExtra(&road->extra);
    extra.road_id = 7;
    extra.nodes.resize(3);
    // 2 * i gives points 0, 2 and 4, which leaves points 1 and 3 free to be deleted without losing
    // a node.
    for (size_t i = 0; i < 3; ++i) extra.nodes[i] = node_ref_t{static_cast<uint32_t>(2 * i), &nodes_[i]};
    return road;
  }
  // Held by the fixture because the roads keep pointers to these nodes; an array local to Road
  // would be gone when it returns.
  routing_node_t nodes_[3] = {{1, 0}, {2, 0}, {3, 0}};
};

TEST_F(PointGeometryTest, MovePointAndUndoGiveBackTheExactFloats) {
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0.1f, 0.3f}, {0.7f, 0.9f}})});
  line->label = u"Elm";
  ASSERT_TRUE(MovePoint(line, 0, 1, point_t{1.5f, 2.25f}));
  EXPECT_EQ(Points(line->elements[0]), (std::vector<std::pair<float, float>>{{0.1f, 0.3f}, {1.5f, 2.25f}}));
  // The moved point is the rightmost one, so the right edge of the box has to go from 0.7 to 1.5
  // here and back again on undo.
  EXPECT_EQ(line->bbox.x1, 1.5f);
  EXPECT_EQ(line->flags & kObjModified, kObjModified);
  EXPECT_EQ(NameOf(*UndoList.back()), "move point [Elm (Unknown)]");
  EXPECT_EQ(trova_test::TakeServiceCalls().back(), "RedrawMap");
  UndoLastAction();
  EXPECT_EQ(Points(line->elements[0]), (std::vector<std::pair<float, float>>{{0.1f, 0.3f}, {0.7f, 0.9f}}));
  EXPECT_EQ(line->bbox.x1, 0.7f);
  EXPECT_EQ(line->flags & kObjModified, 0);
  RedoLastAction();
  EXPECT_EQ(line->elements[0].points[1].y, 2.25f);
}

// Each row: the action on the road's first element, its points after Do, and where the nodes
// (first on points 0, 2, 4) stand then. Undo must give back points and nodes exactly.
TEST_F(PointGeometryTest, PointsAndRoutingNodesFollowEachEdit) {
  struct Case {
    const char *what;
    std::function<bool(map_object_t *)> edit;
    std::vector<std::pair<float, float>> points;
    std::vector<uint32_t> nodes;
  };
  // Adding after point 2 leaves the node on 2 and turns 4 into 5; deleting point 1 turns 2 and 4
  // into 1 and 3. Reversing takes index i to 4 - i while the nodes keep their order in the list,
  // hence 4, 2, 0. With the replaced points, (0,0) is found at index 1 and (4,0) at index 2, while
  // (2,0) no longer exists and its node goes.
  const Case cases[] = {
      {"a point added after point 2 pushes the later nodes on",
       [](map_object_t *o) { return AddPoint(o, 0, 2, point_t{2.5f, 0}); },
       {{0, 0}, {1, 0}, {2, 0}, {2.5f, 0}, {3, 0}, {4, 0}}, {0, 2, 5}},
      {"a point added after the last point is appended",
       [](map_object_t *o) { return AddPoint(o, 0, 4, point_t{5, 0}); },
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {0, 2, 4}},
      {"a deleted point pulls the later nodes back",
       [](map_object_t *o) { return DeletePoint(o, 0, 1); },
       {{0, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 1, 3}},
      {"the node on a deleted point is dropped",
       [](map_object_t *o) { return DeletePoint(o, 0, 2); },
       {{0, 0}, {1, 0}, {3, 0}, {4, 0}}, {0, 3}},
      {"reversing flips the nodes",
       [](map_object_t *o) { return ReversePoints(o, 0); },
       {{4, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}, {4, 2, 0}},
      {"new points find the nodes by position; a gone position drops its node",
       [](map_object_t *o) { return SetElementPoints(o, 0, {{-1, 0}, {0, 0}, {4, 0}}); },
       {{-1, 0}, {0, 0}, {4, 0}}, {1, 2}},
      {"points of another element leave the nodes alone",
       [](map_object_t *o) { return DeletePoint(o, 1, 0); },
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 2, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditingState();
    map_object_t *road = Road();
    const auto points_before = Points(road->elements[0]);
    ASSERT_TRUE(c.edit(road));
    EXPECT_EQ(Points(road->elements[0]), c.points);
    EXPECT_EQ(NodeIndices(*road), c.nodes);
    EXPECT_EQ(road->flags & kObjModified, kObjModified);
    UndoLastAction();
    EXPECT_EQ(Points(road->elements[0]), points_before);
    EXPECT_EQ(NodeIndices(*road), (std::vector<uint32_t>{0, 2, 4}));
    // Equal indices don't prove that the right node is back: deleting point 2 drops this one, and
    // undo has to reinstate the same pointer.
    EXPECT_EQ(road->extra->nodes[1].node, &nodes_[1]);
    EXPECT_EQ(road->flags & kObjModified, 0);
    RedoLastAction();
    EXPECT_EQ(Points(road->elements[0]), c.points);
    EXPECT_EQ(NodeIndices(*road), c.nodes);
  }
}

TEST_F(PointGeometryTest, IndicesOutsideTheElementFailAndChangeNothing) {
  map_object_t *road = Road();
  const auto before = Points(road->elements[0]);
  // The first element has points 0 to 4, so 5 is the first index past its end; in the next call 2
  // is the first element index past the road's two.
  EXPECT_FALSE(MovePoint(road, 0, 5, point_t{1, 1}));
  EXPECT_FALSE(AddPoint(road, 2, 0, point_t{1, 1}));
  EXPECT_FALSE(DeletePoint(road, 0, -1));
  EXPECT_FALSE(SetElementPoints(road, 3, {{1, 1}}));
  // The -1 by which MoveObject means the whole object is refused here.
  EXPECT_FALSE(ReversePoints(road, -1));
  EXPECT_EQ(Points(road->elements[0]), before);
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(road->flags & kObjModified, 0);
}

TEST_F(PointGeometryTest, MoveObjectUndoGivesBackTheExactPositions) {
  // A point near the prime meridian moved by half a degree: 0.1 + 0.5 - 0.5 is not 0.1 in
  // floats, so undo must not move back by the offset.
  const float x = 0.1f, dx = 0.5f;
  // Guards the test itself: if the sum came back to x exactly, an undo that subtracts the offset
  // would pass unnoticed.
  ASSERT_NE((x + dx) - dx, x);
  object_element_t gone = Element({{50, 50}, {51, 51}});
  gone.deleted = 1;
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{x, x}, {x, 20.7f}}), gone});
  ASSERT_TRUE(MoveObject(line, -1, dx, dx));
  EXPECT_EQ(line->elements[0].points[0].x, x + dx);
  // Deleted elements stay where they are.
  EXPECT_EQ(line->elements[1].points[0].x, 50.0f);
  EXPECT_EQ(NameOf(*UndoList.back()), "move [Unknown]");
  UndoLastAction();
  EXPECT_EQ(Points(line->elements[0]), (std::vector<std::pair<float, float>>{{x, x}, {x, 20.7f}}));
  RedoLastAction();
  EXPECT_EQ(line->elements[0].points[1].y, 20.7f + dx);
}

TEST_F(PointGeometryTest, MoveObjectOfPartsAndOfWtrObjects) {
  // One point item moves even when deleted; the whole object skips deleted items.
  map_object_t *point = AddPoint(TheMap, 1, 1);
  object_point_t hidden;
  hidden.x = hidden.y = 5;
  hidden.deleted = 1;
  AddObjectPointItem(point->points, hidden);
  // Names item 1, the hidden one, which goes from 5 to 6. The later move with -1 takes item 0 from
  // 1 to 2 and leaves the hidden one at 6.
  ASSERT_TRUE(MoveObject(point, 1, 1, 0));
  EXPECT_EQ(point->points[1].x, 6.0f);
  EXPECT_EQ(point->points[0].x, 1.0f);
  EXPECT_EQ(NameOf(*UndoList.back()), "move element of [Unknown]");
  ASSERT_TRUE(MoveObject(point, -1, 1, 0));
  EXPECT_EQ(point->points[0].x, 2.0f);
  EXPECT_EQ(point->points[1].x, 6.0f);

  // A track records an entry and its modified flag but stays.
  map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  // Assigned and not or-ed, so that the checks below can compare the whole flag word.
  track->flags = kObjTrack;
  // The moves above have filled the list already, so only the difference counts.
  const size_t entries = UndoList.size();
  ASSERT_TRUE(MoveObject(track, -1, 3, 3));
  EXPECT_EQ(UndoList.size(), entries + 1);
  EXPECT_EQ(track->flags, kObjTrack | kObjModified);
  EXPECT_EQ(track->elements[0].points[0].x, 0.0f);
  UndoLastAction();
  EXPECT_EQ(track->flags, kObjTrack);
}

TEST_F(PointGeometryTest, MovingOnePolygonElementRefreshesItsHoles) {
  // The small ring moved into the large one becomes its hole; moving the whole polygon refreshes
  // nothing.
  map_object_t *poly = AddPolygon({Square(0, 0, 10), Square(20, 20, 2)});
  // 20 - 18 puts the small square at (2, 2), inside the large one of size 10.
  ASSERT_TRUE(MoveObject(poly, 1, -18, -18));
  // The hole refresh is an entry of its own on top of the move. Moving the whole polygon adds just
  // one, since its rings keep their places relative to each other.
  ASSERT_EQ(UndoList.size(), 2u);
  // These 14 characters are the fixed start of the name; what follows is not compared.
  EXPECT_EQ(NameOf(*UndoList.back()).substr(0, 14), "refresh holes ");
  EXPECT_EQ(poly->elements[1].hole, 1);
  ASSERT_TRUE(MoveObject(poly, -1, 1, 1));
  EXPECT_EQ(UndoList.size(), 3u);
}

TEST_F(PointGeometryTest, NewPointsAreSnappedOnDoAndKeptThroughUndoAndRedo) {
  RegisterGarminTypeSet();
  TheMap.type_set = &GarminTypeSet;
  // Together with the option below, this turns snapping on: the 10 bits set the cell size.
  TheMap.bits = {10};
  OptionSnapToGrid = 1;
  // 360 / 2^10 degrees a cell: 0.4 goes to 0.3515625, 1.0 to 1.0546875.
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {2, 2}})}, 0x01);
  ASSERT_TRUE(SetElementPoints(line, 0, {{0.4f, 0.4f}, {1.0f, 1.0f}}));
  // Measured in cells, 0.4 is about 1.14 and 1.0 about 2.84, so they go to 1 and 3, the nearest
  // grid lines. Both results are exact in a float and can be compared with ==.
  const std::vector<std::pair<float, float>> snapped = {{0.3515625f, 0.3515625f}, {1.0546875f, 1.0546875f}};
  EXPECT_EQ(Points(line->elements[0]), snapped);
  EXPECT_EQ(NameOf(*UndoList.back()), "change points of [Major highway]");
  UndoLastAction();
  EXPECT_EQ(Points(line->elements[0]), (std::vector<std::pair<float, float>>{{0, 0}, {2, 2}}));
  RedoLastAction();
  EXPECT_EQ(Points(line->elements[0]), snapped);
  // The option is a global that outlives the test, so it is switched off again.
  OptionSnapToGrid = 0;
}

TEST_F(PointGeometryTest, ReversingTwiceRestoresOrderAndReversingMarksTheObject) {
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 0}, {2, 1}})});
  // Marked before the reversal, so undo must leave the mark; the second half starts from 0 to show
  // the opposite.
  line->flags = kObjModified;
  ASSERT_TRUE(ReversePoints(line, 0));
  EXPECT_EQ(line->elements[0].points[0].x, 2.0f);
  EXPECT_EQ(NameOf(*UndoList.back()), "reverse points [Unknown]");
  UndoLastAction();
  EXPECT_EQ(Points(line->elements[0]), (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {2, 1}}));
  EXPECT_EQ(line->flags, kObjModified);
  // A saved object: reversing changes what is saved, so it marks it; undo clears the mark again.
  line->flags = 0;
  ASSERT_TRUE(ReversePoints(line, 0));
  EXPECT_EQ(line->flags, kObjModified);
  UndoLastAction();
  EXPECT_EQ(line->flags, 0);
}

}  // namespace
