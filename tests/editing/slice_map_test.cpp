/*
 * Slices lines and polygons along a grid of 0.04 degrees and checks the pieces, their order and
 * what becomes of the original. Except in the road test, a cut element stays as a deleted one with
 * its pieces appended behind it, so expected piece indices start at 1. The last test runs slicing,
 * generalizing and the removal of inner rings alike, because these passes share one rule: they ask
 * first, then drop the undo history.
 */
#include "editing/operations/slice_map.h"

#include "editing/actions/point_geometry.h"
#include "editing/operations/generalize.h"
#include "editing/operations/remove_inners.h"
#include "editing_maps.h"
#include "foundation/geometry.h"
#include "geometry_pass_fixture.h"

using namespace editing_test;

namespace {

constexpr float kCell = 0.04f;

class SliceTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ClearMessageLog();
  }
  // Grid lines fall on multiples of 0.04 both ways, so y = 0.5, at 12.5 cells, lies midway between
  // two of them.
  static bool Slice() { return SliceMap(0, kCell, 0, kCell); }
};

TEST_F(SliceTest, LineAcrossThreeColumnsBecomesFourElementsWestToEast) {
  map_object_t *line = AddLine({{0.01f, 0.5f}, {0.13f, 0.5f}});
  ASSERT_TRUE(Slice());
  // Cuts at 0.04, 0.08 and 0.12 give four pieces, and the original is the fifth element.
  ASSERT_EQ(line->elements.size(), 5u);
  EXPECT_TRUE(line->elements[0].deleted);
  const float c1 = kCell, c2 = 2 * kCell, c3 = 3 * kCell;
  EXPECT_EQ(LiveElements(*line), (std::vector<points_t>{{{0.01f, 0.5f}, {c1, 0.5f}},
                                                       {{c1, 0.5f}, {c2, 0.5f}},
                                                       {{c2, 0.5f}, {c3, 0.5f}},
                                                       {{c3, 0.5f}, {0.13f, 0.5f}}}));
  EXPECT_EQ(line->elements[1].source_offset, -1);
  EXPECT_TRUE(line->flags & kObjModified);
  EXPECT_NEAR(line->elements[4].length_or_area, 0.01f, 1e-6) << "measured again";
}

// With one line left the two sides still come out in grid order, whichever way the element runs.
TEST_F(SliceTest, PiecesComeInGridOrderWhicheverWayTheElementRuns) {
  map_object_t *westward = AddLine({{0.05f, 0.5f}, {0.03f, 0.5f}});
  map_object_t *southward = AddLine({{0.5f, 0.05f}, {0.5f, 0.03f}});
  ASSERT_TRUE(Slice());
  // The western piece is the second half of the element, yet comes first; within each piece the
  // points still run from east to west.
  EXPECT_EQ(LiveElements(*westward), (std::vector<points_t>{{{kCell, 0.5f}, {0.03f, 0.5f}},
                                                           {{0.05f, 0.5f}, {kCell, 0.5f}}}));
  EXPECT_EQ(LiveElements(*southward), (std::vector<points_t>{{{0.5f, kCell}, {0.5f, 0.03f}},
                                                            {{0.5f, 0.05f}, {0.5f, kCell}}}));
}

TEST_F(SliceTest, SquareOverACrossingOfLinesBecomesOneRingPerCellSouthToNorth) {
  map_object_t *square = AddPolygon({Square(0.01f, 0.01f, 0.06f)});
  ASSERT_TRUE(Slice());
  ASSERT_EQ(LiveElements(*square).size(), 4u);
  // The crossings are computed, so the corners on the lines may differ in the last bit.
  const float a = 0.01f, b = kCell, c = 0.07f;
  // South-west, south-east, north-west, north-east: rows from the south, and within a row from the
  // west.
  const rect_t cells[] = {{a, a, b, b}, {b, a, c, b}, {a, b, b, c}, {b, b, c, c}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const object_element_t &e = square->elements[i + 1];
    EXPECT_EQ(e.points.size(), 4u);
    EXPECT_NEAR(e.bbox.x0, cells[i].x0, 1e-7);
    EXPECT_NEAR(e.bbox.y0, cells[i].y0, 1e-7);
    EXPECT_NEAR(e.bbox.x1, cells[i].x1, 1e-7);
    EXPECT_NEAR(e.bbox.y1, cells[i].y1, 1e-7);
    EXPECT_TRUE(IsClockwise(e.points));
  }
}

TEST_F(SliceTest, ElementsInsideOneCellAreNotTouched) {
  map_object_t *inside = AddLine({{0.045f, 0.045f}, {0.05f, 0.06f}, {0.07f, 0.05f}});
  map_object_t *mixed = AddObject(TheMap, kKindPolyline,
                                  {Element({{0.045f, 0.045f}, {0.05f, 0.06f}}), Element({{0.01f, 0.5f}, {0.05f, 0.5f}})});
  RefreshObjectGeometry(*mixed, TheMap, false);
  ASSERT_TRUE(Slice());
  EXPECT_EQ(inside->elements.size(), 1u);
  EXPECT_EQ(inside->flags, 0);
  // One element left alone, one deleted original and its two pieces.
  ASSERT_EQ(mixed->elements.size(), 4u);
  EXPECT_FALSE(mixed->elements[0].deleted);
  EXPECT_TRUE(mixed->elements[1].deleted);
}

TEST_F(SliceTest, SliversBecomeDeletedElements) {
  // 1e-8 degrees west of the line: the western pieces are too small to keep.
  const float x = 0.03999999f;
  map_object_t *polygon = AddPolygon({Box(x, 0.5f, 0.05f - x, 0.001f)});
  map_object_t *line = AddLine({{x, 0.5f}, {0.05f, 0.5f}});
  ASSERT_TRUE(Slice());
  for (map_object_t *o : {polygon, line}) {
    // A sliver keeps its slot as a deleted element without points, so the order is original,
    // sliver, live piece.
    ASSERT_EQ(o->elements.size(), 3u);
    EXPECT_TRUE(o->elements[0].deleted);
    EXPECT_TRUE(o->elements[1].deleted) << "the sliver";
    EXPECT_TRUE(o->elements[1].points.empty());
    EXPECT_FALSE(o->elements[2].deleted);
    EXPECT_FALSE(o->flags & kObjDeleted);
  }
}

// Left live with slivers only, it would be saved as a section without a Data line.
TEST_F(SliceTest, ObjectOfSliversOnlyIsDeleted) {
  // The box reaches about 1e-8 degrees to either side of the line at 0.04, so both halves are
  // slivers and no live element remains.
  map_object_t *o = AddPolygon({Box(0.03999999f, 0.5f, 2e-8f, 0.001f)});
  ASSERT_TRUE(Slice());
  EXPECT_TRUE(o->flags & kObjDeleted);
  EXPECT_EQ(CountOf(SavedText(), "[POLYGON]"), 0u);
}

TEST_F(SliceTest, RoadReferencesFollowTheirPointsIntoTheFirstPiece) {
  AddRoad({{0.01f, 0.5f}, {0.02f, 0.5f}, {0.06f, 0.5f}}, {0, 1, 2});
  ASSERT_TRUE(Slice());
  const map_object_t &road = TheMap.lists[kKindPolyline].objects.front();
  // In the road, element 0 holds the first piece itself. The nodes on points 0 and 1 keep their
  // places; the third, at 0.06, lies beyond the cut, so it drops out of the list and one warning
  // is logged.
  EXPECT_EQ(PointsOf(road.elements[0].points), (points_t{{0.01f, 0.5f}, {0.02f, 0.5f}, {kCell, 0.5f}}));
  EXPECT_EQ(NodeRefs(road), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 2}}));
  EXPECT_EQ(LoggedWarnings().size(), 1u);
}

TEST_F(SliceTest, WildCoordinatesAskForNoMoreCutsThanTheWorldHas) {
  // From a damaged file: far beyond any longitude.
  map_object_t *line = AddLine({{179.99f, 0.5f}, {1e12f, 0.5f}});
  ASSERT_TRUE(Slice());
  EXPECT_EQ(LiveElements(*line).size(), 2u) << "cut at 180 degrees";
  const size_t count = line->elements.size();
  ASSERT_TRUE(SliceMap(0, 0, 0, kCell));
  EXPECT_EQ(line->elements.size(), count) << "cells of width 0: nothing";
}

// In place, the passes leave nothing to undo with: the history, whose entries name elements the
// passes moved or removed, goes (after the question), and the map is marked modified.
TEST_F(SliceTest, InPlacePassesClearTheHistoryAndMarkTheMap) {
  struct row_t {
    const char *name;
    bool (*run)();
  } const rows[] = {
      {"slice map", [] { return SliceMap(0, kCell, 0, kCell); }},
      {"generalize map", GeneralizeMap},
      {"remove inner rings", RemoveInners},
  };
  for (const row_t &r : rows) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (yes ? " yes" : " no"));
      ResetEditingState();
      // Something for each pass to change: the line crosses grid lines and has a point about 1e-7
      // off the straight, and the small square is a hole of the large one.
      map_object_t *line = AddLine({{0.01f, 0.5f}, {0.02f, 0.5f + 1e-7f}, {0.13f, 0.5f}});
      AddPolygon({Square(0.01f, 0.01f, 0.05f), Square(0.02f, 0.02f, 0.01f, 1)});
      // Deleting the point and then setting the old points again leaves the geometry as it was,
      // but two entries in the history.
      ASSERT_TRUE(DeletePoint(line, 0, 1));
      ASSERT_TRUE(PerformAction(new CSetElementPointsAction(line, 0, {{0.01f, 0.5f}, {0.02f, 0.5f + 1e-7f},
                                                                       {0.13f, 0.5f}})));
      // The two edits have marked the map; cleared here, the mark can be put down to the pass.
      MapModified = 0;
      const std::string before = SavedText();
      trova_test::TakeServiceCalls();
      trova_test::QueueYesNoAnswer(yes);
      // The pass returns the answer given: on no it must leave history, mark and saved text
      // untouched.
      EXPECT_EQ(r.run(), yes);
      const std::vector<std::string> calls = trova_test::TakeServiceCalls();
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front(), kCannotUndoHead + r.name + "'.\n\nDo you want to continue?\n(Press YES to apply the "
                                                          "action or NO to cancel it.)");
      EXPECT_EQ(UndoList.size(), yes ? 0u : 2u);
      EXPECT_EQ(MapModified, yes ? 1 : 0);
      if (yes) {
        EXPECT_NE(SavedText(), before);
        // Undoing the point edits now would write into elements the pass has changed.
        UndoLastAction();
      } else {
        EXPECT_EQ(SavedText(), before);
      }
    }
  }
}

}  // namespace
