/*
 * Folds one loaded map into another and runs passes over a whole map: transforming its points,
 * finding what lies under a tap and estimating its memory. JoinMapData drives the join in a fixed
 * order: routing ids are made distinct while the maps are still separate, header and level tables
 * are reconciled, the lists are moved across, and only then are duplicate postal items folded.
 * Lists are spliced or swapped, so items keep their addresses and the pointers between them stay
 * valid. The visitor, the hit test and the estimate pass over hidden objects; the first two also
 * stop when LoadInterrupt is raised.
 */
#include "model/map_join.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "formats/loader_flags.h"
#include "foundation/geometry.h"
#include "geodesy/transformation.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "view/view_services.h"

namespace {

point_span Points(const object_element_t &e) { return point_span(e.points.data(), e.points.size()); }

// cos of the middle latitude: the product in float, the cosine in double.
float MiddleCosine(const rect_t &bounds) {
  const float angle = (bounds.y0 + bounds.y1) * 0.008726646f;
  return static_cast<float>(std::cos(static_cast<double>(angle)));
}

// Either way `joined` ends empty and the list nodes themselves change hands, so a pointer to an
// item is still good afterwards.
template <class T>
void ExchangeOrAppend(std::list<T> &target, std::list<T> &joined) {
  if (target.empty())
    target.swap(joined);
  else
    target.splice(target.end(), joined);
}

// ---- Routing ids -------------------------------------------------------------------------

// New ids for the joined map's ids so that none equals one of the target's: the same shift for
// all (so equal ids stay equal and the numbering keeps its gaps), starting just past the target's
// largest; numbered one by one in list order only when the shift would overflow.
template <class Id, class ForEach>
void RenumberPast(Id target_max, ForEach for_each_joined_id) {
  bool any = false;
  Id lo = std::numeric_limits<Id>::max(), hi = 0;
  for_each_joined_id([&](Id &id) {
    any = true;
    if (id < lo) lo = id;
    if (id > hi) hi = id;
  });
  if (!any) return;
  // With 40 as the target's largest and joined ids 10, 12 and 15, the shift is 40 + 1 - 10 = 31
  // and they become 41, 43 and 46. The sum is taken in 64 bits, where neither id type can
  // overflow.
  const int64_t shift = int64_t(target_max) + 1 - int64_t(lo);
  // Every joined id above the target's largest already: nothing clashes.
  if (shift <= 0) return;
  if (int64_t(hi) + shift <= int64_t(std::numeric_limits<Id>::max())) {
    for_each_joined_id([&](Id &id) { id = static_cast<Id>(int64_t(id) + shift); });
    return;
  }
  // Only a target that itself uses the top id makes these wrap (modulo, never undefined).
  int64_t next = target_max;
  for_each_joined_id([&](Id &id) { id = static_cast<Id>(++next); });
}

void RenumberRouting(map_data_t &target, map_data_t &joined) {
  if (!target.nodes.empty() && !joined.nodes.empty()) {
    uint32_t max_id = 0;
    for (const routing_node_t &n : target.nodes)
      if (n.id > max_id) max_id = n.id;
    // Nodes are referred to by pointer (node references, restrictions), which stay valid.
    RenumberPast<uint32_t>(max_id, [&](auto &&f) {
      for (routing_node_t &n : joined.nodes) f(n.id);
    });
  }
  // A negative road id counts as none, so such objects are neither measured nor renumbered. The
  // callback gets the id by reference, which lets one walker serve both for finding the largest
  // and for rewriting.
  auto for_each_road = [](map_data_t &map, auto &&f) {
    for (object_list_t &list : map.lists)
      for (map_object_t &o : list.objects)
        if (o.extra && o.extra->road_id >= 0) f(o.extra->road_id);
  };
  int32_t target_max = -1;
  for_each_road(target, [&](int32_t &id) {
    if (id > target_max) target_max = id;
  });
  if (target_max < 0) return;
  RenumberPast<int32_t>(target_max, [&](auto &&f) { for_each_road(joined, f); });
}

// ---- Duplicate postal items --------------------------------------------------------------

using dup_key = std::pair<const void *, std::u16string_view>;

std::u16string_view View(const pstring &s) { return std::u16string_view(s.c_str(), s.length()); }

// Of each set of items with equal parent and name the first is kept; every later one is noted
// in `replaced` with the kept one.
template <class T, class Usable, class Parent>
void FindDuplicates(std::list<T> &items, Usable usable, Parent parent, std::map<T *, T *> &replaced) {
  // The keys view the names in place instead of copying them, so the items and their names must
  // stay unchanged while this map lives.
  std::map<dup_key, T *> first;
  for (T &item : items) {
    if (!usable(item)) continue;
    auto [it, inserted] = first.emplace(dup_key(parent(item), View(item.name)), &item);
    if (!inserted) replaced[&item] = it->second;
  }
}

// One lookup is enough: a kept item is never itself a key of `replaced`, so there are no chains to
// follow. A null link is no key either and comes back null.
template <class T>
T *Kept(const std::map<T *, T *> &replaced, T *item) {
  auto it = replaced.find(item);
  return it == replaced.end() ? item : it->second;
}

template <class T>
void FlagReplaced(const std::map<T *, T *> &replaced) {
  for (auto &entry : replaced) entry.first->deleted = 1;
}

// ---- Hit test ----------------------------------------------------------------------------

bool LevelShown(const map_object_t &o, uint8_t level, bool wtr) {
  return wtr || IsElementLevelShown(level, o.end_level);
}

}  // namespace

void RemapObjectLevels(map_data_t &map, const std::vector<uint32_t> &remap) {
  auto remapped = [&remap](uint8_t level) {
    return level < remap.size() ? static_cast<uint8_t>(remap[level]) : level;
  };
  for (object_list_t &list : map.lists)
    for (map_object_t &o : list.objects) {
      for (object_element_t &e : o.elements) e.level = remapped(e.level);
      for (object_point_t &p : o.points) p.level = remapped(p.level);
      // The end level moves with the levels, so an object keeps showing at the same zooms.
      o.end_level = remapped(o.end_level);
    }
}

// A merge of two tables that must both be in ascending zoom order; equal zooms share one level
// with the larger bit count. Target zooms 0, 2, 4 with bits 24, 20, 18 and joined zooms 0, 3 with
// bits 22, 19 give zooms 0, 2, 3, 4 with bits 24, 20, 19, 18; the target's levels map to 0, 1, 3
// and the joined map's to 0, 2.
void JoinLevels(map_data_t &target, map_data_t &joined) {
  const size_t nt = std::min(target.bits.size(), target.zoom.size());
  const size_t nj = std::min(joined.bits.size(), joined.zoom.size());
  std::vector<uint32_t> bits, zoom, remap_t(nt), remap_j(nj);
  size_t i = 0, j = 0;
  auto add = [&](uint32_t z, uint32_t b) {
    zoom.push_back(z);
    bits.push_back(b);
    return static_cast<uint32_t>(zoom.size() - 1);
  };
  while (i < nt && j < nj) {
    const uint32_t zt = target.zoom[i], zj = joined.zoom[j];
    if (zt == zj) {
      const uint32_t k = add(zt, std::max(target.bits[i], joined.bits[j]));
      remap_t[i++] = k;
      remap_j[j++] = k;
    } else if (zj < zt) {
      remap_j[j] = add(zj, joined.bits[j]);
      ++j;
    } else {
      remap_t[i] = add(zt, target.bits[i]);
      ++i;
    }
  }
  for (; i < nt; ++i) remap_t[i] = add(target.zoom[i], target.bits[i]);
  for (; j < nj; ++j) remap_j[j] = add(joined.zoom[j], joined.bits[j]);
  target.bits = bits;
  target.zoom = zoom;
  joined.bits.swap(bits);
  joined.zoom.swap(zoom);
  RemapObjectLevels(target, remap_t);
  RemapObjectLevels(joined, remap_j);
}

// Works from the top down because a region's key holds its country pointer, and a city's or
// highway's its region pointer. Two regions named alike under two copies of one country have
// different keys until their links are moved to the first country; only then does the next search
// see them as equal.
void MergeDuplicateAddressItems(map_data_t &map) {
  std::map<country_t *, country_t *> countries;
  std::map<region_t *, region_t *> regions;
  std::map<city_t *, city_t *> cities;
  std::map<highway_t *, highway_t *> highways;
  std::map<zip_t *, zip_t *> zips;
  auto no_parent = [](const auto &) -> const void * { return nullptr; };
  auto region_of = [](const auto &item) -> const void * { return item.region; };

  FindDuplicates(map.countries, [](const country_t &c) { return !c.deleted; }, no_parent, countries);
  if (!countries.empty())
    for (region_t &r : map.regions)
      if (IsRegionUsable(&r)) r.country = Kept(countries, r.country);

  FindDuplicates(map.regions, [](const region_t &r) { return IsRegionUsable(&r); },
                 [](const region_t &r) -> const void * { return r.country; }, regions);
  if (!regions.empty()) {
    for (city_t &c : map.cities)
      if (!IsAddressChainBroken(c)) c.region = Kept(regions, c.region);
    for (highway_t &h : map.highways)
      if (!IsAddressChainBroken(h)) h.region = Kept(regions, h.region);
  }

  FindDuplicates(map.cities, [](const city_t &c) { return !IsAddressChainBroken(c); }, region_of, cities);
  FlagReplaced(cities);
  FindDuplicates(map.highways, [](const highway_t &h) { return !IsAddressChainBroken(h); }, region_of, highways);
  FlagReplaced(highways);
  FindDuplicates(map.zips, [](const zip_t &z) { return !z.deleted; }, no_parent, zips);
  FlagReplaced(zips);

  if (!cities.empty() || !highways.empty() || !zips.empty())
    for (object_list_t &list : map.lists)
      for (map_object_t &o : list.objects) {
        if (IsObjectHidden(o) || o.extra == nullptr) continue;
        o.extra->city = Kept(cities, o.extra->city);
        o.extra->highway = Kept(highways, o.extra->highway);
        o.extra->zip = Kept(zips, o.extra->zip);
      }

  FlagReplaced(countries);
  FlagReplaced(regions);
}

void JoinMapData(map_data_t &target, map_data_t &joined) {
  // Both states are read up front: the target's flag is cleared below, yet the transparency rule
  // further down still needs its old value.
  const bool target_default = target.header_is_default != 0;
  const bool joined_default = joined.header_is_default != 0;
  // Has to come before the lists are joined, as afterwards the two maps' ids could no longer be
  // told apart.
  RenumberRouting(target, joined);

  if (!joined_default) {
    if (target_default) {
      target.bits = joined.bits;
      target.zoom = joined.zoom;
      target.header_end_offset = joined.header_end_offset;
      SwapMapHeaders(target.header, joined.header);
    } else {
      if (target.bits != joined.bits && !joined.bits.empty()) JoinLevels(target, joined);
      // The target keeps its code page unless that is 0, 7-bit ASCII: 0 joined with 1252 becomes
      // 1252, while 1250 joined with 1252 stays 1250. The label coding gives way in the same
      // manner, and only from 6.
      if (target.header.code_page != joined.header.code_page && target.header.code_page == 0)
        target.header.code_page = joined.header.code_page;
      if (target.header.label_coding != joined.header.label_coding && target.header.label_coding == 6)
        target.header.label_coding = joined.header.label_coding;
    }
    target.header_is_default = 0;
  }

  for (int kind = 0; kind < 3; ++kind) {
    object_list_t &to = target.lists[kind];
    object_list_t &from = joined.lists[kind];
    if (to.objects.empty()) {
      to.objects.swap(from.objects);
      std::swap(to.count_added, from.count_added);
      continue;
    }
    // The joined objects go in front of the target's. For polygons the list is then sorted again,
    // since the walk in RepositionPolygon depends on the order of the area keys.
    to.objects.splice(to.objects.begin(), from.objects);
    to.count_added += from.count_added;
    from.count_added = 0;
    if (kind == kKindPolygon) SortObjectsByArea(to);
  }

  ExchangeOrAppend(target.countries, joined.countries);
  ExchangeOrAppend(target.regions, joined.regions);
  ExchangeOrAppend(target.cities, joined.cities);
  ExchangeOrAppend(target.zips, joined.zips);
  ExchangeOrAppend(target.highways, joined.highways);
  // Needs the five postal lists and the objects in place: duplicates are found within one list,
  // and links are corrected only in the objects the target holds by now.
  MergeDuplicateAddressItems(target);
  ExchangeOrAppend(target.preserved_sections, joined.preserved_sections);

  if (target.type_set == &NullTypeSet) target.type_set = joined.type_set;
  // Transparent only when both maps are; a file without a header (waypoints, tracks, routes)
  // has no say, and a target that took the joined header has the joined map's value already.
  if (!joined_default && !target_default && target.header.transparent)
    target.header.transparent = joined.header.transparent;
  if (target.header.copyright.empty()) target.header.copyright = joined.header.copyright;

  MergeImageList(target.attachments, joined.attachments);
  ExchangeOrAppend(target.source_files, joined.source_files);
  ExchangeOrAppend(target.nodes, joined.nodes);
  ExchangeOrAppend(target.restrictions, joined.restrictions);

  ExtendRectByRect(target.bounds, joined.bounds);
  target.largest_element = std::max(target.largest_element, joined.largest_element);
  target.cos_mid_lat = MiddleCosine(target.bounds);

  if (target.first_in_file) {
    // The joined chain is hung behind the target's tail. If it is empty, the tail's link becomes
    // null and the target's last object stays the last.
    target.last_in_file->next_in_file = joined.first_in_file;
    if (joined.last_in_file) target.last_in_file = joined.last_in_file;
  } else {
    target.first_in_file = joined.first_in_file;
    target.last_in_file = joined.last_in_file;
  }
  joined.first_in_file = joined.last_in_file = nullptr;

  target.coord_digits = std::max(target.coord_digits, joined.coord_digits);
  // The lists were spliced and swapped: neither map's indexes know their lists now.
  ObjectListsChanged(target);
  ObjectListsChanged(joined);
}

bool CanJoinTypeSets(const map_data_t &map) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return map.type_set == TheMap.type_set || map.type_set == &NullTypeSet || TheMap.type_set == &NullTypeSet;
}

// Bounding boxes, lengths, areas and the map's bounds are not touched here and describe the old
// coordinates until they are recomputed, as RefreshObjectGeometry does for one object.
void ForEachMapPoint(map_data_t &map, const CTransformationBase &transformation) {
  for (object_list_t &list : map.lists)
    for (map_object_t &o : list.objects) {
      // Asked once per object, before its first point, so an interrupt never leaves an object half
      // transformed; objects earlier in the lists stay transformed.
      if (LoadInterrupt.load(std::memory_order_relaxed)) return;
      if (IsObjectHidden(o)) continue;
      for (object_point_t &item : o.points) {
        point_t p{item.x, item.y};
        transformation.Transform(p);
        item.x = p.x;
        item.y = p.y;
      }
      for (object_element_t &e : o.elements)
        for (point_t &p : e.points) transformation.Transform(p);
    }
}

selection_item_t &HitTestMap(map_data_t &map, selection_item_t &result, const point_t &point,
                             const map_object_t *skip) {
  result.list = nullptr;
  result.object = nullptr;
  result.image = nullptr;
  // Six pixels in degrees of latitude, widened in longitude by the cosine. With 600 pixels per
  // degree and a cosine of 0.5, tol_y is 0.01 and tol_x 0.02.
  const float tol_y = 6.0f / TheView.pixels_per_degree_y;
  const float tol_x = tol_y / map.cos_mid_lat;
  const rect_t box{point.x - tol_x, point.y - tol_y, point.x + tol_x, point.y + tol_y};
  const bool show_wtr = ShowImagesAndWtr.load() != 0;
  if (show_wtr)
    ForEachImageInRect(map, rect_t{point.x, point.y, point.x, point.y}, [&](image_t &image) {
      if (!image.overlap_piece && !image.detached && RectContainsPoint(image.bounds, point)) result.image = &image;
      return true;
    });

  for (int kind : {kKindPolygon, kKindPolyline, kKindPoint}) {
    object_list_t &list = map.lists[kind];
    const bool finished = ForEachObjectInRect(map, kind, box, [&](map_object_t &o) {
      if (LoadInterrupt.load(std::memory_order_relaxed)) return false;
      const bool wtr = IsWtrObject(o);
      if (&o == skip || IsObjectHidden(o) || (wtr && !show_wtr)) return true;
      // Overwrites any earlier hit, which is what lets a point win over a polyline and a polyline
      // over a polygon. Within one object the elements come after the point items and win in the
      // same way.
      auto hit = [&](int32_t index, const point_t &at) {
        result.list = &list;
        result.object = &o;
        result.element = index;
        result.position = at;
      };
      for (uint32_t i = 0; i < o.points.size(); ++i) {
        const object_point_t &item = o.points[i];
        if (item.deleted || !LevelShown(o, item.level, wtr) || !RectContainsXY(box, item.x, item.y)) continue;
        hit(static_cast<int32_t>(i), point_t{item.x, item.y});
      }
      for (uint32_t i = 0; i < o.elements.size(); ++i) {
        const object_element_t &e = o.elements[i];
        if (e.deleted || e.points.empty() || !RectsIntersect(e.bbox, box) || !LevelShown(o, e.level, wtr)) continue;
        point_t snapped = point;
        if (IsPolylineObject(o)) {
          if (HitTestPolyline(Points(e), point, tol_y, map.cos_mid_lat, false, &snapped))
            hit(static_cast<int32_t>(i), snapped);
        } else if (IsPolygonObject(o) && PointInPolygon(Points(e), point) >= 0) {
          // A tap inside the polygon is already a hit; this only picks the position, a place on
          // the outline if one is within tolerance, else the tap itself. A tap just outside is no
          // hit, however near the outline.
          if (!HitTestPolyline(Points(e), point, tol_y, map.cos_mid_lat, true, &snapped)) snapped = point;
          hit(static_cast<int32_t>(i), snapped);
        }
      }
      return true;
    });
    if (!finished) return result;
  }
  if (result.object) result.image = nullptr;
  return result;
}

namespace {

// A node of one of the map's std::list containers: the item and two links.
template <class T>
constexpr uint64_t ListNode() {
  return sizeof(T) + 2 * sizeof(void *);
}

uint64_t TextBytes(const pstring &s) { return s.length() * sizeof(char16_t); }

uint64_t WtrBytes(const wtr_base_t &wtr) {
  uint64_t bytes = TextBytes(wtr.link);
  // The size of the derived record already contains the base, so the plain base size is added only
  // when no cast matches. A route counts pointers to its waypoints, not the waypoints themselves.
  if (auto *w = dynamic_cast<const waypoint_info_t *>(&wtr)) return bytes + sizeof(*w) + TextBytes(w->extra_text);
  if (auto *t = dynamic_cast<const track_info_t *>(&wtr)) return bytes + sizeof(*t) + t->points.size() * sizeof(track_point_t);
  if (auto *r = dynamic_cast<const route_info_t *>(&wtr))
    return bytes + sizeof(*r) + r->waypoints.size() * sizeof(map_object_t *);
  return bytes + sizeof(wtr);
}

}  // namespace

uint32_t EstimateMapMemory(const map_data_t &map) {
  // Summed in 64 bits so that the clamp at the end sees the true total; a 32-bit sum would wrap
  // and make a huge map look small.
  uint64_t bytes = 0;
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects) {
      if (IsObjectHidden(o)) continue;
      // An object with a label of 5 characters, no comment, no extra data and one element of 10
      // points adds 84 + 10 + 44 + 80 = 218 bytes.
      bytes += 84 + TextBytes(o.label) + TextBytes(o.comment);
      if (const object_extra_t *x = o.extra) {
        bytes += 44 + TextBytes(x->other_keys) + TextBytes(x->house_number) + TextBytes(x->street_desc) +
                 TextBytes(x->phone) + x->nodes.size() * sizeof(node_ref_t);
        if (x->wtr) bytes += WtrBytes(*x->wtr);
      }
      for (const object_element_t &e : o.elements) bytes += 44 + 8 * uint64_t(e.points.size());
      bytes += 16 * uint64_t(o.points.size());
    }
  // The backup copies every postal item and all routing data as well.
  for (const country_t &c : map.countries) bytes += ListNode<country_t>() + TextBytes(c.name) + TextBytes(c.abbreviation);
  for (const region_t &r : map.regions) bytes += ListNode<region_t>() + TextBytes(r.name) + TextBytes(r.abbreviation);
  for (const city_t &c : map.cities) bytes += ListNode<city_t>() + TextBytes(c.name);
  for (const zip_t &z : map.zips) bytes += ListNode<zip_t>() + TextBytes(z.name);
  for (const highway_t &h : map.highways) bytes += ListNode<highway_t>() + TextBytes(h.name);
  bytes += map.nodes.size() * ListNode<routing_node_t>();
  for (const restriction_t &r : map.restrictions) bytes += ListNode<restriction_t>() + TextBytes(r.time);
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

uint32_t EstimateMapMemory() { return EstimateMapMemory(TheMap); }
