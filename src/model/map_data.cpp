/*
 * Creates, empties, swaps and deep-copies whole maps, and appends and sorts their objects. Items
 * refer to each other by address, so a swap exchanges list nodes and leaves the links alone, while
 * a copy must translate each link. For that CopyMapData fills tables from source address to copy,
 * in an order that has an item's targets copied before its links are looked up. Objects go through
 * AddNewObject, which also rebuilds the file-order chain.
 */
#include "model/map_data.h"

#include <unordered_map>
#include <utility>

#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "shell/shell_services.h"

// Defined together so that MapLock is constructed first and destroyed last.
critical_section MapLock;
map_data_t TheMap;

map_data_t::map_data_t() { ConstructMapData(*this); }

map_data_t::~map_data_t() { DestroyMapData(*this); }

// The angle is set here because ClearMapData, which does the rest, deliberately leaves it alone.
void ConstructMapData(map_data_t &map) {
  ResetMapHeader(map.header);
  map.rotation_angle = 0.0f;
  ClearMapData(map);
}

// Restrictions go before the nodes and roads they name, objects before the highways, zips and
// cities their extra records name, and cities before regions before countries, so these links do
// not outlive their targets.
void DestroyMapData(map_data_t &map) {
  map.restrictions.clear();
  map.nodes.clear();
  map.source_files.clear();
  map.attachments.clear();
  map.attachment_index.Reset();
  for (object_list_t &list : map.lists) {
    list.objects.clear();
    list.index.Reset();
  }
  map.highways.clear();
  map.zips.clear();
  map.cities.clear();
  map.regions.clear();
  map.countries.clear();
  map.preserved_sections.clear();
  map.zoom.clear();
  map.bits.clear();
  DestroyMapHeader(map.header);
  map.first_in_file = map.last_in_file = nullptr;
}

void ClearMapData(map_data_t &map) {
  map.header_is_default = 1;
  ResetMapHeader(map.header);
  map.header_end_offset = 0;
  map.bits.clear();
  map.zoom.clear();
  for (object_list_t &list : map.lists) {
    list.objects.clear();
    list.index.Reset();
    // The one place where the count goes back: the list is empty again, and CopyMapData sums these
    // counts for its progress.
    list.count_added = 0;
  }
  map.countries.clear();
  map.regions.clear();
  map.cities.clear();
  map.zips.clear();
  map.highways.clear();
  map.preserved_sections.clear();
  map.type_set = &NullTypeSet;
  for (image_t &image : map.attachments) ResetImage(image);
  map.attachments.clear();
  map.attachment_index.Reset();
  map.source_files.clear();
  map.nodes.clear();
  map.restrictions.clear();
  map.bounds = kEmptyRect;
  map.largest_element = 0;
  map.cos_mid_lat = 1.0f;
  // The objects are gone, so both ends must be null; otherwise the next AddNewObject would write
  // its link into a destroyed object.
  map.first_in_file = map.last_in_file = nullptr;
  map.coord_digits = 5;
}

// Swapping a std::list moves no element, so pointers between items and each object's list_position
// iterator stay valid and now belong to the other map.
void SwapMapData(map_data_t &a, map_data_t &b) noexcept {
  using std::swap;
  swap(a.header_is_default, b.header_is_default);
  swap(a.header_end_offset, b.header_end_offset);
  SwapMapHeaders(a.header, b.header);
  a.bits.swap(b.bits);
  a.zoom.swap(b.zoom);
  a.preserved_sections.swap(b.preserved_sections);
  a.countries.swap(b.countries);
  a.regions.swap(b.regions);
  a.cities.swap(b.cities);
  a.zips.swap(b.zips);
  a.highways.swap(b.highways);
  swap(a.type_set, b.type_set);
  for (int k = 0; k < 3; ++k) {
    a.lists[k].objects.swap(b.lists[k].objects);
    swap(a.lists[k].count_added, b.lists[k].count_added);
    // The items move with their lists, so each index stays true of the list it goes with.
    a.lists[k].index.swap(b.lists[k].index);
  }
  a.attachments.swap(b.attachments);
  a.attachment_index.swap(b.attachment_index);
  a.source_files.swap(b.source_files);
  a.nodes.swap(b.nodes);
  a.restrictions.swap(b.restrictions);
  swap(a.bounds, b.bounds);
  swap(a.largest_element, b.largest_element);
  swap(a.cos_mid_lat, b.cos_mid_lat);
  // The chain runs through the objects themselves, so its two ends must travel with the lists.
  swap(a.first_in_file, b.first_in_file);
  swap(a.last_in_file, b.last_in_file);
  swap(a.coord_digits, b.coord_digits);
}

// The kind indexes lists unchecked and must be 0, 1 or 2.
map_object_t *AddNewObject(map_data_t &map, unsigned kind) {
  // Built first and linked last, so a failure leaves the map as it was.
  object_list_t &list = map.lists[kind];
  list.objects.emplace_back();
  map_object_t *object = &list.objects.back();
  // The object keeps an iterator to itself; it survives sorting and swapping, as neither replaces
  // the node.
  object->list_position = std::prev(list.objects.end());
  // No source text until a loader says where the object came from.
  object->source_offset = object->source_end_offset = object->source_line = -1;
  ++list.count_added;
  // The first object becomes both ends of the chain; a later one is hung on the previous last,
  // whatever kind that was.
  if (map.first_in_file == nullptr) map.first_in_file = object;
  if (map.last_in_file != nullptr) map.last_in_file->next_in_file = object;
  map.last_in_file = object;
  return object;
}

// Keys 5, 9, 5 become 9, 5, 5 with the two fives in their former order. The file-order chain is
// not affected.
void SortObjectsByArea(object_list_t &list) {
  // std::list::sort is a stable merge sort that relinks nodes; an object of a later run moves
  // ahead only when its key is strictly greater.
  list.objects.sort([](const map_object_t &a, const map_object_t &b) { return a.area_key > b.area_key; });
  // Searches visit objects in list order, which the sort has just changed.
  list.index.Invalidate();
}

namespace {

// From the address of an item in the source map to its copy in the target.
template <class T>
using link_map = std::unordered_map<const T *, T *>;

// Gives null both for a null link and for a target that was not copied, such as a hidden object,
// so no link back into the source map remains.
template <class T>
T *Lookup(const link_map<T> &links, const T *old) {
  if (old == nullptr) return nullptr;
  auto it = links.find(old);
  return it == links.end() ? nullptr : it->second;
}

// Every field but the links the copy rebuilds (extra record, chain, source file).
void CopyObjectFields(map_object_t &to, const map_object_t &from) {
  to.type = from.type;
  to.type_code = from.type_code;
  to.kind = from.kind;
  to.flags = from.flags;
  to.label = from.label;
  to.label_x = from.label_x;
  to.label_y = from.label_y;
  to.label_angle = from.label_angle;
  to.label_width = from.label_width;
  to.label_height = from.label_height;
  to.end_level = from.end_level;
  to.elements = from.elements;
  to.points = from.points;
  to.comment = from.comment;
  to.bbox = from.bbox;
  to.extent_hint = from.extent_hint;
  to.area_key = from.area_key;
  // These replace the -1 values AddNewObject stored, so the copy keeps its place in the source
  // text.
  to.source_offset = from.source_offset;
  to.source_end_offset = from.source_end_offset;
  to.source_line = from.source_line;
}

}  // namespace

// The two maps must be different: clearing the target first would otherwise empty the source.
void CopyMapData(map_data_t &target, const map_data_t &source) {
  ClearMapData(target);
  target.header_is_default = source.header_is_default;
  target.header_end_offset = source.header_end_offset;
  AssignMapHeader(target.header, source.header);
  target.bits = source.bits;
  target.zoom = source.zoom;
  target.preserved_sections = source.preserved_sections;
  target.type_set = source.type_set;
  target.attachments = source.attachments;
  target.bounds = source.bounds;
  target.largest_element = source.largest_element;
  target.cos_mid_lat = source.cos_mid_lat;
  target.coord_digits = source.coord_digits;

  link_map<file_ref_t> files;
  // A list element never moves, so its address can be recorded while the list still grows.
  for (const file_ref_t &f : source.source_files) files[&f] = &target.source_files.emplace_back(f);

  link_map<country_t> countries;
  for (const country_t &c : source.countries) countries[&c] = &target.countries.emplace_back(c);
  link_map<region_t> regions;
  for (const region_t &r : source.regions) {
    region_t &copy = target.regions.emplace_back(r);
    // The copied region still points at the source's country until this line; cities and highways
    // are relinked in the same way.
    copy.country = Lookup(countries, r.country);
    regions[&r] = &copy;
  }
  link_map<city_t> cities;
  for (const city_t &c : source.cities) {
    city_t &copy = target.cities.emplace_back(c);
    copy.region = Lookup(regions, c.region);
    cities[&c] = &copy;
  }
  link_map<highway_t> highways;
  for (const highway_t &h : source.highways) {
    highway_t &copy = target.highways.emplace_back(h);
    copy.region = Lookup(regions, h.region);
    highways[&h] = &copy;
  }
  link_map<zip_t> zips;
  for (const zip_t &z : source.zips) zips[&z] = &target.zips.emplace_back(z);

  link_map<routing_node_t> nodes;
  for (const routing_node_t &n : source.nodes) nodes[&n] = &target.nodes.emplace_back(n);

  // Every copied object is remembered: restrictions may name roads without node references,
  // and routes name waypoints.
  link_map<map_object_t> objects;
  // Summed in 64 bits, as is copied * 100 below, so large maps do not overflow. Hidden objects
  // count too: with 4 objects, one of them hidden, progress ends at 75.
  const uint64_t total = uint64_t(source.lists[0].count_added) + source.lists[1].count_added + source.lists[2].count_added;
  uint64_t copied = 0;
  // Walking the chain instead of the three lists keeps the file order across kinds, because
  // AddNewObject links the copies in the order they come.
  for (const map_object_t *from = source.first_in_file; from; from = from->next_in_file) {
    if (IsObjectHidden(*from)) continue;
    map_object_t &to = *AddNewObject(target, from->kind);
    CopyObjectFields(to, *from);
    to.source_file = Lookup(files, static_cast<const file_ref_t *>(from->source_file));
    if (from->extra) {
      AssignObjectExtra(&to.extra, &from->extra);
      object_extra_t &extra = *to.extra;
      // The links in the copied extra record still hold source addresses, which are the keys of
      // the tables.
      extra.city = Lookup(cities, extra.city);
      extra.zip = Lookup(zips, extra.zip);
      extra.highway = Lookup(highways, extra.highway);
      for (node_ref_t &ref : extra.nodes) ref.node = Lookup(nodes, ref.node);
    }
    objects[from] = &to;
    ++copied;
    if (total) SetProgressPercent(static_cast<int32_t>(copied * 100 / total));
  }

  // Polygons were appended in file order, so their area order has to be restored.
  SortObjectsByArea(target.lists[kKindPolygon]);
  // The images were copied as a list.
  target.attachment_index.Invalidate();

  for (const restriction_t &r : source.restrictions) {
    restriction_t &copy = target.restrictions.emplace_back();
    copy.from_node = Lookup(nodes, r.from_node);
    copy.via_node = Lookup(nodes, r.via_node);
    copy.to_node = Lookup(nodes, r.to_node);
    // Needs the finished object table; a road that was hidden in the source becomes null here.
    copy.from_road = Lookup(objects, r.from_road);
    copy.to_road = Lookup(objects, r.to_road);
    copy.time = r.time;
  }

  // A separate pass after all objects are copied, since a route may precede its waypoints in the
  // file. Until then its list holds source addresses.
  for (map_object_t &route : target.lists[kKindPolyline].objects) {
    if (!IsRouteObject(route) || !route.extra || !route.extra->wtr) continue;
    // The record may be of another class than route_info_t; the cast then gives null and the
    // object is passed over.
    auto *info = dynamic_cast<route_info_t *>(route.extra->wtr);
    if (info == nullptr) continue;
    for (map_object_t *&wpt : info->waypoints) {
      map_object_t *copy = Lookup(objects, static_cast<const map_object_t *>(wpt));
      // A missing waypoint leaves a null entry instead of being removed, so the others keep their
      // positions in the route.
      wpt = copy && IsWaypointObject(*copy) ? copy : nullptr;
    }
  }
}
