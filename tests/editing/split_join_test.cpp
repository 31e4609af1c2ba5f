/*
 * Exercises the actions that split a polyline, join selected objects, copy an element to a level
 * and extract an element into an object of its own. They share one scheme: the new object or
 * element is appended, undo hides it or marks it deleted, and redo brings the same one back. Roads
 * need extra care, since their nodes are point indices into the first element that must be divided
 * and rebased, and a RoadID must not occur twice among live objects.
 */
#include "editing/actions/split_join.h"

#include "editing_fixture.h"
#include "model/garmin_types.h"
#include "model/object_extra.h"
#include "shell/shell_services.h"

using namespace editing_test;

namespace {

std::vector<float> Xs(const object_element_t &e) {
  std::vector<float> out;
  for (const point_t &p : e.points) out.push_back(p.x);
  return out;
}

// An object without extra data has no nodes and gives an empty list.
std::vector<uint32_t> NodeIndices(const map_object_t &o) {
  std::vector<uint32_t> out;
  if (o.extra)
    for (const node_ref_t &r : o.extra->nodes) out.push_back(r.point_index);
  return out;
}

// The RoadIDs of the live objects, each once.
bool RoadIdsAreUnique() {
  std::vector<int32_t> ids;
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects)
      if (!IsObjectHidden(o) && o.extra && o.extra->road_id != -1) ids.push_back(o.extra->road_id);
  // adjacent_find compares neighbours, so equal ids must be sorted next to each other. Hidden
  // objects were left out because the sources of a join still carry their ids.
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

class SplitJoinTest : public EditingTest {
 protected:
  // Points x = 0..9 on y = 0, RoadID 5, nodes on points 0, 4 and 9.
  map_object_t *Road() {
    object_element_t e;
    for (int i = 0; i < 10; ++i) e.points.push_back({static_cast<float>(i), 0});
    map_object_t *road = AddObject(TheMap, kKindPolyline, {e});
    road->label = u"Long";
    object_extra_t &extra = GetObjectExtra(&road->extra);
    extra.road_id = 5;
    extra.nodes.resize(3);
    // The node at 4 is where the split test cuts, so both pieces have a claim to it.
    const uint32_t at[] = {0, 4, 9};
    for (size_t i = 0; i < 3; ++i) extra.nodes[i] = node_ref_t{at[i], &nodes_[i]};
    RefreshObjectGeometry(*road, TheMap, false);
    return road;
  }
  // The references in the extra data point into this array, so it has to outlive their use; as a
  // fixture member it does, and its addresses can be compared.
  routing_node_t nodes_[3] = {{1, 0}, {2, 0}, {3, 0}};
};

TEST_F(SplitJoinTest, SplittingAtAPointGivesBothPiecesTheCutPoint) {
  map_object_t *road = Road();
  road->flags |= kObjDirIndicator;
  ASSERT_TRUE(SplitPolyline(road, 0, 4));
  EXPECT_EQ(Xs(road->elements[0]), (std::vector<float>{0, 1, 2, 3, 4}));
  ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 2u);
  // The pointer is used again after undo and redo, which must hide and show this object rather
  // than remove it.
  map_object_t *piece = &TheMap.lists[kKindPolyline].objects.back();
  EXPECT_EQ(Xs(piece->elements[0]), (std::vector<float>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Label(*piece), "Long");
  EXPECT_EQ(piece->flags, kObjDirIndicator);
  EXPECT_EQ(piece->elements[0].source_offset, -1);
  EXPECT_EQ(piece->bbox.x0, 4.0f);
  // The nodes from the cut on go with the piece, rebased; the cut node stays in both. The piece
  // is a road of its own.
  EXPECT_EQ(NodeIndices(*road), (std::vector<uint32_t>{0, 4}));
  // Nodes at 4 and 9 less the cut index 4 give 0 and 5.
  EXPECT_EQ(NodeIndices(*piece), (std::vector<uint32_t>{0, 5}));
  EXPECT_EQ(piece->extra->nodes[1].node, &nodes_[2]);
  // The original keeps its RoadID and the piece needs a new one; sharing 5 would leave two live
  // roads with the same id.
  EXPECT_EQ(road->extra->road_id, 5);
  EXPECT_NE(piece->extra->road_id, 5);
  EXPECT_NE(piece->extra->road_id, -1);
  EXPECT_EQ(NameOf(*UndoList.back()), "split polyline [Long (Unknown)]");

  UndoLastAction();
  EXPECT_EQ(Xs(road->elements[0]), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(NodeIndices(*road), (std::vector<uint32_t>{0, 4, 9}));
  EXPECT_TRUE(IsObjectHidden(*piece));
  EXPECT_EQ(road->flags & kObjModified, 0);
  RedoLastAction();
  // The same piece again, not a new one.
  EXPECT_EQ(TheMap.lists[kKindPolyline].objects.size(), 2u);
  EXPECT_FALSE(IsObjectHidden(*piece));
  EXPECT_EQ(Xs(road->elements[0]).size(), 5u);
  EXPECT_EQ(NodeIndices(*road), (std::vector<uint32_t>{0, 4}));
  EXPECT_TRUE(RoadIdsAreUnique());
}

TEST_F(SplitJoinTest, SplittingATrackGivesAPlainLineOfCodeZero) {
  map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}, {2, 0}})});
  track->flags = kObjTrack;
  // The track has no type record and a code of its own; the piece must take over neither of them,
  // nor the track flag.
  track->type = nullptr;
  track->type_code = 0x12;
  ASSERT_TRUE(SplitPolyline(track, 0, 1));
  map_object_t &piece = TheMap.lists[kKindPolyline].objects.back();
  EXPECT_EQ(piece.type_code, 0);
  EXPECT_FALSE(IsWtrObject(piece));
  // Drawn like any line, with the generic record.
  EXPECT_EQ(piece.type, &TheMap.type_set->records[0]);
  EXPECT_TRUE(IsPolylineObject(piece));
}

TEST_F(SplitJoinTest, JoiningGathersLabelsCommentsLevelsAndElements) {
  struct source_t {
    const char16_t *label;
    const char16_t *comment;
    uint8_t end_level;
    uint8_t flags;
  };
  // The rules these sources bring out: the first label that is not empty wins, a repeated comment
  // is taken once, the highest end_level stays (3 out of 1, 3, 2), and the direction flag is lost
  // unless the sources agree on it.
  const source_t sources[] = {{u"", u"A", 1, kObjDirIndicator}, {u"Main", u"A", 3, kObjDirIndicator},
                              {u"Side", u"B", 2, 0}};
  std::vector<map_object_t *> lines;
  for (const source_t &s : sources) {
    // A deleted element in each source: three sources of two elements must give three elements,
    // not six.
    object_element_t gone = Element({{50, 50}, {51, 51}});
    gone.deleted = 1;
    // x is the number of the source, which shows below that the elements are joined in selection
    // order.
    const float x = static_cast<float>(lines.size());
    lines.push_back(AddObject(TheMap, kKindPolyline, {Element({{x, 0}, {x, 1}}), gone}, 0x06));
    lines.back()->label = s.label;
    lines.back()->comment = s.comment;
    lines.back()->end_level = s.end_level;
    lines.back()->flags = s.flags;
    RefreshObjectGeometry(*lines.back(), TheMap, false);
  }
  // Just the second source has a RoadID, so the joined object takes it from there.
  GetObjectExtra(&lines[1]->extra).road_id = 3;
  map_object_t *waypoint = AddPoint(TheMap, 0, 0, kObjWaypoint);
  Selection = {WholeObject(lines[0]), WholeObject(lines[1]), WholeObject(waypoint), WholeObject(lines[2])};
  ASSERT_TRUE(CanJoinSelection());
  ASSERT_TRUE(JoinSelectedObjects());
  map_object_t &joined = TheMap.lists[kKindPolyline].objects.back();
  EXPECT_EQ(Label(joined), "Main");
  EXPECT_EQ(ToUtf8(joined.comment.c_str()), "A\r\nB");
  EXPECT_EQ(joined.end_level, 3);
  // Only some sources point one way.
  EXPECT_EQ(joined.flags, kObjModified);
  EXPECT_EQ(joined.type_code, 0x06);
  ASSERT_EQ(joined.elements.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(joined.elements[i].points[0].x, static_cast<float>(i));
  ASSERT_NE(joined.extra, nullptr);
  EXPECT_EQ(joined.extra->road_id, 3);
  for (map_object_t *line : lines) EXPECT_TRUE(IsObjectHidden(*line));
  EXPECT_FALSE(IsObjectHidden(*waypoint));
  EXPECT_EQ(NameOf(*UndoList.back()), "join objects");
  EXPECT_TRUE(RoadIdsAreUnique());

  UndoLastAction();
  // Undo swaps what is visible: the joined object is hidden and its sources are shown again.
  EXPECT_TRUE(IsObjectHidden(joined));
  for (map_object_t *line : lines) EXPECT_FALSE(IsObjectHidden(*line));
  RedoLastAction();
  EXPECT_FALSE(IsObjectHidden(joined));
  EXPECT_TRUE(IsObjectHidden(*lines[2]));
}

TEST_F(SplitJoinTest, JoinableSelections) {
  map_object_t *line1 = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  map_object_t *line2 = AddObject(TheMap, kKindPolyline, {Element({{2, 2}, {3, 3}})});
  map_object_t *poly = AddPolygon({Square(0, 0, 1)});
  map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  track->flags = kObjTrack;
  map_object_t *waypoint = AddPoint(TheMap, 0, 0, kObjWaypoint);
  map_object_t *hidden = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  hidden->flags = kObjDeleted;
  struct Case {
    const char *what;
    std::vector<selection_item_t> selection;
    bool joinable;
  };
  // Joining takes at least two whole, live objects of one kind. A waypoint beside them does no
  // harm, but a track, a deleted line or a single element of another object does not make up the
  // number.
  const Case cases[] = {
      {"a polyline and a polygon", {WholeObject(line1), WholeObject(poly)}, false},
      {"two polylines and a waypoint", {WholeObject(line1), WholeObject(line2), WholeObject(waypoint)}, true},
      {"one polyline", {WholeObject(line1)}, false},
      {"a polyline and an element of another", {WholeObject(line1), WholeObject(line2, 0)}, false},
      {"a polyline, a track and a deleted line", {WholeObject(line1), WholeObject(track), WholeObject(hidden)}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Selection = c.selection;
    EXPECT_EQ(CanJoinSelection(), c.joinable);
    // The join is tried as well, so the check and the action have to agree.
    EXPECT_EQ(JoinSelectedObjects(), c.joinable);
  }
}

TEST_F(SplitJoinTest, JoinedPolygonsHaveTheirHolesRefreshed) {
  map_object_t *outer = AddPolygon({Square(0, 0, 10)});
  map_object_t *inner = AddPolygon({Square(2, 2, 2)});
  Selection = {WholeObject(outer), WholeObject(inner)};
  ASSERT_TRUE(JoinSelectedObjects());
  map_object_t *made = nullptr;
  // Both sources are hidden by the join, so the joined polygon is found as the live one.
  for (map_object_t &o : TheMap.lists[kKindPolygon].objects)
    if (!IsObjectHidden(o)) made = &o;
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->elements.size(), 2u);
  EXPECT_EQ(made->elements[1].hole, 1);
  // The refresh is recorded after the join, so its entry is the last.
  EXPECT_EQ(NameOf(*UndoList.back()).substr(0, 14), "refresh holes ");
}

TEST_F(SplitJoinTest, CopyingAnElementSnapsItToTheTargetLevel) {
  RegisterGarminTypeSet();
  TheMap.type_set = &GarminTypeSet;
  // Level 1 has 10 bits, a grid of 360 / 1024 = 0.3515625 degrees. 0.4 is 1.14 steps and goes to
  // 1; 1.0 is 2.84 steps and goes to 3, which is 1.0546875.
  TheMap.bits = {24, 10};
  OptionSnapToGrid = 1;
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0.4f, 0.4f}, {1.0f, 1.0f}})}, 0x06);
  ASSERT_TRUE(CopyElement(1, line, 0));
  ASSERT_EQ(line->elements.size(), 2u);
  EXPECT_EQ(line->elements[1].level, 1);
  EXPECT_EQ(line->elements[1].source_offset, -1);
  EXPECT_EQ(Xs(line->elements[1]), (std::vector<float>{0.3515625f, 1.0546875f}));
  UndoLastAction();
  // Undo marks the copy deleted but leaves it in the list, so index 1 stays valid for the redo.
  EXPECT_EQ(line->elements[1].deleted, 1);
  RedoLastAction();
  EXPECT_EQ(line->elements[1].deleted, 0);
  // A point item of a point.
  map_object_t *point = AddObject(TheMap, kKindPoint, {}, 0x2f06);
  object_point_t item;
  item.x = item.y = 0.4f;
  AddObjectPointItem(point->points, item);
  ASSERT_TRUE(CopyElement(1, point, 0));
  ASSERT_EQ(point->points.size(), 2u);
  EXPECT_EQ(point->points[1].x, 0.3515625f);
  EXPECT_EQ(point->points[1].level, 1);
  // A global option, switched off again so that later tests do not snap.
  OptionSnapToGrid = 0;
}

TEST_F(SplitJoinTest, SeveralCopiedElementsOfAPolygonAreTheOnesNamed) {
  map_object_t *poly = AddPolygon({Square(0, 0, 4), Square(1, 1, 1, 1), Square(10, 0, 4), Square(11, 1, 1, 1)});
  // Taken by value, because the calls below make the list grow and may reorder it.
  const object_element_t a = poly->elements[1], b = poly->elements[2];
  // Copied onto their own level: the copy of hole a lies in A, so a refresh between the two
  // copies would put it where B was.
  const int level = BeginActionGroup();
  CopyElements(0, poly, {1, 2});
  EndActionGroup(level, u"copy [multiple elements]");
  std::vector<float> copied;
  // Copies have source_offset -1, which finds them wherever the refresh has put them; sorting then
  // makes their order irrelevant.
  for (const object_element_t &e : poly->elements)
    if (e.source_offset == -1) copied.push_back(e.points[0].x);
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<float>{a.points[0].x, b.points[0].x}));
  ASSERT_EQ(UndoList.size(), 1u);
}

TEST_F(SplitJoinTest, ExtractingMovesAPartIntoAnObjectOfItsOwn) {
  map_object_t *road = Road();
  AddObjectElement(road->elements, Element({{20, 0}, {21, 0}}));
  RefreshObjectGeometry(*road, TheMap, false);
  ASSERT_TRUE(ExtractElement(road, 1));
  map_object_t &piece = TheMap.lists[kKindPolyline].objects.back();
  ASSERT_NE(&piece, road);
  EXPECT_EQ(Xs(piece.elements[0]), (std::vector<float>{20, 21}));
  // The part stays in the old object as a deleted element, which undo revives.
  EXPECT_EQ(road->elements[1].deleted, 1);
  EXPECT_EQ(Label(piece), "Long");
  // The nodes stand on the first element, which stays; the piece is a road of its own.
  EXPECT_EQ(NodeIndices(*road), (std::vector<uint32_t>{0, 4, 9}));
  EXPECT_TRUE(NodeIndices(piece).empty());
  EXPECT_TRUE(RoadIdsAreUnique());
  EXPECT_EQ(NameOf(*UndoList.back()), "extract element [Long (Unknown)]");
  UndoLastAction();
  EXPECT_EQ(road->elements[1].deleted, 0);
  EXPECT_TRUE(IsObjectHidden(piece));
  EXPECT_EQ(road->flags & kObjModified, 0);
  RedoLastAction();
  EXPECT_FALSE(IsObjectHidden(piece));

  // The first element takes its nodes along.
  ResetEditingState();
  road = Road();
  AddObjectElement(road->elements, Element({{20, 0}, {21, 0}}));
  ASSERT_TRUE(ExtractElement(road, 0));
  EXPECT_TRUE(NodeIndices(*road).empty());
  EXPECT_EQ(NodeIndices(TheMap.lists[kKindPolyline].objects.back()), (std::vector<uint32_t>{0, 4, 9}));
  UndoLastAction();
  EXPECT_EQ(NodeIndices(*road), (std::vector<uint32_t>{0, 4, 9}));
}

TEST_F(SplitJoinTest, ExtractingTheLastPartRecordsAnEntryThatChangesNothing) {
  object_element_t gone = Element({{5, 5}, {6, 6}});
  gone.deleted = 1;
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}}), gone});
  const size_t objects = TheMap.lists[kKindPolyline].objects.size();
  // The other element is deleted, so extracting this one would leave an object without live parts.
  // The call still succeeds and records an entry, but it makes no object and sets no flag, on redo
  // either.
  ASSERT_TRUE(ExtractElement(line, 0));
  EXPECT_EQ(TheMap.lists[kKindPolyline].objects.size(), objects);
  EXPECT_EQ(line->flags, 0);
  ASSERT_EQ(UndoList.size(), 1u);
  UndoLastAction();
  EXPECT_EQ(line->flags, 0);
  RedoLastAction();
  EXPECT_EQ(line->flags, 0);
  EXPECT_EQ(line->elements[0].deleted, 0);
  // Past the end: the action fails.
  EXPECT_FALSE(ExtractElement(line, 2));
  EXPECT_EQ(trova_test::TakeServiceCalls().back().substr(0, 28), "ShowError: The action failed");
}

}  // namespace
