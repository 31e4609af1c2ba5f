/*
 * Exercises creating, deleting and converting map objects, waypoints, routes and tracks, and the
 * undo entries these leave. The global CreateWtrKind decides what CreateObject makes from the
 * drawn points: 0 an ordinary map object, 1 a waypoint, 2 a route, which also gets a waypoint for
 * each point. Objects stay in TheMap's lists when deleted or when their creation is undone; they
 * are only flagged or hidden, so the tests go on using their pointers through undo and redo.
 * Expected flags are mostly compared whole, which also catches a bit that should not be set.
 */
#include "editing/actions/create_delete.h"

#include <chrono>

#include "editing_fixture.h"
#include "formats/map_loading.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"

using namespace editing_test;

namespace {

class CreateDeleteTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    CreateWtrKind = 0;
    WtrDataPresent = 0;
  }
  // ResetEditingState does not assign CreateWtrKind itself, so it is put to 1 here for the tests
  // that run next.
  void TearDown() override {
    CreateWtrKind = 1;
    EditingTest::TearDown();
  }
  static std::vector<map_object_t *> All(unsigned kind) {
    std::vector<map_object_t *> out;
    for (map_object_t &o : TheMap.lists[kind].objects) out.push_back(&o);
    return out;
  }
};

// Days since 30 December 1899, in UTC: seconds since 1970 divided by 86400, plus the 25569 days
// between the two epochs. Noon on 1 January 1970 is 43200 / 86400 + 25569 = 25569.5.
double NowAsOleDate() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() / 86400.0 +
         25569.0;
}

TEST_F(CreateDeleteTest, ARouteMakesItsWaypointsAndUndoHidesThemAll) {
  CreateWtrKind = 2;
  std::vector<point_t> drawn = {{1, 1}, {2, 2}, {3, 1}};
  ASSERT_TRUE(CreateObject(drawn, kKindPolyline, 0));
  EXPECT_TRUE(drawn.empty());
  const std::vector<map_object_t *> waypoints = All(kKindPoint);
  ASSERT_EQ(waypoints.size(), 3u);
  map_object_t *route = FirstObject(kKindPolyline);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(Label(*route), "RT");
  EXPECT_EQ(route->flags, kObjRoute | kObjModified);
  ASSERT_EQ(route->elements.size(), 1u);
  EXPECT_EQ(route->elements[0].points.size(), 3u);
  // The cast yields null for a record of another class, so the check below covers the record's
  // type too.
  auto *info = dynamic_cast<route_info_t *>(route->extra->wtr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->flags, kRouteGdbFlag);
  ASSERT_EQ(info->waypoints.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const map_object_t &w = *waypoints[i];
    // The route refers to the very objects in the point list, in the order drawn.
    EXPECT_EQ(info->waypoints[i], &w);
    EXPECT_EQ(Label(w), "WP");
    EXPECT_TRUE(IsWaypointObject(w));
    EXPECT_EQ(w.type, nullptr);
    ASSERT_EQ(w.points.size(), 1u);
    EXPECT_EQ(w.points[0].x, static_cast<float>(i + 1));
    // Drawn and found like any point.
    EXPECT_EQ(w.bbox.x0, w.points[0].x);
  }
  EXPECT_TRUE(Selection.empty());
  EXPECT_EQ(WtrDataPresent, 1);
  EXPECT_EQ(NameOf(*UndoList.back()), "create polyline");

  UndoLastAction();
  EXPECT_TRUE(IsObjectHidden(*route));
  for (map_object_t *w : waypoints) EXPECT_TRUE(IsObjectHidden(*w));
  RedoLastAction();
  EXPECT_FALSE(IsObjectHidden(*route));
  for (map_object_t *w : waypoints) EXPECT_FALSE(IsObjectHidden(*w));
  // Redo made nothing new.
  EXPECT_EQ(All(kKindPoint).size(), 3u);
}

TEST_F(CreateDeleteTest, AWaypointTakesTheFixTimeOrTheClock) {
  CreateWtrKind = 1;
  std::vector<point_t> drawn = {{5, 6}};
  // Read before the call so that this and a second reading enclose the stored time. The slack of
  // 1e-6 day, about 0.09 s, absorbs rounding.
  const double before = NowAsOleDate();
  ASSERT_TRUE(CreateObject(drawn, kKindPoint, 0));
  map_object_t *w = FirstObject(kKindPoint);
  ASSERT_NE(w, nullptr);
  auto *record = dynamic_cast<waypoint_info_t *>(w->extra->wtr);
  ASSERT_NE(record, nullptr);
  // The time, a display mode of 2 and a symbol, number 0.
  EXPECT_EQ(record->flags, kWptTime | 0x0002 | kWptSymbol);
  EXPECT_EQ(record->symbol, 0);
  EXPECT_GE(record->time, before - 1e-6);
  EXPECT_LE(record->time, NowAsOleDate() + 1e-6);
  EXPECT_TRUE(Selection.empty());
  EXPECT_EQ(NameOf(*UndoList.back()), "create point");

  gps_fix_t fix{};
  fix.time = 45000.25;
  fix.altitude = 312.5f;
  // With a fix at hand its time replaces the clock; the flags tell which of its fields hold a
  // value.
  fix.flags = kFixTime | kFixAltitude;
  trova_test::SetFakeGpsFix(fix);
  drawn = {{7, 8}};
  ASSERT_TRUE(CreateObject(drawn, kKindPoint, 0));
  record = dynamic_cast<waypoint_info_t *>(TheMap.lists[kKindPoint].objects.back().extra->wtr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->time, 45000.25);
  EXPECT_EQ(record->altitude, 312.5f);
  // The fix has no depth: none is stored as present.
  EXPECT_EQ(record->flags, kWptTime | kWptAltitude | 0x0002 | kWptSymbol);
}

TEST_F(CreateDeleteTest, AMapObjectIsSelectedAndNeedsAPoint) {
  std::vector<point_t> none;
  EXPECT_FALSE(CreateObject(none, kKindPolygon, 0));
  EXPECT_TRUE(TheMap.lists[kKindPolygon].objects.empty());
  std::vector<point_t> drawn = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  ASSERT_TRUE(CreateObject(drawn, kKindPolygon, 1));
  map_object_t *poly = FirstObject(kKindPolygon);
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->type, &TheMap.type_set->records[0]);
  EXPECT_EQ(poly->flags, kObjModified);
  EXPECT_EQ(poly->elements[0].level, 1);
  EXPECT_EQ(poly->elements[0].source_offset, -1);
  EXPECT_EQ(poly->source_offset, -1);
  EXPECT_EQ(poly->elements[0].length_or_area, 4.0f);
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(poly)}));
  EXPECT_EQ(NameOf(*UndoList.back()), "create polygon");
  UndoLastAction();
  EXPECT_TRUE(IsObjectHidden(*poly));
}

TEST_F(CreateDeleteTest, DeletingTheLastElementDeletesTheObject) {
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}}), Element({{2, 2}, {3, 3}})});
  line->label = u"Oak";
  ASSERT_TRUE(DeleteElement(&TheMap.lists[kKindPolyline], line, 0));
  EXPECT_EQ(line->flags, kObjModified);
  EXPECT_EQ(NameOf(*UndoList.back()), "delete element of [Oak (Unknown)]");
  ASSERT_TRUE(DeleteElement(&TheMap.lists[kKindPolyline], line, 1));
  EXPECT_EQ(line->flags, kObjModified | kObjDeleted);
  // Brings back element 1 and the object with it, but kObjModified stays, since the first deletion
  // still stands.
  UndoLastAction();
  EXPECT_EQ(line->flags, kObjModified);
  EXPECT_EQ(line->elements[1].deleted, 0);
  UndoLastAction();
  // Modified only from the first deletion on.
  EXPECT_EQ(line->flags, 0);
  EXPECT_EQ(line->elements[0].deleted, 0);

  // Point items of a point; a modified object keeps its flag through undo.
  map_object_t *point = AddPoint(TheMap, 1, 1, kObjModified);
  // The only item goes, so the point itself becomes hidden. Index 1 is refused at the end, as the
  // point has just item 0.
  ASSERT_TRUE(DeleteElement(nullptr, point, 0));
  EXPECT_EQ(point->points[0].deleted, 1);
  EXPECT_TRUE(IsObjectHidden(*point));
  UndoLastAction();
  EXPECT_EQ(point->flags, kObjModified);
  EXPECT_FALSE(DeleteElement(nullptr, point, 1));
}

TEST_F(CreateDeleteTest, SeveralElementsOfAPolygonAreTheOnesNamed) {
  // Outer A with hole a, outer B with hole b: a and B go, A and b stay.
  map_object_t *poly = AddPolygon({Square(0, 0, 4), Square(1, 1, 1, 1), Square(10, 0, 4), Square(11, 1, 1, 1)});
  // Copied beforehand, because the order of the rings may change once some are deleted and the
  // indices would then mislead.
  const object_element_t a_outer = poly->elements[0], b_hole = poly->elements[3];
  const int level = BeginActionGroup();
  // Both indices count rings as they stand before the call: 1 is a, 2 is B. If the first deletion
  // renumbered the rest, 2 could hit the wrong ring.
  DeleteElements(poly, {1, 2});
  EndActionGroup(level, u"delete [multiple objects]");
  std::vector<const object_element_t *> shown;
  for (const object_element_t &e : poly->elements)
    if (!e.deleted) shown.push_back(&e);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->points[0].x, a_outer.points[0].x);
  EXPECT_EQ(shown[1]->points[0].x, b_hole.points[0].x);
  // b lies in nothing now: no hole.
  EXPECT_EQ(shown[1]->hole, 0);
  ASSERT_EQ(UndoList.size(), 1u);
  UndoLastAction();
  for (const object_element_t &e : poly->elements) EXPECT_EQ(e.deleted, 0);
  // Undo has to restore the hole flags as well, as b lost its own when B went.
  EXPECT_EQ(poly->elements[1].hole, 1);
  EXPECT_EQ(poly->elements[3].hole, 1);
}

TEST_F(CreateDeleteTest, DeleteObjectAndUndo) {
  map_object_t *point = AddPoint(TheMap, 1, 1);
  point->label = u"Well";
  ASSERT_TRUE(DeleteObject(&TheMap.lists[kKindPoint], point));
  // Deleting a whole object does not mark it modified, unlike deleting an element.
  EXPECT_EQ(point->flags, kObjDeleted);
  EXPECT_EQ(NameOf(*UndoList.back()), "delete [Well (Unknown)]");
  UndoLastAction();
  EXPECT_EQ(point->flags, 0);
}

TEST_F(CreateDeleteTest, ConvertingATrackRepeatsItsElementsPerLevel) {
  map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}}), Element({{2, 2}, {3, 3}})});
  track->flags = kObjTrack;
  track->type_code = 0x22;
  track->label = u"Morning";
  ASSERT_TRUE(ConvertWaypointOrTrack({2, 0}, track, kKindPolyline));
  map_object_t *line = &TheMap.lists[kKindPolyline].objects.back();
  ASSERT_NE(line, track);
  ASSERT_EQ(line->elements.size(), 4u);
  // Two elements at two levels make four. The levels come out ascending though given as 2, 0: the
  // track at level 0 first (x 0, 2), then again at level 2.
  const float first_x[] = {0, 2, 0, 2};
  const uint8_t levels[] = {0, 0, 2, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(line->elements[i].points[0].x, first_x[i]) << i;
    EXPECT_EQ(line->elements[i].level, levels[i]) << i;
    EXPECT_EQ(line->elements[i].source_offset, -1) << i;
  }
  // The track's 0x22 is not carried over; the line starts with the set's first record.
  EXPECT_EQ(line->type_code, 0);
  EXPECT_EQ(line->type, &TheMap.type_set->records[0]);
  EXPECT_EQ(Label(*line), "Morning");
  EXPECT_FALSE(IsWtrObject(*line));
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(line)}));
  EXPECT_EQ(NameOf(*UndoList.back()), "convert track [Morning (Track)]");
  // The conversion adds a line and leaves the track as it was, so undo only has to hide the line.
  EXPECT_EQ(track->flags, kObjTrack);
  UndoLastAction();
  EXPECT_TRUE(IsObjectHidden(*line));
  RedoLastAction();
  EXPECT_FALSE(IsObjectHidden(*line));
}

TEST_F(CreateDeleteTest, AWaypointMadeAPointKeepsItsType) {
  map_object_t *w = AddPoint(TheMap, 4, 5, kObjWaypoint);
  // Unlike a track, a waypoint hands its code and type on to the new point.
  w->type_code = 0x2f06;
  w->type = FindTypeDesc(TheMap.type_set, 0x2f06, kKindPoint);
  ASSERT_TRUE(ConvertWaypointOrTrack({1}, w, kKindPoint));
  map_object_t &point = TheMap.lists[kKindPoint].objects.back();
  EXPECT_EQ(point.type_code, 0x2f06);
  EXPECT_EQ(point.type, w->type);
  ASSERT_EQ(point.points.size(), 1u);
  EXPECT_EQ(point.points[0].level, 1);
  EXPECT_EQ(point.points[0].x, 4.0f);
  EXPECT_EQ(NameOf(*UndoList.back()).substr(0, 18), "convert waypoint [");
}

}  // namespace
