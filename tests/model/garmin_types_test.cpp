/*
 * Checks the Garmin type table and the functions that rest on it: lookup by code and kind, the
 * drawing resources of each record, the tests that class an object as city, exit, road and so on,
 * and snapping to the map grid. The table is built once for the suite and then read by the tests
 * through GarminTypeSet. Records refer to pens, brushes, fonts and icons by address, so sharing a
 * resource is checked by comparing pointers. Snapping depends on the global OptionSnapToGrid and
 * on the bits of the map's level.
 */
#include "model/garmin_types.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/map_data.h"
#include "model_builders.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"
#include "view/view_services.h"

namespace {

class GarminTypes : public ::testing::Test {
 protected:
  // The tests read the global set directly, so it has to be filled before the first of them runs.
  static void SetUpTestSuite() { InitTypeSets(); }
  // Runs after a failed assertion too, so a test that stops halfway cannot leave snapping on for
  // the next one.
  void TearDown() override { OptionSnapToGrid = 0; }

  // An unknown code yields the generic record at index 0, not null, so callers can read the result
  // without a check.
  static const type_desc_t *Find(unsigned code, unsigned kind) { return FindTypeDesc(&GarminTypeSet, code, kind); }
  static pstring Name(unsigned code, unsigned kind) { return pstring(Find(code, kind)->name); }
};

TEST_F(GarminTypes, InitBuildsTheWholeSortedTable) {
  // One generic record, 387 points, 36 polylines and 53 polygons: 1 + 387 + 36 + 53 = 477. A new
  // row in the table changes this total and the count of its kind below.
  ASSERT_EQ(GarminTypeSet.count, 477u);
  ASSERT_EQ(GarminTypeSet.records, GarminTypeTable.data());
  EXPECT_EQ(pstring(GarminTypeSet.name), pstring(u"Garmin"));
  EXPECT_EQ(GarminTypeSet.capabilities, 3u);
  // The lookup ignores case: the set is named "Garmin".
  EXPECT_EQ(FindTypeSet(u"GARMIN"), &GarminTypeSet);

  unsigned per_kind[3] = {0, 0, 0};
  const type_desc_t *r = GarminTypeSet.records;
  EXPECT_EQ(r[0].generic, 1);
  EXPECT_EQ(pstring(r[0].name), pstring(u"Unknown"));
  // Record 0 is the fallback and is left out of the counts. It still bounds the first real record,
  // whose key must lie above the fallback's key_end.
  for (uint32_t i = 1; i < GarminTypeSet.count; ++i) {
    SCOPED_TRACE(i);
    ASSERT_LE(r[i].key(), r[i].key_end);
    // Sorted, ranges apart: every key finds its own record.
    ASSERT_GT(r[i].key(), r[i - 1].key_end);
    EXPECT_EQ(r[i].generic, 0);
    EXPECT_EQ(r[i].owner, &GarminTypeSet);
    // A record's index is its position in the sorted table, so it has to be assigned after
    // sorting.
    EXPECT_EQ(r[i].index, i);
    ASSERT_NE(r[i].name, nullptr);
    ++per_kind[r[i].kind];
  }
  // 248 point rows, one of them split, and 23 aids to navigation for six types each.
  EXPECT_EQ(per_kind[kKindPoint], 248u + 1u + 23u * 6u);
  EXPECT_EQ(per_kind[kKindPolyline], 36u);
  EXPECT_EQ(per_kind[kKindPolygon], 53u);
  // Built once: a second start-up keeps the records where objects point.
  const type_desc_t *before = GarminTypeSet.records;
  // Registering again must not rebuild or move the table, since the type pointers held by map
  // objects would then dangle.
  RegisterGarminTypeSet();
  EXPECT_EQ(GarminTypeSet.records, before);
}

TEST_F(GarminTypes, LookupByCodeAndRange) {
  // The key puts the kind above the 16 bits of the code, so polyline 0x01 is 0x10001 and polygon
  // 0x01 is 0x20001. Point code 0 therefore meets the generic record's key 0, while polyline code
  // 0 has 0x10000 and a type of its own. Code 0x210f lies inside the run of another type, which is
  // held as two records with one name, 0x2100 to 0x210e and 0x2110 to 0x213f. Codes in a gap, such
  // as 0x2a13 or 0x1240, get the generic record with the range 0 to 0.
  struct Case {
    unsigned code, kind;
    const char16_t *name;
    unsigned first, last;  // key range of the record found
  } cases[] = {
      {0x2105, 0, u"HW Exit with facilities", 0x2100, 0x210e},
      {0x210f, 0, u"HW Exit (service)", 0x210f, 0x210f},
      {0x2110, 0, u"HW Exit with facilities", 0x2110, 0x213f},
      {0x2120, 0, u"HW Exit with facilities", 0x2110, 0x213f},
      {0x2a13, 0, u"Unknown", 0, 0},
      {0x1234, 0, u"Marina with facilities", 0x1200, 0x123f},
      {0x1240, 0, u"Unknown", 0, 0},
      {0x1a05, 0, u"Daybeacon, green square", 0x1a05, 0x1a05},
      {0x1600, 0, u"Navaid", 0x1600, 0x1600},
      {0x1b16, 0, u"Navaid, multi colored", 0x1b16, 0x1b16},
      {0x1b17, 0, u"Unknown", 0, 0},
      {0x5903, 0, u"Small airport", 0x5903, 0x5903},
      {0x5920, 0, u"Airport", 0x5905, 0x593f},
      {0x6618, 0, u"Wooded area", 0x6618, 0x6618},
      {0x0000, 0, u"Unknown", 0, 0},
      {0x01, 1, u"Major highway", 0x10001, 0x10001},
      {0x01, 2, u"Large urban area (>200K)", 0x20001, 0x20001},
      {0x00, 1, u"Road", 0x10000, 0x10000},
      {0x17, 1, u"Unknown", 0, 0},
      {0x2b, 1, u"Marine hazard (no line)", 0x1002b, 0x1002b},
      {0x53, 2, u"Sand/tidal/mud flat", 0x20053, 0x20053},
      {0x54, 2, u"Unknown", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " kind " << c.kind);
    const type_desc_t *t = Find(c.code, c.kind);
    EXPECT_EQ(pstring(t->name), pstring(c.name));
    EXPECT_EQ(t->key(), c.first);
    EXPECT_EQ(t->key_end, c.last);
  }
}

TEST_F(GarminTypes, RecordsCarryTheirRowsResources) {
  // Colours hold red in the lowest byte, then green, then blue: brown is 137, 80, 24 and navy is
  // blue 128 alone.
  const uint32_t black = 0, grey = 0x606060, brown = 137 | (80 << 8) | (24 << 16), navy = 128 << 16;
  struct Case {
    unsigned code, kind;
    // The address of the font variable, not the handle in it, so the comparison holds whatever
    // handle the variable contains.
    draw_handle *font;
    uint32_t color;
  } styles[] = {
      {0x0100, 0, &MapFontBold18, black},  {0x0400, 0, &MapFontBold14, black},
      {0x0700, 0, &LabelFontArial, black}, {0x1400, 0, &MapFontBold18, grey},
      {0x1e00, 0, &MapFontBold14, grey},   {0x2800, 0, &MapFontBold14, grey},
      {0x6200, 0, &LabelFontArial, brown}, {0x6403, 0, &LabelFontArial, brown},
      {0x1c, 1, &LabelFontArial, 200u << 8 | 100u << 16},
      {0x18, 1, &LabelFontArial, 255u << 16}, {0x23, 1, &LabelFontArial, 255u << 8 | 255u << 16},
      {0x21, 1, &LabelFontArial, brown},   {0x14, 1, &LabelFontArial, black},
      {0x3c, 2, &LabelFontArial, navy},    {0x47, 2, &LabelFontArial, navy},
      {0x51, 2, &LabelFontArial, navy},    {0x50, 2, &LabelFontArial, black},
  };
  for (const Case &c : styles) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " kind " << c.kind);
    EXPECT_EQ(Find(c.code, c.kind)->label_font, c.font);
    EXPECT_EQ(Find(c.code, c.kind)->label_color, c.color);
  }

  // Second pens, and the runway centre line drawn like a major highway.
  for (unsigned code : {0x01u, 0x14u, 0x1cu, 0x1du, 0x1eu, 0x27u}) EXPECT_NE(Find(code, 1)->second_pen, nullptr) << code;
  EXPECT_EQ(Find(0x02, 1)->second_pen, nullptr);
  // Both pens are shared by pointer, so restyling the major highway restyles the centre line with
  // it.
  EXPECT_EQ(Find(0x27, 1)->pen, Find(0x01, 1)->pen);
  EXPECT_EQ(Find(0x27, 1)->second_pen, Find(0x01, 1)->second_pen);
  // Water areas outline with the shoreline; definition and background areas draw nothing.
  EXPECT_EQ(Find(0x3c, 2)->pen, Find(0x15, 1)->pen);
  EXPECT_EQ(Find(0x28, 2)->brush, Find(0x49, 2)->brush);
  EXPECT_EQ(Find(0x4c, 2)->pen, Find(0x26, 1)->pen);
  EXPECT_EQ(Find(0x0e, 2)->pen, Find(0x1a, 2)->pen);
  EXPECT_EQ(Find(0x4a, 2)->brush, &HollowBrush);
  EXPECT_EQ(Find(0x4b, 2)->pen, Find(0x50, 2)->pen);
  // Two separate pens are in use here: 0x4b and 0x50 share one, 0x0e and 0x1a the other.
  EXPECT_NE(Find(0x4b, 2)->pen, Find(0x0e, 2)->pen);
  // Kinds keep to their own resources.
  EXPECT_EQ(Find(0x2a00, 0)->icon, Find(0x2a0e, 0)->icon);
  // A point type without an icon of its own refers to the icon for unknown points rather than to
  // null.
  EXPECT_EQ(Find(0x1300, 0)->icon, &UnknownPointIcon);
  // Fields that do not apply to a kind stay null: no pen for a point, no icon or brush for a
  // polyline, no second pen for a polygon. Drawing code has to expect that.
  EXPECT_EQ(Find(0x2a00, 0)->pen, nullptr);
  EXPECT_EQ(Find(0x2a00, 0)->icon_dx, 6);
  EXPECT_EQ(Find(0x01, 1)->icon, nullptr);
  EXPECT_EQ(Find(0x01, 1)->brush, nullptr);
  EXPECT_EQ(Find(0x01, 2)->second_pen, nullptr);
}

TEST_F(GarminTypes, RecordsPointAtObjectsOfTheirKindInTheMapDrawingSet) {
  // Turns the address of a handle variable into its index in the drawing set and returns the
  // description at that index, or null for a variable outside the set.
  auto object = [](draw_handle *variable) -> const map_drawing_object_t * {
    const ptrdiff_t i = variable - MapDrawingObjects;
    return i >= 0 && i < kMapDrawingObjectCount ? &kMapDrawingObjects[i] : nullptr;
  };
  // The null pen and the hollow brush are accepted by address, ahead of the search in the set.
  // Every described object that is not a pen counts as a brush.
  auto is_pen = [&](draw_handle *v) { return v == &NullPen || (object(v) && object(v)->kind == kDrawPen); };
  auto is_brush = [&](draw_handle *v) { return v == &HollowBrush || (object(v) && object(v)->kind != kDrawPen); };
  for (uint32_t i = 0; i < GarminTypeSet.count; ++i) {
    const type_desc_t &r = GarminTypeSet.records[i];
    SCOPED_TRACE(testing::Message() << std::hex << r.code << " kind " << r.kind);
    EXPECT_TRUE(!r.pen || is_pen(r.pen));
    EXPECT_TRUE(!r.second_pen || is_pen(r.second_pen));
    EXPECT_TRUE(!r.brush || is_brush(r.brush));
    if (r.icon) {
      // Icons are checked by position: the pointer must fall on one of the themes in PointIcons
      // unless it is the unknown icon.
      const ptrdiff_t at = r.icon - PointIcons;
      EXPECT_TRUE(r.icon == &UnknownPointIcon || (at >= 0 && at < kGarminIconThemeCount));
    }
  }
  // Unknown types draw in red: the solid brush and the dashed one-pixel pen of scheme colour 4.
  const type_desc_t &generic = GarminTypeSet.records[0];
  EXPECT_EQ(*object(generic.brush), (map_drawing_object_t{kDrawSolidBrush, false, 0, 4, 0, 0}));
  EXPECT_EQ(*object(generic.pen), (map_drawing_object_t{kDrawPen, true, 1, 4, 0, 0}));
  // Every icon theme has a cursor of its own, though the list holds some cursors twice.
  for (int i = 0; i < kGarminIconThemeCount; ++i)
    for (int j = i + 1; j < kGarminIconThemeCount; ++j) EXPECT_NE(kPointIconResources[i], kPointIconResources[j]) << i << " " << j;
}

TEST_F(GarminTypes, TypeClassTests) {
  map_data_t map;
  map.type_set = &GarminTypeSet;
  // Rows stand on both sides of the limits: 0x1100 is a city and 0x1200 is not, 0x2700 is an exit
  // and 0x2800 is not, polyline 0x0c is a road, 0x0d is not and 0x16 is again. The same code under
  // another kind must not match, as polygon 0x16 and polyline 0x4b show.
  struct Case {
    unsigned code, kind;
    uint8_t flags;
    bool typed;  // the object has its record (waypoints may come without)
    bool city, exit, indexed, road, background;
  } cases[] = {
      {0x0100, 0, 0, true, true, false, false, false, false},
      {0x1100, 0, 0, true, true, false, false, false, false},
      {0x1200, 0, 0, true, false, false, true, false, false},
      {0x2000, 0, 0, true, false, true, false, false, false},
      {0x2110, 0, 0, true, false, true, false, false, false},
      {0x2700, 0, 0, true, false, true, false, false, false},
      {0x2800, 0, 0, true, false, false, false, false, false},
      {0x2a05, 0, 0, true, false, false, true, false, false},
      {0x3008, 0, 0, true, false, false, true, false, false},
      // A point code used by a polyline is no point type.
      {0x0100, 1, 0, true, false, false, false, false, false},
      {0x01, 1, 0, true, false, false, false, true, false},
      {0x0c, 1, 0, true, false, false, false, true, false},
      {0x0d, 1, 0, true, false, false, false, false, false},
      {0x16, 1, 0, true, false, false, false, true, false},
      {0x16, 2, 0, true, false, false, false, false, false},
      {0x4b, 2, 0, true, false, false, false, false, true},
      {0x4b, 1, 0, true, false, false, false, false, false},
      // An untyped waypoint goes by the generic record and its own kind.
      {0x2a00, 0, kObjWaypoint, false, false, false, true, false, false},
      {0x0300, 0, kObjWaypoint, false, true, false, false, false, false},
      // A track counts as code 0 whatever its stored code: never a road.
      {0x01, 1, kObjTrack, false, false, false, false, false, false},
      // Without any record nothing holds but the background test, which reads no record.
      {0x0100, 0, 0, false, false, false, false, false, false},
      {0x4b, 2, 0, false, false, false, false, false, true},
  };
  // The tests below take an object and no map, so the global map is given the Garmin set for the
  // loop and gets its own back afterwards. The loop uses EXPECT and no ASSERT, so a mismatch
  // cannot skip the restore.
  type_set_t *the_map_set = TheMap.type_set;
  TheMap.type_set = &GarminTypeSet;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " kind " << c.kind << " flags " << int(c.flags));
    map_object_t *o = model_test::AddObject(map, c.kind, {}, static_cast<uint16_t>(c.code));
    o->flags = c.flags;
    // Clearing the pointer after the object is added makes an object without a record while
    // keeping its stored code.
    if (!c.typed) o->type = nullptr;
    EXPECT_EQ(IsCityPointType(*o), c.city);
    EXPECT_EQ(IsExitPointType(*o), c.exit);
    EXPECT_EQ(IsIndexedPointType(*o), c.indexed);
    EXPECT_EQ(IsRoadPolylineType(*o), c.road);
    EXPECT_EQ(IsBackgroundPolygonType(*o), c.background);
    // The set carries the road test as a function pointer, and a call through it must give the
    // same answer as the direct one.
    EXPECT_EQ(GarminTypeSet.is_road_polyline(*o), c.road);
  }
  TheMap.type_set = the_map_set;
}

TEST_F(GarminTypes, GridCellSizesAndSnapping) {
  map_data_t map;
  map.bits = {24, 20, 25, 30};
  // The size is 40000000 divided by 2 to the power of the level's bits: about 2.38 for 24 bits and
  // 38.1 for 20. Levels 4 and -1 have no entry in bits and give 0.
  EXPECT_FLOAT_EQ(GetGridCellSize(map, 0), 40000000.0f / 16777216.0f);
  EXPECT_FLOAT_EQ(GetGridCellSize(map, 1), 40000000.0f / 1048576.0f);
  EXPECT_EQ(GetGridCellSize(map, 4), 0.0f);
  EXPECT_EQ(GetGridCellSize(map, -1), 0.0f);
  EXPECT_EQ(GarminTypeSet.grid_cell_size, &GetGridCellSize);

  const point_t p{10.123456f, 50.987654f};
  // Snapping works in degrees, not in the unit of GetGridCellSize: 360 over 2 to the 20th is about
  // 0.00034.
  const float cell20 = 360.0f / 1048576.0f;
  // Snaps a copy, so p keeps its value for the comparisons.
  auto snapped = [&](int level) {
    point_t q = p;
    SnapPointToGrid(map, level, q);
    return q;
  };
  // Off: nothing moves, even on a coarse level.
  EXPECT_EQ(snapped(1).x, p.x);
  OptionSnapToGrid = 1;
  const point_t s = snapped(1);
  EXPECT_EQ(s.x, static_cast<float>(std::floor(p.x / cell20 + 0.5f)) * cell20);
  // The comparison is exact, so the float steps must match those of the snapping code: x is
  // divided by the cell, y is multiplied by its reciprocal. Writing both the same way could differ
  // in the last bit.
  EXPECT_EQ(s.y, static_cast<float>(std::floor(p.y * (1.0f / cell20) + 0.5f)) * cell20);
  EXPECT_NE(s.x, p.x);
  EXPECT_NEAR(s.x, p.x, cell20 / 2);
  // 25 bits and more, and levels outside the table, are left alone.
  for (int level : {2, 3, 4, -1}) {
    EXPECT_EQ(snapped(level).x, p.x) << level;
    EXPECT_EQ(snapped(level).y, p.y) << level;
  }
  // Negative coordinates round to the nearest node too.
  point_t w{-0.6f * cell20, -1.4f * cell20};
  // Adding a half and taking the floor works below zero too: -0.6 becomes floor(-0.1) and -1.4
  // becomes floor(-0.9), both -1. Truncation would give 0 for both.
  SnapPointToGrid(map, 1, w);
  EXPECT_EQ(w.x, -cell20);
  EXPECT_EQ(w.y, -cell20);

  rect_t r{p.x, p.y, p.x + 0.01f, p.y + 0.01f};
  // Each corner snaps like a single point, so the lower one lands exactly on s, and the right edge
  // ends on a whole number of cells.
  SnapRectToGrid(map, 1, r);
  EXPECT_EQ(r.x0, s.x);
  EXPECT_EQ(r.y0, s.y);
  EXPECT_NEAR(r.x1, p.x + 0.01f, cell20 / 2);
  EXPECT_EQ(std::fmod(r.x1 / cell20, 1.0f), 0.0f);
}

TEST_F(GarminTypes, SnappingAListDropsRepeatedNodes) {
  map_data_t map;
  map.bits = {16};
  // At 16 bits a cell is about 0.0055 degrees; the points below are given in parts of it, and
  // anything within half a cell of zero goes to node 0.
  const float cell = 360.0f / 65536.0f;
  OptionSnapToGrid = 1;
  // Three points on one node, then a point elsewhere, then back on the first node.
  std::vector<point_t> points = {{0.1f * cell, 0.0f}, {0.2f * cell, 0.1f * cell}, {-0.3f * cell, 0.0f},
                                 {2.0f * cell, 0.0f}, {0.0f, 0.2f * cell}};
  SnapPointsToGrid(map, 0, points);
  // Only neighbours on the same node are merged. The nodes are 0, 0, 0, 2, 0, which leaves 0, 2,
  // 0: the return to the first node stays, so the line keeps its shape.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].x, 0.0f);
  EXPECT_EQ(points[1].x, 2.0f * cell);
  EXPECT_EQ(points[2].x, 0.0f);

  std::vector<point_t> one_node = {{0.1f * cell, 0.0f}, {0.2f * cell, 0.0f}, {0.3f * cell, 0.0f}};
  SnapPointsToGrid(map, 0, one_node);
  // A line that shrinks to one node keeps a single point, so a caller may get back fewer than the
  // two points a line needs.
  EXPECT_EQ(one_node.size(), 1u);

  std::vector<point_t> none;
  // An empty list must pass through without its first element being read.
  SnapPointsToGrid(map, 0, none);
  EXPECT_TRUE(none.empty());

  OptionSnapToGrid = 0;
  // These two would share a node, but dropping repeats is part of snapping and stops with the
  // option off.
  std::vector<point_t> untouched = {{0.1f * cell, 0.0f}, {0.2f * cell, 0.0f}};
  SnapPointsToGrid(map, 0, untouched);
  EXPECT_EQ(untouched.size(), 2u);
}

}  // namespace
