/*
 * Exercises the whole life of a map: filling, clearing, adding objects, swapping, sorting and
 * copying. Objects are held in two orders at once, a list per kind and one chain through
 * next_in_file that crosses kinds, and the tests check that each operation treats both correctly.
 * The copy tests share a source map full of pointers between its records, and require every such
 * link in the copy to lead to the copy's own records. The rotation angle stands apart: clearing,
 * swapping and copying all leave it with the map that had it.
 */
#include "model/map_data.h"

#include <gtest/gtest.h>

#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "model_builders.h"

using namespace model_test;

namespace {

// The empty box is inside out, its low corner at 200 and its high corner at -200, both beyond any
// valid degree. Growing it by minimum and maximum therefore lets the first point set all four
// edges: (5, 6) gives x0 = x1 = 5 and y0 = y1 = 6.
void ExpectEmptyRect(const rect_t &r) {
  EXPECT_EQ(r.x0, 200.0f);
  EXPECT_EQ(r.y0, 200.0f);
  EXPECT_EQ(r.x1, -200.0f);
  EXPECT_EQ(r.y1, -200.0f);
}

// A map with something in every list.
void FillMap(map_data_t &map) {
  // The plain values set here differ from the defaults, for example 6 coordinate digits against 5,
  // so a field that clearing forgets shows up.
  map.header_is_default = 0;
  map.header.name = u"filled";
  map.header_end_offset = 40;
  map.bits = {24, 22};
  map.zoom = {0, 1};
  map.preserved_sections.push_back(u"[DICTIONARY]");
  map.countries.emplace_back().name = u"C";
  map.regions.emplace_back().name = u"R";
  map.cities.emplace_back().name = u"Town";
  map.zips.emplace_back().name = u"123";
  map.highways.emplace_back().name = u"H";
  map.type_set = &GarminTypeSet;
  map.attachments.emplace_back().bounds = {0, 0, 1, 1};
  map.source_files.emplace_back().name = u"a.mp";
  map.nodes.emplace_back().id = 7;
  map.restrictions.emplace_back().time = u"x";
  AddObject(map, kKindPolyline, {Element({{0, 0}, {1, 1}})});
  AddPoint(map, 2, 2);
  map.bounds = {0, 0, 2, 2};
  map.largest_element = 2;
  map.cos_mid_lat = 0.5f;
  map.coord_digits = 6;
}

}  // namespace

TEST(MapData, ClearedMapHoldsTheDefaultsAndKeepsTheRotation) {
  map_data_t map;
  EXPECT_EQ(map.rotation_angle, 0.0f);
  FillMap(map);
  // Set to something other than the initial 0, so that the last check can tell a kept angle from a
  // reset one.
  map.rotation_angle = 0.785f;
  ClearMapData(map);

  EXPECT_EQ(map.header_is_default, 1);
  EXPECT_TRUE(map.header.name.empty());
  EXPECT_EQ(map.header.label_coding, 9);
  EXPECT_EQ(map.header_end_offset, 0);
  EXPECT_TRUE(map.bits.empty());
  EXPECT_TRUE(map.zoom.empty());
  EXPECT_TRUE(map.preserved_sections.empty());
  EXPECT_TRUE(map.countries.empty() && map.regions.empty() && map.cities.empty() && map.zips.empty() &&
              map.highways.empty());
  for (const object_list_t &list : map.lists) {
    EXPECT_TRUE(list.objects.empty());
    EXPECT_EQ(list.count_added, 0u);
  }
  // A cleared map points at the NullTypeSet object, not at null.
  EXPECT_EQ(map.type_set, &NullTypeSet);
  EXPECT_TRUE(map.attachments.empty() && map.source_files.empty() && map.nodes.empty() &&
              map.restrictions.empty());
  ExpectEmptyRect(map.bounds);
  EXPECT_EQ(map.largest_element, 0u);
  EXPECT_EQ(map.cos_mid_lat, 1.0f);
  // Both chain ends are plain pointers into the lists just emptied; left alone they would point at
  // destroyed objects.
  EXPECT_EQ(map.first_in_file, nullptr);
  EXPECT_EQ(map.last_in_file, nullptr);
  EXPECT_EQ(map.coord_digits, 5);
  EXPECT_EQ(map.rotation_angle, 0.785f);
}

TEST(MapData, AddNewObjectChainsObjectsAcrossKinds) {
  map_data_t map;
  // The kinds alternate as polyline, point, polyline, so the two orders differ: the chain keeps
  // the order of creation, while the polyline list holds the first and third objects side by side.
  map_object_t *line = AddNewObject(map, kKindPolyline);
  EXPECT_EQ(map.first_in_file, line);
  EXPECT_EQ(map.last_in_file, line);
  // Every field of a new object is zero except its box and its file positions (none: made by
  // editing until a loader sets them); the caller sets the kind.
  EXPECT_EQ(line->source_offset, -1);
  EXPECT_EQ(line->source_end_offset, -1);
  EXPECT_EQ(line->source_line, -1);
  EXPECT_EQ(line->kind, 0);
  EXPECT_EQ(line->type, nullptr);
  EXPECT_EQ(line->extra, nullptr);
  EXPECT_TRUE(line->elements.is_null());
  ExpectEmptyRect(line->bbox);

  map_object_t *point = AddNewObject(map, kKindPoint);
  map_object_t *line2 = AddNewObject(map, kKindPolyline);
  EXPECT_EQ(map.first_in_file, line);
  EXPECT_EQ(line->next_in_file, point);
  EXPECT_EQ(point->next_in_file, line2);
  EXPECT_EQ(line2->next_in_file, nullptr);
  EXPECT_EQ(map.last_in_file, line2);
  EXPECT_EQ(ListOrder(map.lists[kKindPolyline].objects), (std::vector<const map_object_t *>{line, line2}));
  EXPECT_EQ(ListOrder(map.lists[kKindPoint].objects), (std::vector<const map_object_t *>{point}));
  EXPECT_EQ(map.lists[kKindPoint].count_added, 1u);
  EXPECT_EQ(map.lists[kKindPolyline].count_added, 2u);
}

TEST(MapData, SwapMovesObjectsWithoutCopyingAndLeavesEachRotation) {
  map_data_t a, b;
  a.rotation_angle = 1.0f;
  b.rotation_angle = 2.0f;
  // The addresses of this object and of the city below are kept to prove that the swap exchanges
  // list nodes. Pointers between records, such as the file chain, stay valid only because no
  // object moves in memory.
  map_object_t *obj = AddPoint(a, 5, 6);
  a.header_is_default = 0;
  a.header.other_keys[u"Key"] = u"value";
  a.bounds = {5, 6, 5, 6};
  city_t *city = &a.cities.emplace_back();

  SwapMapData(a, b);
  EXPECT_EQ(&b.lists[kKindPoint].objects.front(), obj);
  EXPECT_EQ(b.first_in_file, obj);
  EXPECT_EQ(&b.cities.front(), city);
  EXPECT_EQ(b.lists[kKindPoint].count_added, 1u);
  EXPECT_EQ(b.header.other_keys.at(u"Key"), pstring(u"value"));
  EXPECT_EQ(b.header_is_default, 0);
  EXPECT_EQ(b.bounds.x0, 5.0f);
  EXPECT_TRUE(a.lists[kKindPoint].objects.empty());
  EXPECT_EQ(a.first_in_file, nullptr);
  // The other map was fresh, so its defaults arrive here, the header flag included.
  EXPECT_EQ(a.header_is_default, 1);
  EXPECT_EQ(a.rotation_angle, 1.0f);
  EXPECT_EQ(b.rotation_angle, 2.0f);
}

TEST(MapData, SortObjectsByAreaIsStableLargerFirst) {
  map_data_t map;
  std::list<map_object_t> &list = map.lists[kKindPolygon].objects;
  // B and C tie at 5 and must keep their order, so the expected result is B, C, A, D. An unstable
  // sort could give C, B, A, D.
  const float keys[] = {3, 5, 5, 1};  // A, B, C, D
  std::vector<const map_object_t *> objs;
  for (float k : keys) {
    map_object_t *o = AddObject(map, kKindPolygon);
    o->area_key = k;
    objs.push_back(o);
  }
  SortObjectsByArea(map.lists[kKindPolygon]);
  EXPECT_EQ(ListOrder(list), (std::vector<const map_object_t *>{objs[1], objs[2], objs[0], objs[3]}));
  // The chain is a separate order and stays as created.
  EXPECT_EQ(FileOrder(map), objs);
}

// The source map has one example of each link a copy must rebuild: file, postal chain, highway,
// routing nodes, restriction and route. Mixed in are objects that must not be copied. The pointer
// members refer to records inside src, so tests can compare them with what the copy holds.
class CopyMapDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src.header_is_default = 0;
    src.header.name = u"source";
    src.header.other_keys[u"X"] = u"1";
    src.bits = {24, 20};
    src.zoom = {0, 2};
    src.type_set = &GarminTypeSet;
    src.coord_digits = 6;
    src.bounds = {0, 0, 10, 10};
    src.cos_mid_lat = 0.9f;
    src.largest_element = 4;

    map_file = &src.source_files.emplace_back();
    map_file->name = u"map.mp";
    detached_file = &src.source_files.emplace_back();
    detached_file->name = u"gone.gpx";
    // Detaching a file hides the objects that came from it without setting a flag on them;
    // from_detached below depends on this.
    detached_file->detached = 1;

    country = &src.countries.emplace_back();
    country->name = u"Land";
    region = &src.regions.emplace_back();
    region->name = u"Shire";
    region->country = country;
    city = &src.cities.emplace_back();
    city->name = u"Town";
    city->region = region;
    highway = &src.highways.emplace_back();
    highway->region = region;
    zip = &src.zips.emplace_back();
    zip->name = u"999";
    node_a = &src.nodes.emplace_back();
    node_a->id = 11;
    node_a->flag = 1;
    node_b = &src.nodes.emplace_back();
    node_b->id = 12;

    road = AddObject(src, kKindPolyline, {Element({{0, 0}, {1, 0}, {2, 0}})}, 0x06);
    road->label = u"Main";
    road->source_file = map_file;
    object_extra_t &re = GetObjectExtra(&road->extra);
    re.city = city;
    re.zip = zip;
    re.highway = highway;
    re.road_id = 5;
    re.nodes.resize(2);
    // Each entry pairs a point index with a node: the road has three points, so 0 and 2 are its
    // two ends.
    re.nodes[0] = {0, node_a};
    re.nodes[1] = {2, node_b};

    // A road of the restriction without node references of its own.
    side_road = AddObject(src, kKindPolyline, {Element({{2, 0}, {2, 2}})}, 0x06);
    GetObjectExtra(&side_road->extra).road_id = 6;

    deleted = AddPoint(src, 3, 3);
    // Two separate reasons for hiding an object are covered: its own deleted flag here, and a
    // detached source file on the next point.
    deleted->flags = kObjDeleted;
    from_detached = AddPoint(src, 4, 4);
    from_detached->source_file = detached_file;

    wpt = AddPoint(src, 5, 5, kObjWaypoint);
    wpt->source_file = map_file;
    GetObjectExtra(&wpt->extra).wtr = new waypoint_info_t;
    deleted_wpt = AddPoint(src, 6, 6, kObjWaypoint);
    deleted_wpt->flags |= kObjDeleted;

    route = AddObject(src, kKindPolyline, {Element({{5, 5}, {6, 6}})});
    route->flags = kObjRoute;
    auto *info = new route_info_t;
    // Three entries for three outcomes: a live waypoint to be redirected, an entry that is already
    // null, and a waypoint that the copy will lack.
    info->waypoints.resize(3);
    info->waypoints[0] = wpt;
    info->waypoints[1] = nullptr;
    info->waypoints[2] = deleted_wpt;
    GetObjectExtra(&route->extra).wtr = info;

    // The small polygon is made first, so file order (1, 9) and area order (9, 1) disagree and
    // each can be checked by itself.
    small_poly = AddObject(src, kKindPolygon, {Square(0, 0, 1)}, 0x4c);
    small_poly->area_key = 1;
    big_poly = AddObject(src, kKindPolygon, {Square(0, 0, 3)}, 0x4c);
    big_poly->area_key = 9;

    restriction_t &r = src.restrictions.emplace_back();
    // Both nodes are referenced by the road, but to_road is the side road, so a copy that found
    // roads through their node references would miss it.
    r.from_node = node_a;
    r.via_node = node_b;
    r.to_node = node_a;
    r.from_road = road;
    r.to_road = side_road;
    r.time = u"7:00-9:00";

    image_t &img = src.attachments.emplace_back();
    img.name = u"photo.jpg";
    img.bounds = {1, 1, 2, 2};
  }

  map_data_t src, dst;
  file_ref_t *map_file, *detached_file;
  country_t *country;
  region_t *region;
  city_t *city;
  highway_t *highway;
  zip_t *zip;
  routing_node_t *node_a, *node_b;
  map_object_t *road, *side_road, *deleted, *from_detached, *wpt, *deleted_wpt, *route, *small_poly, *big_poly;
};

TEST_F(CopyMapDataTest, DropsHiddenObjectsAndKeepsTheFileOrder) {
  dst.rotation_angle = 3.0f;
  AddPoint(dst, 9, 9);  // whatever the target held goes
  CopyMapData(dst, src);

  // Nine objects were made; the deleted point, the one from the detached file and the deleted
  // waypoint drop out. The six left are road, side road, waypoint, route, small polygon and big
  // polygon, and the indexes below follow that order.
  ASSERT_EQ(FileOrder(dst).size(), 6u);
  const std::vector<const map_object_t *> order = FileOrder(dst);
  EXPECT_EQ(order[0]->label, pstring(u"Main"));
  EXPECT_EQ(order[0]->type_code, 0x06);
  EXPECT_EQ(order[1]->extra->road_id, 6);
  EXPECT_EQ(order[2]->flags, kObjWaypoint);
  EXPECT_EQ(order[3]->flags, kObjRoute);
  EXPECT_EQ(order[4]->area_key, 1.0f);
  EXPECT_EQ(order[5]->area_key, 9.0f);
  for (const map_object_t *o : order) EXPECT_FALSE(IsObjectHidden(*o));
  EXPECT_EQ(dst.lists[kKindPoint].objects.size(), 1u);
  // The counter matches the one point copied, not the four in the source nor the one the target
  // held before.
  EXPECT_EQ(dst.lists[kKindPoint].count_added, 1u);
  // The polygon list is sorted again.
  EXPECT_EQ(dst.lists[kKindPolygon].objects.front().area_key, 9.0f);

  EXPECT_EQ(dst.rotation_angle, 3.0f);
  EXPECT_EQ(dst.header_is_default, 0);
  EXPECT_EQ(dst.header.name, pstring(u"source"));
  EXPECT_EQ(dst.header.other_keys.size(), 1u);
  EXPECT_EQ(dst.bits, src.bits);
  EXPECT_EQ(dst.zoom, src.zoom);
  EXPECT_EQ(dst.type_set, &GarminTypeSet);
  EXPECT_EQ(dst.coord_digits, 6);
  EXPECT_EQ(dst.cos_mid_lat, 0.9f);
  EXPECT_EQ(dst.largest_element, 4u);
  ASSERT_EQ(dst.attachments.size(), 1u);
  EXPECT_EQ(dst.attachments.front().name, pstring(u"photo.jpg"));
}

TEST_F(CopyMapDataTest, RebuildsEveryLinkIntoTheCopy) {
  CopyMapData(dst, src);
  // The road was created first and is not hidden, so it heads the copied chain.
  const map_object_t &road_copy = *dst.first_in_file;
  ASSERT_NE(road_copy.extra, nullptr);
  ASSERT_NE(road_copy.extra, road->extra);

  // Source files, detached ones included, and the object's link to its copy.
  ASSERT_EQ(dst.source_files.size(), 2u);
  EXPECT_EQ(road_copy.source_file, &dst.source_files.front());
  EXPECT_EQ(dst.source_files.back().detached, 1);

  // Postal chain.
  EXPECT_EQ(road_copy.extra->city, &dst.cities.front());
  EXPECT_EQ(road_copy.extra->zip, &dst.zips.front());
  EXPECT_EQ(road_copy.extra->highway, &dst.highways.front());
  EXPECT_EQ(dst.cities.front().region, &dst.regions.front());
  EXPECT_EQ(dst.highways.front().region, &dst.regions.front());
  EXPECT_EQ(dst.regions.front().country, &dst.countries.front());
  EXPECT_EQ(dst.cities.front().name, pstring(u"Town"));

  // Routing nodes and references.
  ASSERT_EQ(dst.nodes.size(), 2u);
  EXPECT_EQ(dst.nodes.front().id, 11u);
  EXPECT_EQ(dst.nodes.front().flag, 1);
  ASSERT_EQ(road_copy.extra->nodes.size(), 2u);
  EXPECT_EQ(road_copy.extra->nodes[0].node, &dst.nodes.front());
  EXPECT_EQ(road_copy.extra->nodes[1].node, &dst.nodes.back());
  EXPECT_EQ(road_copy.extra->nodes[1].point_index, 2u);

  // The restriction: its nodes, both roads (the side road has no node references) and its time.
  ASSERT_EQ(dst.restrictions.size(), 1u);
  const restriction_t &r = dst.restrictions.front();
  EXPECT_EQ(r.from_node, &dst.nodes.front());
  EXPECT_EQ(r.via_node, &dst.nodes.back());
  EXPECT_EQ(r.to_node, &dst.nodes.front());
  EXPECT_EQ(r.from_road, &road_copy);
  // The side road was created right after the road, which makes it the next object in the chain.
  EXPECT_EQ(r.to_road, road_copy.next_in_file);
  EXPECT_EQ(r.time, pstring(u"7:00-9:00"));
}

TEST_F(CopyMapDataTest, RepointsRoutesToTheCopiedWaypoints) {
  CopyMapData(dst, src);
  const std::vector<const map_object_t *> order = FileOrder(dst);
  const map_object_t *wpt_copy = order[2];
  const map_object_t *route_copy = order[3];
  ASSERT_TRUE(route_copy->extra && route_copy->extra->wtr);
  // The route's record must be a separate one before its waypoints are redirected; with a shared
  // record the redirection would also change the source route.
  ASSERT_NE(route_copy->extra->wtr, route->extra->wtr);
  // What wtr points at depends on the object's flags: a route_info_t for a route, a
  // waypoint_info_t for a waypoint. The cast is valid because order[3] is the route.
  const auto *info = static_cast<const route_info_t *>(route_copy->extra->wtr);
  ASSERT_EQ(info->waypoints.size(), 3u);
  EXPECT_EQ(info->waypoints[0], wpt_copy);
  EXPECT_EQ(info->waypoints[1], nullptr);
  // The deleted waypoint was not copied.
  EXPECT_EQ(info->waypoints[2], nullptr);
  // The source route still refers to the source waypoints.
  EXPECT_EQ(static_cast<const route_info_t *>(route->extra->wtr)->waypoints[0], wpt);
  // The waypoint's own record is a clone.
  EXPECT_NE(wpt_copy->extra->wtr, wpt->extra->wtr);
}

TEST_F(CopyMapDataTest, CopyIsDeep) {
  CopyMapData(dst, src);
  map_object_t &road_copy = *dst.first_in_file;
  // The copy is changed at three depths, a coordinate inside an element, a string on the object
  // and a record in a map list, and none of the changes may reach the source.
  road_copy.elements[0].points[0].x = 42;
  road_copy.label = u"Changed";
  dst.cities.front().name = u"Other";
  EXPECT_EQ(road->elements[0].points[0].x, 0.0f);
  EXPECT_EQ(road->label, pstring(u"Main"));
  EXPECT_EQ(city->name, pstring(u"Town"));
}
