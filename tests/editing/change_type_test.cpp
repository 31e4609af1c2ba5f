/*
 * Exercises ChangeObjectType, which edits an object in place when the kind stays the same and
 * otherwise hides it and adds a converted object to the other kind's list. The tests build objects
 * in the global TheMap, convert them, then look up the visible object of the new kind, because the
 * pointer passed in still names the old one. The Garmin type set must be registered and given to
 * the map first, as the expected types are looked up in it.
 */
#include "editing/actions/change_type.h"

#include "editing_fixture.h"
#include "model/garmin_types.h"
#include "model/label_text.h"
#include "model/object_extra.h"

using namespace editing_test;

namespace {

std::vector<std::pair<float, float>> Points(const object_element_t &e) {
  std::vector<std::pair<float, float>> out;
  for (const point_t &p : e.points) out.emplace_back(p.x, p.y);
  return out;
}

class ChangeTypeTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
  }
  // Gives the last object of the kind that is not hidden, or null if there is none. Callers keep
  // just one visible, so the last is the converted one.
  static map_object_t *Shown(unsigned kind) {
    map_object_t *found = nullptr;
    for (map_object_t &o : TheMap.lists[kind].objects)
      if (!IsObjectHidden(o)) found = &o;
    return found;
  }
};

TEST_F(ChangeTypeTest, APolygonBecomesAClosedLineAndBack) {
  map_object_t *lake = AddPolygon({Square(0, 0, 2)});
  lake->label = u"Lake";
  lake->comment = u"deep";
  lake->end_level = 2;
  ASSERT_TRUE(ChangeObjectType(lake, 0x06, kKindPolyline));
  map_object_t *line = Shown(kKindPolyline);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(IsObjectHidden(*lake));
  // The ring stores four corners; the line needs the first again at its end to look closed, so 4
  // points become 5.
  EXPECT_EQ(Points(line->elements[0]), (std::vector<std::pair<float, float>>{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}));
  EXPECT_EQ(line->type, FindTypeDesc(&GarminTypeSet, 0x06, kKindPolyline));
  EXPECT_EQ(line->type_code, 0x06);
  // Modified, and no other flag of the old object's (the label placement aside).
  EXPECT_EQ(line->flags & ~kObjLabelPlaced, kObjModified);
  EXPECT_EQ(Label(*line), "Lake");
  EXPECT_EQ(ToUtf8(line->comment.c_str()), "deep");
  EXPECT_EQ(line->end_level, 2);
  EXPECT_EQ(line->source_offset, -1);
  EXPECT_EQ(NameOf(*UndoList.back()).substr(0, 26), "convert to polyline [Lake ");

  ASSERT_TRUE(ChangeObjectType(line, 0x3c, kKindPolygon));
  map_object_t *again = Shown(kKindPolygon);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, lake);
  EXPECT_EQ(Points(again->elements[0]), (std::vector<std::pair<float, float>>{{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
  EXPECT_EQ(again->elements[0].length_or_area, 4.0f);
  EXPECT_EQ(NameOf(*UndoList.back()).substr(0, 26), "convert to polygon [Lake (");

  // Counted before the undos, so that a redo which built another polygon would show as a larger
  // number.
  const size_t polygons = TheMap.lists[kKindPolygon].objects.size();
  // The newest goes first: this hides again and shows line, the next hides line and shows lake.
  UndoLastAction();
  UndoLastAction();
  EXPECT_FALSE(IsObjectHidden(*lake));
  EXPECT_TRUE(IsObjectHidden(*line));
  EXPECT_TRUE(IsObjectHidden(*again));
  RedoLastAction();
  RedoLastAction();
  EXPECT_TRUE(IsObjectHidden(*lake));
  EXPECT_FALSE(IsObjectHidden(*again));
  // Redo reuses the objects the first Do made.
  EXPECT_EQ(TheMap.lists[kKindPolygon].objects.size(), polygons);
}

// Each row converts a line of one element (and a deleted one) to a polygon.
TEST_F(ChangeTypeTest, LinesMadePolygonsKeepOnlyWhatTheShapeNeeds) {
  struct Case {
    const char *what;
    std::vector<point_t> points;
    std::vector<std::pair<float, float>> ring;
  };
  // In the third row the only point is both first and last, so dropping the repeat leaves no
  // points.
  const Case cases[] = {
      {"an open line keeps every point", {{0, 0}, {1, 1}, {2, 0}}, {{0, 0}, {1, 1}, {2, 0}}},
      {"a closed line loses its repeated point", {{0, 0}, {1, 1}, {2, 0}, {0, 0}}, {{0, 0}, {1, 1}, {2, 0}}},
      {"a single point is its own end", {{3, 3}}, {}},
      {"an empty element stays empty", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Without a fresh map, Shown could find an earlier row's polygon.
    ResetEditingState();
    TheMap.type_set = &GarminTypeSet;
    object_element_t e;
    e.points = c.points;
    object_element_t gone = Element({{50, 50}, {51, 51}, {52, 50}});
    gone.deleted = 1;
    map_object_t *road = AddObject(TheMap, kKindPolyline, {e, gone}, 0x06);
    // Road data on the source shows that the polygon gets road_id -1 and no nodes, while the
    // hidden road keeps its 9 for an undo to bring back.
    object_extra_t &extra = GetObjectExtra(&road->extra);
    extra.road_id = 9;
    extra.nodes.resize(1);
    ASSERT_TRUE(ChangeObjectType(road, 0x3c, kKindPolygon));
    map_object_t *poly = Shown(kKindPolygon);
    ASSERT_NE(poly, nullptr);
    // The deleted element is no part of the polygon.
    ASSERT_EQ(poly->elements.size(), 1u);
    EXPECT_EQ(Points(poly->elements[0]), c.ring);
    // No road any more.
    ASSERT_NE(poly->extra, nullptr);
    EXPECT_EQ(poly->extra->road_id, -1);
    EXPECT_TRUE(poly->extra->nodes.empty());
    EXPECT_EQ(road->extra->road_id, 9);
  }
  // An empty element made a line reads no point.
  map_object_t *empty = AddPolygon({object_element_t{}});
  ASSERT_TRUE(ChangeObjectType(empty, 0x06, kKindPolyline));
  map_object_t *line = Shown(kKindPolyline);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->elements[0].points.empty());
}

TEST_F(ChangeTypeTest, PolygonsMadeOfSeveralRingsGetTheirHolesBehindTheirOuters) {
  // The hole is listed first but lies in the 4-wide square at the origin, so it has to move behind
  // that one: the order by x goes from 1, 10, 0 to 10, 0, 1.
  object_element_t hole = Square(1, 1, 1, 1);
  map_object_t *line = AddObject(TheMap, kKindPolyline, {hole, Square(10, 10, 1), Square(0, 0, 4)}, 0x06);
  ASSERT_TRUE(ChangeObjectType(line, 0x3c, kKindPolygon));
  map_object_t *poly = Shown(kKindPolygon);
  ASSERT_NE(poly, nullptr);
  ASSERT_EQ(poly->elements.size(), 3u);
  EXPECT_EQ(poly->elements[0].points[0].x, 10.0f);
  EXPECT_EQ(poly->elements[1].points[0].x, 0.0f);
  EXPECT_EQ(poly->elements[2].hole, 1);
}

TEST_F(ChangeTypeTest, AnotherCodeOfTheSameKindAndItsUndo) {
  map_object_t *point = AddObject(TheMap, kKindPoint, {}, 0x2a00);
  AddObjectPointItem(point->points, object_point_t{});
  point->label = u"Cafe";
  // Kept because the change overwrites point->type; the name and undo checks need it.
  type_desc_t *old_type = point->type;
  ASSERT_TRUE(ChangeObjectType(point, 0x2f06, kKindPoint));
  EXPECT_EQ(point->type_code, 0x2f06);
  EXPECT_EQ(point->type, FindTypeDesc(&GarminTypeSet, 0x2f06, kKindPoint));
  EXPECT_EQ(point->flags & kObjModified, kObjModified);
  // Named when made: the type it had.
  pstring name(u"change type [");
  map_object_t before = *point;
  // point already carries 0x2f06 here, so the copy gets its old type back to yield the expected
  // name.
  before.type = old_type;
  before.type_code = 0x2a00;
  GetObjectDisplayName(before, name);
  name += u"]";
  EXPECT_EQ(NameOf(*UndoList.back()), ToUtf8(name.c_str()));
  UndoLastAction();
  EXPECT_EQ(point->type, old_type);
  EXPECT_EQ(point->type_code, 0x2a00);
  EXPECT_EQ(point->flags & kObjModified, 0);
  // A point does not become a line, and kind 0 is no conversion.
  EXPECT_FALSE(ChangeObjectType(point, 0x06, kKindPolyline));
  map_object_t *line = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})}, 0x06);
  EXPECT_FALSE(ChangeObjectType(line, 0x2f06, kKindPoint));
  EXPECT_FALSE(IsObjectHidden(*point));
  // The undo emptied the list, and the two refused conversions added nothing.
  EXPECT_EQ(UndoList.size(), 0u);
}

}  // namespace
