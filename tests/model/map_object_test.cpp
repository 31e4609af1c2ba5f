#include "model/map_object.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model_builders.h"

using namespace model_test;

namespace {

int placements = 0;
void CountPlacement(map_object_t &object) {
  ++placements;
  object.flags |= kObjLabelPlaced;
}

// Generic record, a point run 0x0100..0x0105, polyline 0x01 and polygon 0x01.
type_desc_t test_records[4];
type_set_t test_set;

void BuildTestSet() {
  test_records[0] = GenericTypeDesc;
  test_records[1] = type_desc_t{.code = 0x0100, .kind = kKindPoint, .key_end = 0x0105, .name = u"City"};
  test_records[2] = type_desc_t{.code = 0x01, .kind = kKindPolyline, .key_end = 0x10001, .name = u"Road"};
  test_records[3] = type_desc_t{.code = 0x01, .kind = kKindPolygon, .key_end = 0x20001, .name = u"Urban"};
  for (type_desc_t &r : test_records) r.place_label = CountPlacement;
  test_set = type_set_t{.records = test_records, .count = 4, .name = u"Test"};
  CreateTypeSetResources(test_set);
}

// Objects resolve their types through the set of TheMap; the tests use a set of their own.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTestSet();
    saved_set_ = TheMap.type_set;
    TheMap.type_set = &test_set;
    map.type_set = &test_set;
    placements = 0;
  }
  void TearDown() override { TheMap.type_set = saved_set_; }

  map_object_t *Polygon(std::vector<object_element_t> elements) {
    return AddObject(map, kKindPolygon, std::move(elements), 0x01);
  }

  map_data_t map;
  type_set_t *saved_set_ = nullptr;
};

}  // namespace

TEST_F(ObjectTest, TypeDescAndKindTests) {
  struct Case {
    const char *what;
    uint8_t kind;
    uint8_t flags;
    type_desc_t *type;
    type_desc_t *expected;
    bool point, polyline, polygon;
    uint16_t code_seen;
  } cases[] = {
      {"track with a type record", kKindPolyline, kObjTrack, &test_records[2], &test_records[0], false, true, false, 0},
      {"route", kKindPolyline, kObjRoute, nullptr, &test_records[0], false, true, false, 0x33},
      {"waypoint without a type", kKindPoint, kObjWaypoint, nullptr, &test_records[0], true, false, false, 0x33},
      {"polyline with a polygon type", kKindPolyline, 0, &test_records[3], &test_records[3], false, false, true, 0x33},
      {"untyped plain object", kKindPolygon, 0, nullptr, nullptr, false, false, false, 0x33},
      {"track flag on a point", kKindPoint, kObjTrack, &test_records[1], &test_records[1], true, false, false, 0x33},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    map_object_t o;
    o.kind = c.kind;
    o.flags = c.flags;
    o.type = c.type;
    o.type_code = 0x33;
    EXPECT_EQ(GetTypeDesc(o), c.expected);
    EXPECT_EQ(IsPointObject(o), c.point);
    EXPECT_EQ(IsPolylineObject(o), c.polyline);
    EXPECT_EQ(IsPolygonObject(o), c.polygon);
    EXPECT_EQ(GetObjectTypeCode(o), c.code_seen);
  }
}

TEST_F(ObjectTest, HiddenAndWtrTests) {
  map_object_t o;
  file_ref_t file;
  EXPECT_FALSE(IsObjectHidden(o));
  o.source_file = &file;
  EXPECT_FALSE(IsObjectHidden(o));
  file.detached = 1;
  EXPECT_TRUE(IsObjectHidden(o));
  file.detached = 0;
  o.flags = kObjDeleted;
  EXPECT_TRUE(IsObjectHidden(o));
  // The W/T/R test looks at the flags only.
  o.flags = kObjWaypoint;
  o.kind = kKindPolygon;
  EXPECT_TRUE(IsWtrObject(o));
  EXPECT_FALSE(IsWaypointObject(o));
}

TEST_F(ObjectTest, EstimateObjectExtent) {
  map_object_t *tri = AddObject(map, kKindPolyline, {Element({{0, 0}, {3, 0}, {0, 4}})});
  // First pass: farthest from (0,0) is (0,4) at 16; from there (3,0) is 25.
  EXPECT_EQ(EstimateObjectExtent(*tri), 25.0f);

  map_object_t *one = AddObject(map, kKindPolyline, {Element({{1, 1}}), Element({{1, 1}})});
  EXPECT_EQ(EstimateObjectExtent(*one), 0.0f);
  map_object_t *none = AddObject(map, kKindPolyline);
  EXPECT_EQ(EstimateObjectExtent(*none), 0.0f);

  // Deleted elements do not count; longitude shrinks with the first point's latitude.
  object_element_t far = Element({{100, 60}});
  far.deleted = 1;
  map_object_t *north = AddObject(map, kKindPolyline, {Element({{0, 60}, {2, 60}}), far});
  EXPECT_NEAR(EstimateObjectExtent(*north), 1.0f, 1e-5f);
}

TEST_F(ObjectTest, IsElementInside) {
  auto measured = [](object_element_t e) {
    for (const point_t &p : e.points) {
      e.bbox.x0 = std::min(e.bbox.x0, p.x);
      e.bbox.y0 = std::min(e.bbox.y0, p.y);
      e.bbox.x1 = std::max(e.bbox.x1, p.x);
      e.bbox.y1 = std::max(e.bbox.y1, p.y);
    }
    const size_t n = e.points.size();
    float a = 0;
    for (size_t i = 0; i < n; ++i) {
      const point_t &p = e.points[i], &q = e.points[(i + 1) % n];
      a += p.x * q.y - q.x * p.y;
    }
    e.length_or_area = std::abs(a) / 2;
    return e;
  };
  const object_element_t outer = measured(Square(0, 0, 4));
  object_element_t flat = measured(Element({{0, 0}, {4, 0}, {4, 0}}));
  object_element_t other_level = measured(Square(1, 1, 1));
  other_level.level = 1;
  struct Case {
    const char *what;
    object_element_t inner, outer;
    bool inside;
  } cases[] = {
      {"square inside", measured(Square(1, 1, 1)), outer, true},
      {"every point on the boundary", measured(Element({{0, 0}, {0, 4}, {4, 4}})), outer, false},
      {"first points on the boundary, then one inside", measured(Element({{0, 0}, {4, 0}, {2, 2}})), outer, true},
      {"first point outside", measured(Element({{4, 4}, {1, 1}, {1, 2}})), measured(Element({{0, 0}, {0, 6}, {6, 0}})),
       false},
      {"outer of area 0", measured(Element({{1, 0}, {2, 0}})), flat, false},
      {"another level", other_level, outer, false},
      {"inner larger than outer", outer, measured(Square(1, 1, 1)), false},
      {"box not contained", measured(Square(3, 3, 2)), outer, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsElementInside(c.inner, c.outer), c.inside);
  }
}

TEST_F(ObjectTest, SortPolygonElementsPutsHolesBehindTheirOuterElement) {
  object_element_t b = Square(20, 20, 2);
  b.deleted = 1;
  // [hole h1, outer A, hole h2, deleted outer B, outer D]; h1 lies in D, h2 in A.
  map_object_t *o = Polygon({Square(11, 11, 1, 1), Square(0, 0, 4), Square(1, 1, 1, 1), b, Square(10, 10, 4)});
  RefreshObjectGeometry(*o, map, false);
  SortPolygonElements(*o);
  ASSERT_EQ(o->elements.size(), 4u);
  const float expected_x[] = {0, 1, 10, 11};  // A, h2, D, h1
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(o->elements[i].points[0].x, expected_x[i]) << i;
  EXPECT_EQ(o->elements[1].hole, 1);
  EXPECT_EQ(o->elements[3].hole, 1);

  // A hole that no outer element contains goes to the end.
  map_object_t *stray = Polygon({Square(50, 50, 1, 1), Square(0, 0, 4), Square(1, 1, 1, 1)});
  RefreshObjectGeometry(*stray, map, false);
  SortPolygonElements(*stray);
  ASSERT_EQ(stray->elements.size(), 3u);
  EXPECT_EQ(stray->elements[0].points[0].x, 0.0f);
  EXPECT_EQ(stray->elements[1].points[0].x, 1.0f);
  EXPECT_EQ(stray->elements[2].points[0].x, 50.0f);

  // Outer elements only: nothing changes, the deleted element stays.
  map_object_t *plain = Polygon({Square(0, 0, 4), b});
  SortPolygonElements(*plain);
  ASSERT_EQ(plain->elements.size(), 2u);
  EXPECT_EQ(plain->elements[1].deleted, 1);
}

TEST_F(ObjectTest, RefreshMeasuresPolygonsAndKeysThemLikeTheLoader) {
  // Outer areas 4 and 2, a hole of 1: (4 + 2 - 1) / (1 + 2 outer elements).
  map_object_t *o = Polygon({Square(0, 0, 2), Box(5, 5, 2, 1), Square(0.5f, 0.5f, 1, 1)});
  RefreshObjectGeometry(*o, map, false);
  EXPECT_EQ(o->elements[0].length_or_area, 4.0f);
  EXPECT_EQ(o->elements[1].length_or_area, 2.0f);
  EXPECT_EQ(o->elements[2].length_or_area, 1.0f);
  EXPECT_FLOAT_EQ(o->area_key, 5.0f / 3.0f);
  EXPECT_EQ(o->bbox.x0, 0.0f);
  EXPECT_EQ(o->bbox.y1, 6.0f);
  EXPECT_EQ(map.bounds.x1, 7.0f);
  EXPECT_EQ(map.largest_element, 4u);
  // The same formula as the post-load pass: one ring of area A gets A / 2.
  EXPECT_EQ(PolygonAreaKey(4.0f, 1), 2.0f);
  EXPECT_EQ(PolygonAreaKey(6.0f, 2), 2.0f);
}

TEST_F(ObjectTest, AnEditedPolygonNeverMovesAheadOfALargerLoadedOne) {
  // As loaded: a ring of area 6 keyed 6 / 2 = 3, then a ring of area 4 keyed 2.
  map_object_t *large = Polygon({Box(0, 0, 3, 2)});
  large->area_key = 3.0f;
  map_object_t *small = Polygon({Square(10, 10, 2)});
  small->area_key = 2.0f;
  // An edit of the small polygon that keeps its area must keep it behind the larger one.
  RefreshObjectGeometry(*small, map, true);
  EXPECT_EQ(small->area_key, 2.0f);
  EXPECT_EQ(ListOrder(map.lists[kKindPolygon].objects), (std::vector<const map_object_t *>{large, small}));
}

TEST_F(ObjectTest, RefreshRepositionsBehindEqualAndLargerKeys) {
  map_object_t *x = Polygon({Square(0, 0, 2), Box(5, 5, 2, 1), Square(0.5f, 0.5f, 1, 1)});
  map_object_t *a = Polygon({});
  a->area_key = 9.0f;
  map_object_t *b = Polygon({});
  b->area_key = PolygonAreaKey(5.0f, 2);
  map_object_t *c = Polygon({});
  c->area_key = 1.0f;
  RefreshObjectGeometry(*x, map, true);
  EXPECT_EQ(ListOrder(map.lists[kKindPolygon].objects), (std::vector<const map_object_t *>{a, b, x, c}));
  // In order already: no move, also without the flag.
  RefreshObjectGeometry(*x, map, true);
  EXPECT_EQ(ListOrder(map.lists[kKindPolygon].objects), (std::vector<const map_object_t *>{a, b, x, c}));
}

// The walk from the polygon's own place must land where a search of the whole list would: behind
// every other polygon of an equal or larger key. Polygons of the list swapped into another map
// keep their places too.
TEST_F(ObjectTest, RepositionFromThePolygonsOwnPlaceMatchesTheWholeListSearch) {
  const float keys[] = {9, 7, 7, 5, 3, 3, 1};
  const float new_keys[] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  for (size_t moved = 0; moved < std::size(keys); ++moved) {
    for (float key : new_keys) {
      SCOPED_TRACE(testing::Message() << "polygon " << moved << " to key " << key);
      map_data_t other;
      other.type_set = &test_set;
      std::vector<map_object_t *> objects;
      for (float k : keys) {
        objects.push_back(AddObject(other, kKindPolygon, {Box(0, 0, 2 * k, 1)}, 0x01));
        objects.back()->area_key = k;
      }
      map_data_t live;
      live.type_set = &test_set;
      SwapMapData(live, other);
      // Reference: the others in order, the polygon before the first smaller key.
      std::vector<const map_object_t *> expected;
      for (map_object_t *o : objects)
        if (o != objects[moved]) expected.push_back(o);
      auto at = std::find_if(expected.begin(), expected.end(), [&](const map_object_t *o) { return o->area_key < key; });
      const bool stays = (moved == 0 || keys[moved - 1] >= key) &&
                         (moved + 1 == std::size(keys) || keys[moved + 1] <= key);
      if (stays)
        at = expected.begin() + static_cast<ptrdiff_t>(moved);
      expected.insert(at, objects[moved]);
      // A ring whose area gives the new key: twice the key for one outer ring.
      objects[moved]->elements[0] = Box(0, 0, 2 * key, 1);
      RefreshObjectGeometry(*objects[moved], live, true);
      ASSERT_EQ(objects[moved]->area_key, key);
      EXPECT_EQ(ListOrder(live.lists[kKindPolygon].objects), expected);
    }
  }
}

TEST_F(ObjectTest, RefreshPolylinesPointsAndLabels) {
  object_element_t gone = Element({{50, 50}, {60, 60}});
  gone.deleted = 1;
  map_object_t *line = AddObject(map, kKindPolyline, {Element({{0, 0}, {3, 0}, {3, 4}}, 1), gone}, 0x01);
  RefreshObjectGeometry(*line, map, true);
  EXPECT_FLOAT_EQ(line->elements[0].length_or_area, 7.0f);
  EXPECT_EQ(line->elements[0].hole, 0);
  EXPECT_EQ(line->area_key, 0.0f);
  EXPECT_EQ(line->bbox.x1, 3.0f);
  EXPECT_EQ(line->bbox.y1, 4.0f);
  // No label: no extent and no placement.
  EXPECT_EQ(line->extent_hint, 0.0f);
  EXPECT_EQ(placements, 0);

  line->label = u"Main";
  RefreshObjectGeometry(*line, map, true);
  EXPECT_EQ(line->extent_hint, 25.0f);
  EXPECT_EQ(placements, 1);
  EXPECT_TRUE(line->flags & kObjLabelPlaced);

  // Point items: undeleted positions only; the map's bounds never shrink.
  map_object_t *pt = AddPoint(map, 1, 2);
  object_point_t hidden;
  hidden.x = -30;
  hidden.y = -30;
  hidden.deleted = 1;
  AddObjectPointItem(pt->points, hidden);
  pt->type = &test_records[1];
  RefreshObjectGeometry(*pt, map, false);
  EXPECT_EQ(pt->bbox.x0, 1.0f);
  EXPECT_EQ(pt->bbox.y1, 2.0f);
  EXPECT_EQ(map.bounds.x0, 0.0f);
  EXPECT_EQ(map.bounds.x1, 3.0f);
}

TEST(MapObject, AddElementAndPointItemCopyTheirSource) {
  counted_array<object_element_t> elements;
  object_element_t e = Element({{1, 2}, {3, 4}}, 1, 2);
  e.source_offset = 77;
  e.length_or_area = 5;
  AddObjectElement(elements, e);
  AddObjectElement(elements, elements[0]);  // from the array that grows
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[1].points.size(), 2u);
  EXPECT_EQ(elements[1].points[1].y, 4.0f);
  EXPECT_EQ(elements[1].level, 2);
  EXPECT_EQ(elements[1].hole, 1);
  EXPECT_EQ(elements[1].source_offset, 77);
  EXPECT_EQ(elements[1].length_or_area, 5.0f);
  EXPECT_NE(elements[0].points.data(), elements[1].points.data());

  counted_array<object_point_t> points;
  AddObjectPointItem(points, object_point_t{.x = 1, .y = 2, .source_offset = 3, .level = 4, .deleted = 0});
  AddObjectPointItem(points, points[0]);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].level, 4);
  EXPECT_EQ(points[1].source_offset, 3);
}

TEST(MapObject, CopyConstructionLeavesTheExtraRecordBehind) {
  map_object_t o;
  o.label = u"L";
  o.flags = kObjCity;
  AddObjectElement(o.elements, Element({{1, 1}}));
  o.extra = new object_extra_t;
  map_object_t copy(o);
  EXPECT_EQ(copy.extra, nullptr);
  EXPECT_EQ(copy.label, pstring(u"L"));
  EXPECT_EQ(copy.flags, kObjCity);
  EXPECT_EQ(copy.elements.size(), 1u);
}
