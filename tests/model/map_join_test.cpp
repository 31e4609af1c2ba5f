/*
 * Tests joining one loaded map into another, plus the map-wide helpers for levels, postal items,
 * point transformation, hit testing and memory estimates. The tests build small maps by hand, run
 * an operation and check fields and object addresses. Joining moves records out of the second map,
 * so pointers taken beforehand still identify them afterwards. Some tests change the globals
 * TheMap, TheView, LoadInterrupt or ShowImagesAndWtr and have to put them back, since later tests
 * in the same process would see the change.
 */
#include "model/map_join.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "formats/loader_flags.h"
#include "foundation/geometry.h"
#include "geodesy/transformation.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "model_builders.h"
#include "view/view_services.h"

namespace {

using model_test::AddObject;
using model_test::AddPoint;
using model_test::Box;
using model_test::Element;
using model_test::FileOrder;
using model_test::ListOrder;

// A map as a loader leaves it: a header that was read, levels, and derived boxes.
void GiveHeader(map_data_t &map, std::vector<uint32_t> zoom, std::vector<uint32_t> bits) {
  map.header_is_default = 0;
  map.zoom = std::move(zoom);
  map.bits = std::move(bits);
}

// Fills the boxes of a hand-built object, from points to elements to the object. Element boxes
// start again from kEmptyRect, but o.bbox is only extended: a second call after points have moved
// inwards would keep the old, larger box.
void Measure(map_object_t &o) {
  for (object_element_t &e : o.elements) {
    e.bbox = kEmptyRect;
    for (const point_t &p : e.points) ExtendRectByPoint(e.bbox, p);
    ExtendRectByRect(o.bbox, e.bbox);
  }
  for (const object_point_t &p : o.points) ExtendRectByPoint(o.bbox, point_t{p.x, p.y});
}

TEST(JoinMapData, HeaderAndLevelsByWhichHeaderIsDefault) {
  // A W/T/R file (default header) leaves header, levels and the transparent flag of the target.
  {
    map_data_t target, joined;
    GiveHeader(target, {0, 1}, {24, 22});
    target.header.transparent = 1;
    target.header.name = u"Base";
    AddPoint(joined, 1, 1, kObjWaypoint);
    JoinMapData(target, joined);
    EXPECT_EQ(target.header.transparent, 1);
    EXPECT_EQ(target.header.name, pstring(u"Base"));
    EXPECT_EQ(target.bits, (std::vector<uint32_t>{24, 22}));
    EXPECT_EQ(target.header_is_default, 0);
  }
  // Into a map without a header: the joined header and levels are taken whole.
  {
    map_data_t target, joined;
    GiveHeader(joined, {0, 3}, {24, 18});
    joined.header.name = u"Joined";
    joined.header.transparent = 1;
    joined.header_end_offset = 77;
    // target has transparent 0 at this point, so combining the flags would give 0; the expected 1
    // shows that the joined value replaces it.
    JoinMapData(target, joined);
    EXPECT_EQ(target.header.name, pstring(u"Joined"));
    EXPECT_EQ(target.header.transparent, 1);
    EXPECT_EQ(target.zoom, (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(target.bits, (std::vector<uint32_t>{24, 18}));
    EXPECT_EQ(target.header_end_offset, 77);
    EXPECT_EQ(target.header_is_default, 0);
  }
  // Both with headers: transparent only when both are.
  struct Case {
    uint8_t target, joined, result;
  } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  for (const Case &c : cases) {
    map_data_t target, joined;
    GiveHeader(target, {0}, {24});
    GiveHeader(joined, {0}, {24});
    target.header.transparent = c.target;
    joined.header.transparent = c.joined;
    JoinMapData(target, joined);
    EXPECT_EQ(target.header.transparent, c.result) << int(c.target) << int(c.joined);
  }
}

// In these rows the joined code page is used only when target has 0: 0 with 1251 gives 1251, while
// 1250 stays against 1251 and against 0. The label coding ends as the larger of the two: 6 and 9
// give 9 in either order, and 10 with 9 stays 10.
TEST(JoinMapData, CodePageAndLabelCodingOnlyReplaceTheNeutralValues) {
  struct Case {
    uint16_t target_cp, joined_cp, cp;
    int32_t target_coding, joined_coding, coding;
  } cases[] = {
      {0, 1251, 1251, 6, 9, 9},
      {1250, 1251, 1250, 9, 6, 9},
      {1250, 0, 1250, 10, 9, 10},
  };
  for (const Case &c : cases) {
    map_data_t target, joined;
    GiveHeader(target, {0}, {24});
    GiveHeader(joined, {0}, {24});
    target.header.code_page = c.target_cp;
    joined.header.code_page = c.joined_cp;
    target.header.label_coding = c.target_coding;
    joined.header.label_coding = c.joined_coding;
    target.header.copyright = c.target_cp ? u"" : u"Mine";
    joined.header.copyright = u"Theirs";
    JoinMapData(target, joined);
    EXPECT_EQ(target.header.code_page, c.cp);
    EXPECT_EQ(target.header.label_coding, c.coding);
    EXPECT_EQ(target.header.copyright, pstring(c.target_cp ? u"Theirs" : u"Mine"));
  }
}

// The tables are merged in ascending zoom order, and each remap lists the new index of every old
// level. For zooms {0, 2} and {1, 3} the result is {0, 1, 2, 3}, so target level 1 becomes 2 and
// joined level 1 becomes 3. Where both maps have a zoom, these rows keep the larger bits: 22
// against 21, 23 against 20.
TEST(JoinLevels, MergesByZoomAndRenumbersBothMaps) {
  struct Case {
    const char *what;
    std::vector<uint32_t> zoom_t, bits_t, zoom_j, bits_j, zoom, bits, remap_t, remap_j;
  } cases[] = {
      {"joined levels a subset", {0, 1, 2}, {24, 22, 20}, {0, 1}, {24, 21}, {0, 1, 2}, {24, 22, 20}, {0, 1, 2}, {0, 1}},
      {"interleaved", {0, 2}, {24, 20}, {1, 3}, {22, 18}, {0, 1, 2, 3}, {24, 22, 20, 18}, {0, 2}, {1, 3}},
      {"joined finer first", {1}, {20}, {0, 1}, {24, 23}, {0, 1}, {24, 23}, {1}, {0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    map_data_t target, joined;
    GiveHeader(target, c.zoom_t, c.bits_t);
    GiveHeader(joined, c.zoom_j, c.bits_j);
    // One polyline per level, each shown from its level up to the map's last level, and a point.
    std::vector<map_object_t *> lines_t, lines_j;
    for (uint8_t l = 0; l < c.zoom_t.size(); ++l) {
      map_object_t *o = AddObject(target, kKindPolyline, {Element({{0, 0}, {1, 1}}, 0, l)});
      o->end_level = static_cast<uint8_t>(c.zoom_t.size() - 1);
      lines_t.push_back(o);
    }
    for (uint8_t l = 0; l < c.zoom_j.size(); ++l) {
      map_object_t *o = AddObject(joined, kKindPolyline, {Element({{0, 0}, {1, 1}}, 0, l)});
      o->end_level = l;
      // AddPoint already supplies points[0], so this item becomes points[1], the one checked at
      // the end.
      object_point_t item;
      item.level = l;
      AddObjectPointItem(AddPoint(joined, 0, 0)->points, item);
      lines_j.push_back(o);
    }
    JoinLevels(target, joined);
    EXPECT_EQ(target.zoom, c.zoom);
    EXPECT_EQ(target.bits, c.bits);
    // joined gets the merged tables too, because its objects are renumbered while they are still
    // in its own lists.
    EXPECT_EQ(joined.zoom, c.zoom);
    EXPECT_EQ(joined.bits, c.bits);
    for (size_t l = 0; l < lines_t.size(); ++l) {
      EXPECT_EQ(lines_t[l]->elements[0].level, c.remap_t[l]);
      // The end level follows, so the object still reaches the zoom it reached before.
      EXPECT_EQ(lines_t[l]->end_level, c.remap_t.back());
      EXPECT_EQ(target.zoom[lines_t[l]->end_level], c.zoom_t.back());
    }
    for (size_t l = 0; l < lines_j.size(); ++l) {
      EXPECT_EQ(lines_j[l]->elements[0].level, c.remap_j[l]);
      EXPECT_EQ(lines_j[l]->end_level, c.remap_j[l]);
    }
    for (const map_object_t &p : joined.lists[kKindPoint].objects) EXPECT_LT(p.points[1].level, c.zoom.size());
  }
}

TEST(JoinMapData, DifferentLevelTablesAreMergedAndEndLevelsFollow) {
  map_data_t target, joined;
  // Old index 1 means zoom 2 in target and zoom 3 in joined, which are indices 2 and 3 of the
  // merged table. j starts at old index 0, zoom 1, so its element moves to index 1.
  GiveHeader(target, {0, 2}, {24, 20});
  GiveHeader(joined, {1, 3}, {22, 18});
  map_object_t *t = AddObject(target, kKindPolygon, {Box(0, 0, 1, 1)});
  t->end_level = 1;
  map_object_t *j = AddObject(joined, kKindPolygon, {Box(0, 0, 2, 2)});
  j->end_level = 1;
  JoinMapData(target, joined);
  EXPECT_EQ(target.zoom, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(t->end_level, 2);
  EXPECT_EQ(j->end_level, 3);
  EXPECT_EQ(j->elements[0].level, 1);
}

// Two orders are checked: the lists per kind, where joined objects go ahead of target's, and the
// file order, where they follow. Polygons are the exception in the lists, as they are sorted again
// by area_key.
TEST(JoinMapData, ObjectsMoveAheadInListsAndBehindInFileOrder) {
  map_data_t target, joined;
  map_object_t *t1 = AddPoint(target, 0, 0);
  map_object_t *t2 = AddObject(target, kKindPolygon, {Box(0, 0, 1, 1)});
  t2->area_key = 1;
  map_object_t *j1 = AddPoint(joined, 1, 1);
  map_object_t *j2 = AddObject(joined, kKindPolygon, {Box(0, 0, 2, 2)});
  j2->area_key = 0.5f;
  map_object_t *j3 = AddObject(joined, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  target.bounds = {0, 0, 1, 1};
  joined.bounds = {-1, 10, 2, 50};
  target.largest_element = 4;
  joined.largest_element = 9;
  joined.coord_digits = 6;
  joined.type_set = &GarminTypeSet;
  JoinMapData(target, joined);

  EXPECT_EQ(ListOrder(target.lists[kKindPoint].objects), (std::vector<const map_object_t *>{j1, t1}));
  // Sorted again by area key, larger first.
  EXPECT_EQ(ListOrder(target.lists[kKindPolygon].objects), (std::vector<const map_object_t *>{t2, j2}));
  // The polyline list was empty and is taken whole.
  EXPECT_EQ(ListOrder(target.lists[kKindPolyline].objects), (std::vector<const map_object_t *>{j3}));
  EXPECT_EQ(FileOrder(target), (std::vector<const map_object_t *>{t1, t2, j1, j2, j3}));
  EXPECT_EQ(target.lists[kKindPoint].count_added, 2u);
  EXPECT_EQ(target.lists[kKindPolyline].count_added, 1u);
  EXPECT_EQ(joined.lists[kKindPoint].count_added, 0u);
  EXPECT_EQ(joined.first_in_file, nullptr);
  EXPECT_TRUE(joined.lists[kKindPoint].objects.empty());

  EXPECT_EQ(target.type_set, &GarminTypeSet);
  EXPECT_EQ(target.coord_digits, 6);
  EXPECT_EQ(target.largest_element, 9u);
  const rect_t b = target.bounds;
  EXPECT_EQ(b.x0, -1.0f);
  EXPECT_EQ(b.y0, 0.0f);
  EXPECT_EQ(b.y1, 50.0f);
  // 0.008726646 is pi/360, so multiplying it by the sum of both latitudes, 0 + 50, gives their
  // midpoint of 25 degrees in radians. The product is formed in float before widening; forming it
  // in double could change the last bit of the expected value.
  EXPECT_EQ(target.cos_mid_lat, static_cast<float>(std::cos(double(50.0f * 0.008726646f))));
}

// Joined ids are shifted as a block, which keeps their distances. Node ids move by target's
// largest, 7: 1 becomes 8 and 3 becomes 10. Road ids move by target's largest plus one, 4 + 1 = 5,
// since 0 is a valid road id: 0 becomes 5 and 4 becomes 9. A road id of -1 means none and must not
// be shifted.
TEST(JoinMapData, RoutingIdsOfTheJoinedMapAreRenumberedPastTheTargets) {
  map_data_t target, joined;
  for (uint32_t id : {1u, 2u, 7u}) target.nodes.push_back(routing_node_t{id, 0});
  map_object_t *road_t = AddObject(target, kKindPolyline, {Element({{0, 0}, {1, 0}})}, 1);
  GetObjectExtra(&road_t->extra).road_id = 4;

  for (uint32_t id : {1u, 3u}) joined.nodes.push_back(routing_node_t{id, 1});
  // Taken before the join and compared afterwards, so nodes must keep their addresses when they
  // change maps; copying them would leave the roads and restrictions pointing at the old records.
  routing_node_t *n1 = &joined.nodes.front(), *n3 = &joined.nodes.back();
  map_object_t *road_a = AddObject(joined, kKindPolyline, {Element({{0, 0}, {1, 0}, {2, 0}})}, 1);
  map_object_t *road_b = AddObject(joined, kKindPolyline, {Element({{2, 0}, {3, 0}})}, 1);
  map_object_t *plain = AddObject(joined, kKindPolyline, {Element({{2, 0}, {3, 0}})}, 0x14);
  GetObjectExtra(&road_a->extra).road_id = 0;
  GetObjectExtra(&road_b->extra).road_id = 4;
  GetObjectExtra(&plain->extra);  // an extra record without a road id
  road_a->extra->nodes.resize(2);
  road_a->extra->nodes[0] = node_ref_t{0, n1};
  road_a->extra->nodes[1] = node_ref_t{2, n3};
  restriction_t &r = joined.restrictions.emplace_back();
  r.from_node = n1;
  r.via_node = n3;
  r.to_node = n1;
  r.from_road = road_a;
  r.to_road = road_b;

  JoinMapData(target, joined);
  std::multiset<uint32_t> ids;
  for (const routing_node_t &n : target.nodes) ids.insert(n.id);
  EXPECT_EQ(ids, (std::multiset<uint32_t>{1, 2, 7, 8, 10}));
  // Links are pointers: they follow the nodes and roads to their new numbers.
  EXPECT_EQ(road_a->extra->nodes[0].node, n1);
  EXPECT_EQ(n1->id, 8u);
  EXPECT_EQ(n3->id, 10u);
  EXPECT_EQ(target.restrictions.front().via_node, n3);
  EXPECT_EQ(target.restrictions.front().to_road, road_b);
  EXPECT_EQ(road_t->extra->road_id, 4);
  EXPECT_EQ(road_a->extra->road_id, 5);
  EXPECT_EQ(road_b->extra->road_id, 9);
  EXPECT_EQ(plain->extra->road_id, -1);
}

TEST(JoinMapData, RoutingIdsStayWhenNothingClashes) {
  map_data_t target, joined;
  joined.nodes.push_back(routing_node_t{5, 0});
  map_object_t *road = AddObject(joined, kKindPolyline, {Element({{0, 0}, {1, 0}})}, 1);
  GetObjectExtra(&road->extra).road_id = 3;
  JoinMapData(target, joined);
  EXPECT_EQ(target.nodes.front().id, 5u);
  EXPECT_EQ(road->extra->road_id, 3);

  // Ids near the top of the range are numbered one by one rather than wrapped.
  map_data_t high_target, high;
  // Shifting 0xfffffff0 by 0xfffffff0 would wrap in 32 bits to 0xffffffe0. The joined nodes
  // instead get the next numbers after target's largest, 0xfffffff1 and 0xfffffff2.
  high_target.nodes.push_back(routing_node_t{0xfffffff0u, 0});
  high.nodes.push_back(routing_node_t{0, 0});
  high.nodes.push_back(routing_node_t{0xfffffff0u, 0});
  JoinMapData(high_target, high);
  std::set<uint32_t> ids;
  for (const routing_node_t &n : high_target.nodes) ids.insert(n.id);
  EXPECT_EQ(ids, (std::set<uint32_t>{0xfffffff0u, 0xfffffff1u, 0xfffffff2u}));
}

TEST(JoinMapData, SectionsFilesImagesAndRestrictionsAreMovedOrAppended) {
  map_data_t target, joined;
  joined.preserved_sections.push_back(u"[DICTIONARY]");
  joined.source_files.emplace_back().name = u"b.mp";
  joined.restrictions.emplace_back().time = u"x";
  image_t &theirs = joined.attachments.emplace_back();
  theirs.name = u"b.bmp";
  JoinMapData(target, joined);
  EXPECT_EQ(target.preserved_sections.size(), 1u);
  ASSERT_EQ(target.source_files.size(), 1u);
  EXPECT_EQ(target.attachments.front().name, pstring(u"b.bmp"));

  // The first join filled an empty target; this second one has to append behind what is there, so
  // the checks look at back() and at sizes of 2.
  map_data_t more;
  more.preserved_sections.push_back(u"[BACKGROUND]");
  more.source_files.emplace_back().name = u"c.mp";
  file_ref_t *c_file = &more.source_files.front();
  more.restrictions.emplace_back().time = u"y";
  more.attachments.emplace_back().name = u"c.bmp";
  JoinMapData(target, more);
  EXPECT_EQ(target.preserved_sections.back(), pstring(u"[BACKGROUND]"));
  EXPECT_EQ(target.source_files.size(), 2u);
  // Moved, not copied: objects from that file still point at its record.
  EXPECT_EQ(&target.source_files.back(), c_file);
  EXPECT_EQ(target.restrictions.back().time, pstring(u"y"));
  ASSERT_EQ(target.attachments.size(), 2u);
  EXPECT_EQ(target.attachments.back().name, pstring(u"c.bmp"));
  EXPECT_TRUE(more.source_files.empty());
  EXPECT_TRUE(more.attachments.empty());
}

// CanJoinTypeSets compares the given map with the global TheMap. Two maps join when both have the
// same set or when either has NullTypeSet; two different real sets do not, whichever way round.
// The loop uses EXPECT rather than ASSERT, so the saved set is put back even after a failed row.
TEST(CanJoinTypeSets, SameSetOrNullOnEitherSide) {
  type_set_t *saved = TheMap.type_set;
  // Only two sets are registered; this one stands for a set of another kind of map.
  type_set_t other{.name = u"Other"};
  struct Case {
    type_set_t *shown, *loaded;
    bool joins;
  } cases[] = {
      {&GarminTypeSet, &GarminTypeSet, true}, {&GarminTypeSet, &NullTypeSet, true},
      {&NullTypeSet, &GarminTypeSet, true},   {&NullTypeSet, &other, true},
      {&GarminTypeSet, &other, false},        {&other, &GarminTypeSet, false},
  };
  for (const Case &c : cases) {
    TheMap.type_set = c.shown;
    map_data_t loaded;
    loaded.type_set = c.loaded;
    EXPECT_EQ(CanJoinTypeSets(loaded), c.joins) << (&c - cases);
  }
  TheMap.type_set = saved;
}

// ---- Duplicate postal items --------------------------------------------------------------

TEST(MergeDuplicateAddressItems, FoldsByParentAndExactName) {
  // Folding has to run from the top down. a2 folds into a1 and r2 is pointed at a1; only then do
  // r1 and r2 have equal parent and name, and only after r2 folds into r1 do c1 and c2 match. The
  // references stay in use while more items are added, so the containers must not move their
  // elements on growth.
  map_data_t map;
  country_t &a1 = map.countries.emplace_back();
  a1.name = u"A";
  country_t &a2 = map.countries.emplace_back();
  a2.name = u"A";
  country_t &lower = map.countries.emplace_back();
  lower.name = u"a";
  region_t &r1 = map.regions.emplace_back();
  r1.name = u"R";
  r1.country = &a1;
  region_t &r2 = map.regions.emplace_back();
  r2.name = u"R";
  r2.country = &a2;
  // The same name as r1 but no country: a missing parent differs from a1, so neither this region
  // nor the city below it is folded.
  region_t &orphan = map.regions.emplace_back();
  orphan.name = u"R";
  city_t &c1 = map.cities.emplace_back();
  c1.name = u"C";
  c1.region = &r1;
  city_t &c2 = map.cities.emplace_back();
  c2.name = u"C";
  c2.region = &r2;
  city_t &lonely = map.cities.emplace_back();
  lonely.name = u"C";
  lonely.region = &orphan;
  // h1 sits under the region that is folded away and h2 under the one that is kept, so they match
  // only once h1.region has been redirected to r1.
  highway_t &h1 = map.highways.emplace_back();
  h1.name = u"H";
  h1.region = &r2;
  highway_t &h2 = map.highways.emplace_back();
  h2.name = u"H";
  h2.region = &r1;
  zip_t &z1 = map.zips.emplace_back();
  z1.name = u"";
  zip_t &z2 = map.zips.emplace_back();
  z2.name = u"";

  map_object_t *shown = AddPoint(map, 0, 0);
  GetObjectExtra(&shown->extra).city = &c2;
  shown->extra->zip = &z2;
  shown->extra->highway = &h2;
  // References are updated only on objects that are not deleted. This one goes on pointing at c2,
  // which still exists because folding marks items deleted instead of removing them.
  map_object_t *deleted = AddPoint(map, 0, 0, kObjDeleted);
  GetObjectExtra(&deleted->extra).city = &c2;
  map_object_t *lonely_user = AddPoint(map, 0, 0);
  GetObjectExtra(&lonely_user->extra).city = &lonely;

  MergeDuplicateAddressItems(map);
  EXPECT_EQ(a1.deleted, 0);
  EXPECT_EQ(a2.deleted, 1);
  EXPECT_EQ(lower.deleted, 0);  // case counts
  EXPECT_EQ(r2.country, &a1);
  EXPECT_EQ(r2.deleted, 1);
  EXPECT_EQ(orphan.deleted, 0);
  EXPECT_EQ(c2.region, &r1);
  EXPECT_EQ(c2.deleted, 1);
  EXPECT_EQ(lonely.deleted, 0);
  // The first highway in list order is kept, whichever region it came under.
  EXPECT_EQ(h1.region, &r1);
  EXPECT_EQ(h2.deleted, 1);
  EXPECT_EQ(z2.deleted, 1);  // two empty names are equal
  EXPECT_EQ(shown->extra->city, &c1);
  EXPECT_EQ(shown->extra->zip, &z1);
  EXPECT_EQ(shown->extra->highway, &h1);
  EXPECT_EQ(deleted->extra->city, &c2);
  EXPECT_EQ(lonely_user->extra->city, &lonely);
}

TEST(JoinMapData, PostalItemsOfBothMapsAreFoldedTogether) {
  map_data_t target, joined;
  target.countries.emplace_back().name = u"X";
  joined.countries.emplace_back().name = u"X";
  country_t *theirs = &joined.countries.front();
  joined.zips.emplace_back().name = u"123";
  JoinMapData(target, joined);
  // The folded country stays in the list with its mark, so two records remain; target's record
  // comes first and is the one kept.
  ASSERT_EQ(target.countries.size(), 2u);
  EXPECT_EQ(theirs->deleted, 1);
  EXPECT_EQ(target.zips.size(), 1u);
}

// ---- Point visitor -----------------------------------------------------------------------

class CShift : public CTransformationBase {
 public:
  // Transform is const, so the counter has to be mutable. Different shifts for x and y make a
  // mix-up of the axes visible.
  void Transform(point_t &p) const override {
    p.x += 1;
    p.y += 2;
    ++calls;
  }
  mutable int calls = 0;
};

// Only the object's own deleted flag stops the visitor; deleted items and elements inside a
// visible object are still transformed. That gives 2 points of the point object, 2 of the line and
// 1 of its dropped element, 5 calls in all, and none for the polygon.
TEST(ForEachMapPoint, TransformsEveryPointOfVisibleObjects) {
  map_data_t map;
  map_object_t *point = AddPoint(map, 1, 1);
  object_point_t gone;
  gone.deleted = 1;
  AddObjectPointItem(point->points, gone);
  object_element_t dropped = Element({{5, 5}});
  dropped.deleted = 1;
  map_object_t *line = AddObject(map, kKindPolyline, {Element({{0, 0}, {1, 1}}), dropped});
  map_object_t *hidden = AddObject(map, kKindPolygon, {Box(0, 0, 1, 1)});
  hidden->flags = kObjDeleted;
  CShift shift;
  ForEachMapPoint(map, shift);
  EXPECT_EQ(point->points[0].x, 2.0f);
  EXPECT_EQ(point->points[0].y, 3.0f);
  EXPECT_EQ(point->points[1].y, 2.0f);  // deleted items too
  EXPECT_EQ(line->elements[1].points[0].x, 6.0f);
  EXPECT_EQ(hidden->elements[0].points[0].x, 0.0f);
  EXPECT_EQ(shift.calls, 5);

  // With LoadInterrupt set no point is transformed, so the count stays at 5. The flag is global
  // and is cleared before the check.
  LoadInterrupt = 1;
  ForEachMapPoint(map, shift);
  LoadInterrupt = 0;
  EXPECT_EQ(shift.calls, 5);
}

// ---- Hit test ----------------------------------------------------------------------------

class HitTest : public ::testing::Test {
 protected:
  // With a cosine of 1 the tolerance is the same along x and y. TheView is global, so it is saved
  // here and restored in TearDown.
  void SetUp() override {
    saved_ = TheView;
    TheView.pixels_per_degree_y = 60.0f;  // 6 pixels are 0.1 degrees
    map_.cos_mid_lat = 1.0f;
  }
  void TearDown() override {
    TheView = saved_;
    ShowImagesAndWtr = 1;
  }
  map_object_t *Polygon(float x, float y, float w, float h) {
    map_object_t *o = AddObject(map_, kKindPolygon, {Box(x, y, w, h)}, 0x50);
    Measure(*o);
    return o;
  }
  map_object_t *Point(float x, float y, uint8_t flags = 0) {
    map_object_t *o = AddPoint(map_, x, y, flags);
    o->type_code = 0x2a00;
    o->type = FindTypeDesc(&GarminTypeSet, 0x2a00, 0);
    Measure(*o);
    return o;
  }
  image_t &Image(const rect_t &bounds) {
    image_t &image = map_.attachments.emplace_back();
    image.bounds = bounds;
    return image;
  }
  // The element starts at -7, a value no element index has, so a 0 in the result shows that
  // HitTestMap wrote it.
  selection_item_t Hit(float x, float y, const map_object_t *skip = nullptr) {
    selection_item_t result{};
    result.element = -7;
    HitTestMap(map_, result, point_t{x, y}, skip);
    return result;
  }

  map_data_t map_;
  view_state_t saved_;
};

TEST_F(HitTest, PointsWinOverPolygonsAndObjectsOverImages) {
  InitTypeSets();
  map_.type_set = &GarminTypeSet;
  map_object_t *area = Polygon(0, 0, 10, 10);
  // Off the tested position by 0.05 along each axis, within the tolerance, so the point is hit
  // although (5, 5) also lies in the polygon and the image.
  map_object_t *cafe = Point(5.05f, 5.05f);
  image_t &image = Image({-1, -1, 20, 20});

  selection_item_t r = Hit(5, 5);
  EXPECT_EQ(r.object, cafe);
  EXPECT_EQ(r.list, &map_.lists[kKindPoint]);
  EXPECT_EQ(r.element, 0);
  EXPECT_EQ(r.position.x, 5.05f);
  EXPECT_EQ(r.image, nullptr);

  // Inside the polygon, far from its edges: P itself.
  r = Hit(2, 2);
  EXPECT_EQ(r.object, area);
  EXPECT_EQ(r.list, &map_.lists[kKindPolygon]);
  EXPECT_EQ(r.position.x, 2.0f);
  EXPECT_EQ(r.position.y, 2.0f);
  EXPECT_EQ(r.image, nullptr);
  // Near the outline the position snaps onto it.
  r = Hit(2, 0.05f);
  EXPECT_EQ(r.object, area);
  EXPECT_EQ(r.position.y, 0.0f);
  // Skipping the point finds the polygon below it.
  EXPECT_EQ(Hit(5, 5, cafe).object, area);

  // (15, 15) lies outside the polygon but inside the image, which is returned only when no object
  // is hit. A detached image is passed over, and ShowImagesAndWtr at 0 hides images while ordinary
  // objects can still be hit.
  r = Hit(15, 15);
  EXPECT_EQ(r.object, nullptr);
  EXPECT_EQ(r.image, &image);
  image.detached = 1;
  EXPECT_EQ(Hit(15, 15).image, nullptr);
  image.detached = 0;
  ShowImagesAndWtr = 0;
  EXPECT_EQ(Hit(15, 15).image, nullptr);
  EXPECT_EQ(Hit(5, 5).object, cafe);
}

TEST_F(HitTest, ToleranceSmallestPolygonAndHiddenObjects) {
  InitTypeSets();
  map_.type_set = &GarminTypeSet;
  map_object_t *big = Polygon(0, 0, 10, 10);
  map_object_t *small = Polygon(1, 1, 2, 2);
  big->area_key = 50;
  small->area_key = 2;
  // Sorting puts the larger area_key first, so small comes after big in the list and is the one
  // found at (2, 2), where they overlap. The keys are set by hand; only their order matters to
  // this test.
  SortObjectsByArea(map_.lists[kKindPolygon]);
  EXPECT_EQ(Hit(2, 2).object, small);
  small->flags = kObjDeleted;
  EXPECT_EQ(Hit(2, 2).object, big);

  map_object_t *near = Point(20, 20);
  // These two lie on either side of the 0.1 limit. Below, a cosine of 0.5 stretches it along x to
  // 0.1 / 0.5 = 0.2, so 0.19 hits.
  EXPECT_EQ(Hit(20.09f, 20).object, near);
  EXPECT_EQ(Hit(20.11f, 20).object, nullptr);
  // The x tolerance widens with the cosine.
  map_.cos_mid_lat = 0.5f;
  EXPECT_EQ(Hit(20.19f, 20).object, near);

  // The waypoint flag ties this point to ShowImagesAndWtr; the cafe in the test above has no such
  // flag and can still be hit at 0.
  map_object_t *waypoint = Point(30, 30, kObjWaypoint);
  EXPECT_EQ(Hit(30, 30).object, waypoint);
  ShowImagesAndWtr = 0;
  EXPECT_EQ(Hit(30, 30).object, nullptr);
}

TEST_F(HitTest, PolylinesSnapAndStopOnInterrupt) {
  InitTypeSets();
  map_.type_set = &GarminTypeSet;
  map_object_t *road = AddObject(map_, kKindPolyline, {Element({{0, 0}, {4, 0}})}, 0x01);
  Measure(*road);
  // The returned position is the nearest place on the line, (2, 0), not the tested one. 0.08 is
  // within the 0.1 tolerance and 0.12 is not.
  selection_item_t r = Hit(2, 0.08f);
  EXPECT_EQ(r.object, road);
  EXPECT_EQ(r.list, &map_.lists[kKindPolyline]);
  EXPECT_EQ(r.position.x, 2.0f);
  EXPECT_EQ(r.position.y, 0.0f);
  EXPECT_EQ(Hit(2, 0.12f).object, nullptr);

  LoadInterrupt = 1;
  r = Hit(2, 0.08f);
  LoadInterrupt = 0;
  EXPECT_EQ(r.object, nullptr);
}

// ---- Memory estimate ---------------------------------------------------------------------

TEST(EstimateMapMemory, CountsBytesOfVisibleObjects) {
  // 84 is counted per object, 44 per element, 8 per element point, 16 per item of a point object
  // and 2 per character. The first estimate is 84 + 4 + 44 + 24 = 156. The comparisons are exact,
  // so changing a weight in the estimate means changing this test too.
  map_data_t map;
  map_object_t *o = AddObject(map, kKindPolyline, {Element({{0, 0}, {1, 1}, {2, 2}})});
  o->label = u"ab";
  // 84 + two characters of two bytes + 44 + 3 points of 8 bytes.
  EXPECT_EQ(EstimateMapMemory(map), 84u + 4u + 44u + 24u);

  o->comment = u"xyz";
  map_object_t *p = AddPoint(map, 0, 0);
  // The second item gives 2 * 16; a point object has no element and so adds no 44. With the 6
  // bytes of the comment the total goes from 156 to 278.
  AddObjectPointItem(p->points, object_point_t{});
  EXPECT_EQ(EstimateMapMemory(map), 84u + 4u + 6u + 44u + 24u + 84u + 2u * 16u);

  // The extra record costs 44 and its five characters, counting CR and LF, cost 10, so 278 becomes
  // 332.
  GetObjectExtra(&p->extra).other_keys = u"K=V\r\n";
  EXPECT_EQ(EstimateMapMemory(map), 84u + 4u + 6u + 44u + 24u + 84u + 2u * 16u + 44u + 10u);

  AddObject(map, kKindPolygon, {model_test::Square(0, 0, 1)})->flags = kObjDeleted;
  EXPECT_EQ(EstimateMapMemory(map), 84u + 4u + 6u + 44u + 24u + 84u + 2u * 16u + 44u + 10u);
}

TEST(EstimateMapMemory, CountsWtrPostalAndRoutingData) {
  map_data_t map;
  map_object_t *track = AddObject(map, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  track->flags = kObjTrack;
  // Each estimate becomes the base for the next step, so every step shows that its own data was
  // added. The checks are lower bounds built from sizeof, which leaves the estimate free to count
  // more.
  const uint32_t bare = EstimateMapMemory(map);
  auto *info = new track_info_t;
  info->points.resize(1000);
  GetObjectExtra(&track->extra).wtr = info;
  const uint32_t with_track = EstimateMapMemory(map);
  EXPECT_GE(with_track, bare + 44u + 1000u * sizeof(track_point_t));

  for (int i = 0; i < 100; ++i) map.nodes.push_back(routing_node_t{uint32_t(i), 0});
  const uint32_t with_nodes = EstimateMapMemory(map);
  EXPECT_GE(with_nodes, with_track + 100u * sizeof(routing_node_t));

  track->extra->nodes.resize(50);
  const uint32_t with_refs = EstimateMapMemory(map);
  EXPECT_GE(with_refs, with_nodes + 50u * sizeof(node_ref_t));

  restriction_t &r = map.restrictions.emplace_back();
  r.time = u"0800-1800";
  const uint32_t with_restriction = EstimateMapMemory(map);
  EXPECT_GE(with_restriction, with_refs + sizeof(restriction_t) + 18u);

  // The five names have 7 + 6 + 4 + 5 + 2 = 24 characters, hence 2 * 24 bytes besides the records.
  map.countries.emplace_back().name = u"Country";
  map.regions.emplace_back().name = u"Region";
  map.cities.emplace_back().name = u"City";
  map.zips.emplace_back().name = u"12345";
  map.highways.emplace_back().name = u"A1";
  EXPECT_GE(EstimateMapMemory(map), with_restriction + sizeof(country_t) + sizeof(region_t) + sizeof(city_t) +
                                        sizeof(zip_t) + sizeof(highway_t) + 2u * 24u);
}

}  // namespace
