/*
 * Checks the dropping of points that lie close to a straight line, from the arithmetic up to the
 * commands. A level's bits give the tolerance, the simplification applies it to a bare point
 * vector, and the object command and the whole-map pass apply that to TheMap. The later tests
 * build shapes there, many only 1e-6 off their line, run a command and read back points, flags,
 * undo history or the reported counts.
 */
#include "editing/operations/generalize.h"

#include <cmath>

#include "editing/actions/point_geometry.h"
#include "geometry_pass_fixture.h"

using namespace editing_test;

namespace {

// The tolerance at 24 bits, about 1.07e-5 degrees.
const float kTolerance24 = 180.0f / 16777216.0f;

// The tolerance is 180 / 2^bits, so 22 bits give 180 / 4194304, and 0x114 cut to 0x14 is 20 bits.
// Dividing by a power of two changes only a float's exponent, which is why exact equality can be
// asked for.
TEST(GeneralizeTolerance, FromTheLevelsBits) {
  map_data_t map;
  map.bits = {24, 22, 0x114};
  EXPECT_EQ(GeneralizeTolerance(map, 0), kTolerance24);
  EXPECT_EQ(GeneralizeTolerance(map, 1), 180.0f / 4194304.0f);
  EXPECT_EQ(GeneralizeTolerance(map, 2), 180.0f / 1048576.0f) << "the bits taken as 8 bits: 0x14";
  EXPECT_EQ(GeneralizeTolerance(map, 3), kTolerance24) << "a level the map does not have";
}

// The factor k scales x before a distance is measured: 1.5e-5 east is above the tolerance of
// 1.07e-5 at k = 1, but at k = 0.5 it counts as 7.5e-6 and the point goes. A point 2e-5 off goes
// at 22 bits, where the tolerance is about 4.29e-5.
TEST(SimplifyPoints, KeepsWhatStandsOutOfTheLine) {
  const float t = kTolerance24;
  struct row_t {
    point_vector points;
    float tolerance, k;
    points_t kept;
    const char *what;
  } const rows[] = {
      {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}},
       t,
       1,
       {{0, 0}, {9, 9}},
       "ten collinear points"},
      {{{0, 0}, {1e-5f, 2e-5f}, {3e-5f, 0}}, 180.0f / 4194304.0f, 1, {{0, 0}, {3e-5f, 0}}, "2e-5 off the line at 22 bits"},
      {{{0, 0}, {1e-5f, 2e-5f}, {3e-5f, 0}}, t, 1, {{0, 0}, {1e-5f, 2e-5f}, {3e-5f, 0}}, "stays at 24 bits"},
      {{{0, 0}, {1.5e-5f, 0.5f}, {0, 1}}, t, 1, {{0, 0}, {1.5e-5f, 0.5f}, {0, 1}}, "1.5e-5 east at k = 1"},
      {{{0, 0}, {1.5e-5f, 0.5f}, {0, 1}}, t, 0.5f, {{0, 0}, {0, 1}}, "counts half at latitude 60"},
      // With a line of length 1 the squared distance is t * t exactly.
      {{{0, 0}, {0.5f, t}, {1, 0}}, t, 1, {{0, 0}, {0.5f, t}, {1, 0}}, "a peak at exactly the tolerance stays"},
      {{{0, 0}, {0.5f, std::nextafter(t, 0.0f)}, {1, 0}}, t, 1, {{0, 0}, {1, 0}}, "just below it goes"},
      // The ends coincide: distances are measured from them.
      {{{0, 0}, {5e-6f, 0}, {0, 3e-5f}, {0, 0}}, t, 1, {{0, 0}, {0, 3e-5f}, {0, 0}}, "a ring back to its start"},
      {{{0, 0}, {1, 1}}, t, 1, {{0, 0}, {1, 1}}, "two points"},
  };
  for (const row_t &r : rows) {
    SCOPED_TRACE(r.what);
    point_vector points = r.points;
    EXPECT_EQ(SimplifyPoints(points, r.tolerance, r.k), r.points.size() - r.kept.size());
    EXPECT_EQ(PointsOf(points), r.kept);
  }
}

TEST(SimplifyPolyline, WorksOnTheRangeOnly) {
  point_vector points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 5}, {5, 0}};
  // The range is index 1 to 3 inclusive and the tolerance is passed squared, so 0.01 stands for a
  // distance of 0.1. Only (2, 0) goes; (1, 0) is just as straight but bounds the range. Five
  // points remain, so index 9 below is past the end.
  EXPECT_EQ(SimplifyPolyline(points, 1, 3, 0.01f, 1), 1u);
  EXPECT_EQ(PointsOf(points), (points_t{{0, 0}, {1, 0}, {3, 0}, {4, 5}, {5, 0}}));
  EXPECT_EQ(SimplifyPolyline(points, 2, 9, 0.01f, 1), 0u) << "a range past the end";
}

// A zigzag of growing swing: each split falls next to the end of its range, so a recursive walk
// would go as deep as the element is long. Run on a small stack, that would crash.
TEST(SimplifyPolyline, DeepSplitsNeedNoStack) {
  point_vector points;
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) points.push_back({static_cast<float>(i), static_cast<float>(i % 2 ? -i : i)});
  // Starts at 1 so that the expected 0 can come only from the call, not from a thread that never
  // started.
  size_t removed = 1;
  RunOnSmallStack([&] { removed = SimplifyPoints(points, 1e-3f, 1); });
  EXPECT_EQ(removed, 0u);
  EXPECT_EQ(points.size(), static_cast<size_t>(kCount));
}

class GeneralizeTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    TheMap.bits = {24, 20};
    TheMap.zoom = {0, 1};
  }
};

// Elements 0 and 3 lose their middle point under one undo entry. Element 2 is as straight as
// element 0, so only its level keeps it whole.
TEST_F(GeneralizeTest, ObjectCommandIsOneHistoryEntryForItsLevel) {
  map_object_t *o = AddObject(TheMap, kKindPolyline,
                              {Element({{0, 0}, {1, 1e-6f}, {2, 0}}), Element({{0, 1}, {1, 1.000001f}}),
                               Element({{0, 2}, {1, 2.000001f}, {2, 2}}, 0, 1), Element({{0, 3}, {1, 3}, {2, 3}}),
                               Element({{0, 4}, {1, 4}, {2, 4}})});
  o->label = u"Path";
  o->elements[4].deleted = 1;
  RefreshObjectGeometry(*o, TheMap, false);
  const std::vector<points_t> before = LiveElements(*o);
  GeneralizeObject(o, 0);
  EXPECT_EQ(Names(UndoList), std::vector<std::string>{"generalize [Path (Unknown)]"});
  std::vector<points_t> expected = before;
  expected[0] = {{0, 0}, {2, 0}};
  expected[3] = {{0, 3}, {2, 3}};
  EXPECT_EQ(LiveElements(*o), expected) << "two points, another level and a deleted element stay";
  EXPECT_EQ(PointsOf(o->elements[4].points), (points_t{{0, 4}, {1, 4}, {2, 4}}));
  EXPECT_TRUE(o->flags & kObjModified);
  UndoLastAction();
  EXPECT_EQ(LiveElements(*o), before);
  EXPECT_FALSE(o->flags & kObjModified);
}

TEST_F(GeneralizeTest, ObjectCommandWithNothingToRemoveRecordsNothing) {
  map_object_t *o = AddLine({{0, 0}, {1, 1}, {2, 0}});
  GeneralizeObject(o, 0);
  EXPECT_TRUE(UndoList.empty());
}

// Routing nodes bound ranges as the end points do; the references follow their points.
TEST_F(GeneralizeTest, RoadNodesAreKeptAndTheirReferencesFollow) {
  const std::initializer_list<point_t> straight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  for (bool whole_map : {false, true}) {
    SCOPED_TRACE(whole_map);
    ResetEditingState();
    // The nodes split the road into ranges 0-3 and 3-5. Points 1, 2 and 4 go, so the references to
    // points 3 and 5 must move to 1 and 2, or they would name points that no longer exist.
    map_object_t *road = AddRoad(straight, {0, 3, 5});
    if (whole_map) {
      ASSERT_TRUE(GeneralizeMap());
      road = &TheMap.lists[kKindPolyline].objects.front();
    } else {
      GeneralizeObject(road, 0);
    }
    EXPECT_EQ(PointsOf(road->elements[0].points), (points_t{{0, 0}, {3, 0}, {5, 0}}));
    EXPECT_EQ(NodeRefs(*road), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 2}, {2, 3}}));
  }
}

// The two points counted are the triangle's middle one and the line's (1, 1e-6). A ring of two
// points encloses nothing, so it is deleted, and its object, having no other ring, goes too. The
// ring's last two points are not counted.
TEST_F(GeneralizeTest, WholeMapDeletesWhatCollapsesAndReportsIt) {
  // A thin triangle: its middle point lies within the tolerance of the other two.
  AddPolygon({Element({{0, 0}, {0.5f, 1e-6f}, {1, 0}})});
  map_object_t *kept = AddPolygon({Square(2, 2, 1)});
  map_object_t *line = AddLine({{0, 0}, {1, 1e-6f}, {2, 0}, {3, 5}});
  map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1e-6f}, {2, 0}})});
  track->flags = kObjTrack;
  trova_test::TakeServiceCalls();
  ASSERT_TRUE(GeneralizeMap());
  EXPECT_EQ(trova_test::TakeServiceCalls().back(),
            "ShowWarning: The number of deleted\n  points = 2\n  elements = 1\n  objects = 1.");
  const map_object_t &thin = TheMap.lists[kKindPolygon].objects.back();
  EXPECT_TRUE(thin.flags & kObjDeleted);
  EXPECT_FALSE(kept->flags & kObjDeleted);
  EXPECT_EQ(PointsOf(line->elements[0].points), (points_t{{0, 0}, {2, 0}, {3, 5}}));
  EXPECT_EQ(track->elements[0].points.size(), 3u) << "tracks are not generalised";
  EXPECT_FLOAT_EQ(line->elements[0].length_or_area, 2.0f + std::sqrt(26.0f)) << "measured again";
  // Unlike the object command, the whole-map pass leaves the changed line without the modified
  // flag.
  EXPECT_EQ(line->flags & kObjModified, 0);
}

TEST_F(GeneralizeTest, WholeMapOnTheThinTriangleAlone) {
  AddPolygon({Element({{0, 0}, {0.5f, 1e-6f}, {1, 0}})});
  trova_test::TakeServiceCalls();
  ASSERT_TRUE(GeneralizeMap());
  EXPECT_EQ(trova_test::TakeServiceCalls().back(),
            "ShowWarning: The number of deleted\n  points = 1\n  elements = 1\n  objects = 1.");
}

// The pass still returns true here, but neither asks nor reports anything.
TEST_F(GeneralizeTest, WholeMapWithoutLinesOrPolygonsDoesNothing) {
  AddPoint(TheMap, 1, 1);
  ASSERT_TRUE(GeneralizeMap());
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  EXPECT_EQ(MapModified, 0);
}

}  // namespace
