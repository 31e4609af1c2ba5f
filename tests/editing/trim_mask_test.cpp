/*
 * Trims a small live map to the unit square and checks the geometry, flags, bounds, history and
 * saved text that result. The trimming tests prepare TheMap, run the trim, then read back shared
 * state: the map, UndoList, the message log and the recorded service calls. A trim that succeeds
 * leaves a copy as the live map, so pointers taken before it must not be used to inspect the
 * result; the tests go through TheMap.lists again. Where a test asserts on service calls, it
 * drains the earlier ones first.
 */
#include "editing/operations/trim_mask.h"

#include "editing/actions/point_geometry.h"
#include "editing_maps.h"
#include "foundation/geometry.h"
#include "geometry_pass_fixture.h"
#include "view/view_state.h"

using namespace editing_test;

namespace {

// With edges at 0 and 1 the cut points can be read off: a line at y = 0.5 running from x = -1
// enters at (0, 0.5).
constexpr rect_t kMask = {0, 0, 1, 1};

// Prints each edge with six decimals, so differences too small to show there are ignored and a
// mismatch lists all four edges.
std::vector<std::string> BoundsOf(const rect_t &r) {
  return {std::to_string(r.x0), std::to_string(r.y0), std::to_string(r.x1), std::to_string(r.y1)};
}

class TrimTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Must follow the base set-up, so that LoggedWarnings reports only what the test itself
    // caused.
    ClearMessageLog();
  }
  // False trims away the outside; true, used directly by one test below, asks for the inside to
  // go.
  bool Trim() { return TrimToMask(kMask, false); }
};

TEST(TrimBoxes, MeetInsideAndCross) {
  struct row_t {
    rect_t box;
    bool meets, inside;
    const char *what;
  } const rows[] = {
      {{0.2f, 0.2f, 0.8f, 0.8f}, true, true, "inside"},
      {{0, 0, 1, 1}, true, true, "the mask itself: borders are inside"},
      {{-1, 0.5f, 2, 0.6f}, true, false, "across"},
      {{1, 1, 2, 2}, true, false, "touching at a corner"},
      {{1.0001f, 0, 2, 1}, false, false, "east of it"},
      {kEmptyRect, false, true, "an empty box meets nothing"},
  };
  for (const row_t &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(BoxMeetsMask(r.box, kMask), r.meets);
    EXPECT_EQ(BoxInsideMask(r.box, kMask), r.inside);
    // Crossing is not a column of its own: it must equal meeting without being inside. The empty
    // box shows why both are needed, since it counts as inside yet meets nothing.
    EXPECT_EQ(BoxCrossesMask(r.box, kMask), r.meets && !r.inside);
  }
}

TEST_F(TrimTest, CutsCrossingLinesKeepsWhatIsInsideAndRebuildsTheBounds) {
  // The line enters at (0, 0.5), leaves at (0.5, 1), comes back at (0.7, 1) and leaves at (1,
  // 0.5), which gives two live parts.
  map_object_t *line = AddLine({{-1, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0.7f, 2}, {0.7f, 0.5f}, {2, 0.5f}});
  line->label = u"Creek";
  AddPoint(TheMap, 1, 1);
  AddPoint(TheMap, 1.0001f, 0.5f);
  AddPoint(TheMap, 5, 5, kObjWaypoint);
  AddLine({{0.1f, 0.1f}, {0.2f, 0.2f}});
  image_t &image = TheMap.attachments.emplace_back();
  // The image lies wholly outside the mask, yet it must still count in the rebuilt bounds: it
  // gives the -3 edges, the waypoint at (5, 5) the others.
  image.bounds = {-3, -3, -2, -2};
  for (object_list_t &list : TheMap.lists)
    for (map_object_t &o : list.objects) RefreshObjectGeometry(o, TheMap, false);

  ASSERT_TRUE(Trim());
  EXPECT_EQ(Names(UndoList), std::vector<std::string>{"trim outside"});
  // The backup made the live map a copy: the objects are found again by their place.
  auto it = TheMap.lists[kKindPolyline].objects.begin();
  const map_object_t &cut = *it++;
  const map_object_t &kept = *it;
  // The original element stays in place, marked deleted, and the two parts are added after it.
  ASSERT_EQ(cut.elements.size(), 3u);
  EXPECT_TRUE(cut.elements[0].deleted);
  EXPECT_EQ(LiveElements(cut), (std::vector<points_t>{{{0, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}},
                                                      {{0.7f, 1}, {0.7f, 0.5f}, {1, 0.5f}}}));
  EXPECT_EQ(cut.elements[1].source_offset, -1);
  EXPECT_EQ(Label(cut), "Creek");
  EXPECT_TRUE(cut.flags & kObjModified);
  EXPECT_FALSE(cut.flags & kObjDeleted);
  // Zero also rules out kObjModified, so an object that needs no cut is not marked as edited.
  EXPECT_EQ(kept.flags, 0) << "inside: untouched";
  auto point = TheMap.lists[kKindPoint].objects.begin();
  EXPECT_FALSE(point++->flags & kObjDeleted) << "on the border";
  EXPECT_TRUE(point++->flags & kObjDeleted) << "just east";
  EXPECT_FALSE(point->flags & kObjDeleted) << "a waypoint";
  // What is left, the waypoint and the image.
  EXPECT_EQ(BoundsOf(TheMap.bounds), BoundsOf(rect_t{-3, -3, 5, 5}));
}

TEST_F(TrimTest, UndoBringsBackTheMapAsItWasAndRedoTheTrim) {
  AddLine({{-1, 0.5f}, {2, 0.5f}});
  AddPolygon({Square(-0.5f, -0.5f, 1), Square(3, 3, 1)});
  AddPoint(TheMap, 4, 4);
  // Set by hand so that the trim has bounds to replace and undo has known ones to restore.
  TheMap.bounds = {-1, -0.5f, 4, 4};
  const std::string before = SavedText();
  const rect_t bounds = TheMap.bounds;
  ASSERT_TRUE(Trim());
  const std::string trimmed = SavedText();
  // Guards the checks below: if the trim changed nothing, the comparison after undo would pass
  // without proving anything.
  ASSERT_NE(trimmed, before);
  UndoLastAction();
  EXPECT_EQ(SavedText(), before);
  EXPECT_EQ(BoundsOf(TheMap.bounds), BoundsOf(bounds));
  RedoLastAction();
  EXPECT_EQ(SavedText(), trimmed);
}

TEST_F(TrimTest, EmptyMapRecordsTheTrimAndRecentresTheView) {
  TheView.client_width = 240;
  TheView.client_height = 294;
  // The map holds no objects, so these bounds match nothing and exist only to be replaced by the
  // trim.
  TheMap.bounds = {10, 10, 20, 20};
  CenterViewOn({12, 12});
  rect_t shown;
  GetVisibleMapRect(shown);
  // Drops the calls made while the view was being set up, so that the last one recorded below
  // comes from the trim.
  trova_test::TakeServiceCalls();
  ASSERT_TRUE(Trim());
  EXPECT_EQ(Names(UndoList), std::vector<std::string>{"trim outside"});
  EXPECT_EQ(trova_test::TakeServiceCalls().back(), "RedrawMap");
  rect_t now;
  GetVisibleMapRect(now);
  // Only the centre is compared, within 0.001; the extent shown may differ.
  EXPECT_NEAR((now.x0 + now.x1) / 2, (shown.x0 + shown.x1) / 2, 1e-3);
  EXPECT_NEAR((now.y0 + now.y1) / 2, (shown.y0 + shown.y1) / 2, 1e-3);
}

TEST_F(TrimTest, PolygonsKeepTheirClockwiseRingsInsideAndDropSmallPieces) {
  // Counter-clockwise, half outside; a hole inside it; a ring that only grazes the corner.
  AddPolygon({Element({{-0.5f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {-0.5f, 0.8f}}),
              Element({{0.1f, 0.3f}, {0.1f, 0.4f}, {0.2f, 0.4f}, {0.2f, 0.3f}}, 1),
              Element({{1, 1}, {2, 1}, {2, 2}})});
  ASSERT_TRUE(Trim());
  const map_object_t &o = TheMap.lists[kKindPolygon].objects.front();
  const std::vector<points_t> live = LiveElements(o);
  ASSERT_EQ(live.size(), 2u) << "the grazing ring leaves fewer than 3 points";
  // The outer ring is cut at x = 0, and the result is clockwise although the input ran the other
  // way.
  EXPECT_TRUE(SameRing(live[0], {{0, 0.2f}, {0, 0.8f}, {0.5f, 0.8f}, {0.5f, 0.2f}}));
  EXPECT_TRUE(IsClockwise(o.elements[0].points));
  EXPECT_EQ(o.elements[1].hole, 1) << "the hole follows its outer ring";
  // The kept part is 0.5 wide and 0.6 high, so 0.3; the hole's area is not taken off.
  EXPECT_FLOAT_EQ(o.elements[0].length_or_area, 0.3f);
}

// An object cut down to nothing would stay live and be saved as a section without a Data line.
TEST_F(TrimTest, ObjectLeftWithNothingIsDeleted) {
  // Its box crosses the mask; its line passes outside it.
  AddLine({{-1, 0.5f}, {-0.5f, 2}, {2, 2}});
  // The box spans x -1 to 2 and y 0.5 to 2 and so meets the mask, but every segment stays left of
  // x = 0 or above y = 1. A box test alone would not settle this object.
  ASSERT_TRUE(Trim());
  EXPECT_TRUE(TheMap.lists[kKindPolyline].objects.front().flags & kObjDeleted);
  EXPECT_EQ(CountOf(SavedText(), "[POLYLINE]"), 0u);
}

// The inside pieces of crossing elements would be kept by the cut: nothing is changed or recorded.
TEST_F(TrimTest, TrimmingTheInsideChangesAndRecordsNothing) {
  map_object_t *line = AddLine({{-1, 0.5f}, {2, 0.5f}});
  map_object_t *point = AddPoint(TheMap, 0.5f, 0.5f);
  // Puts one entry in the history first, so that a size of 1 afterwards shows the refused trim
  // added none.
  ASSERT_TRUE(PerformAction(new CSetElementPointsAction(line, 0, {{-1, 0.5f}, {2, 0.6f}})));
  const std::string before = SavedText();
  trova_test::TakeServiceCalls();
  EXPECT_FALSE(TrimToMask(kMask, true));
  EXPECT_EQ(SavedText(), before);
  EXPECT_EQ(UndoList.size(), 1u);
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  // Runs the action without PerformAction, to show that the refusal comes from Do itself.
  CTrimMaskAction inside(kMask, true);
  EXPECT_EQ(NameOf(inside), "trim inside");
  EXPECT_FALSE(inside.Do());
  EXPECT_FALSE(point->flags & kObjDeleted);
}

TEST_F(TrimTest, RoadReferencesFollowTheirPointsIntoTheFirstPart) {
  // Nodes on points 0 (outside), 1 and 2 (first part), 4 (second part).
  AddRoad({{-1, 0.5f}, {0.2f, 0.5f}, {0.4f, 0.5f}, {0.4f, 2}, {0.6f, 0.5f}, {0.8f, 0.5f}}, {0, 1, 2, 4});
  ASSERT_TRUE(Trim());
  const map_object_t &road = TheMap.lists[kKindPolyline].objects.front();
  EXPECT_FALSE(road.elements[0].deleted) << "the first live part stands where the references look";
  // The entry point (0, 0.5) takes the place of point 0, so old points 1 and 2 keep their indexes.
  EXPECT_EQ(PointsOf(road.elements[0].points), (points_t{{0, 0.5f}, {0.2f, 0.5f}, {0.4f, 0.5f}, {0.4f, 1}}));
  // Each pair is a point index and a node number counted from 1. Nodes 2 and 3 survive on points 1
  // and 2; node 1 lost its point and node 4 sits on the second part, hence the two dropped
  // references in the warning.
  EXPECT_EQ(NodeRefs(road), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 3}}));
  EXPECT_EQ(LoggedWarnings(),
            std::vector<std::string>{"WARNING: 2 routing node reference(s) of Main Street (Unknown) dropped: their points were "
                                     "cut off its first part."});
  // The file names the nodes on the first Data line it writes.
  const std::string text = SavedText();
  // The file writes y before x: the point x = 0, y = 0.5 appears as (0.50000,0.00000).
  EXPECT_NE(text.find("Data0=(0.50000,0.00000),(0.50000,0.20000),(0.50000,0.40000),(1.00000,0.40000)\r\n"),
            std::string::npos)
      << text;
  // The keys are numbered afresh from 1, so Nod1 now holds point 1 and node 2.
  EXPECT_NE(text.find("Nod1=1,2,0\r\nNod2=2,3,0\r\n"), std::string::npos) << text;
}

TEST_F(TrimTest, RoadInsideKeepsItsReferences) {
  AddRoad({{0.1f, 0.5f}, {0.2f, 0.5f}, {0.3f, 0.5f}}, {0, 2});
  ASSERT_TRUE(Trim());
  EXPECT_EQ(NodeRefs(TheMap.lists[kKindPolyline].objects.front()),
            (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {2, 2}}));
  EXPECT_TRUE(LoggedWarnings().empty());
}

}  // namespace
