/*
 * Covers a single map object: its copying and lifetime, the questions of what kind it is and
 * whether it is hidden, and the upkeep of the values derived from its geometry. Kind questions go
 * through GetTypeDesc, which can fall back on the first record of TheMap's type set. After an edit
 * RefreshObjectGeometry recomputes boxes, lengths, areas and the sort key, and on request moves a
 * polygon to its place in the map's list. IsElementInside and SortPolygonElements read those
 * stored boxes and areas, so they need them up to date.
 */
#include "model/map_object.h"

#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "model/attachments.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"

namespace {

point_span Points(const object_element_t &e) { return point_span(e.points.data(), e.points.size()); }

// The kind that counts: the object's own for a generic record, else the record's.
int CountedKind(const map_object_t &object, const type_desc_t *type) {
  return type->generic ? object.kind : type->kind;
}

}  // namespace

// The extra data is not copied: the destructor frees it, so sharing the pointer would free it
// twice. The copy therefore starts without any, and list_position is left out too, as it is the
// original's place in its list.
map_object_t::map_object_t(const map_object_t &o)
    : type(o.type),
      label(o.label),
      comment(o.comment),
      elements(o.elements),
      points(o.points),
      extra(nullptr),
      next_in_file(o.next_in_file),
      source_file(o.source_file),
      bbox(o.bbox),
      label_x(o.label_x),
      label_y(o.label_y),
      extent_hint(o.extent_hint),
      area_key(o.area_key),
      source_offset(o.source_offset),
      source_end_offset(o.source_end_offset),
      source_line(o.source_line),
      type_code(o.type_code),
      kind(o.kind),
      flags(o.flags),
      label_angle(o.label_angle),
      label_width(o.label_width),
      label_height(o.label_height),
      end_level(o.end_level),
      thinning_key(o.thinning_key) {}

// Relaxed order is enough, as the counter only has to hand out different numbers and orders no
// other memory. It starts at 0 and wraps after 2^32 calls.
uint32_t map_object_t::NewThinningKey() noexcept {
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

map_object_t::~map_object_t() { FreeObjectExtra(&extra); }

void AddObjectElement(counted_array<object_element_t> &elements, const object_element_t &element) {
  // Copied first: the element may live in the array that grows.
  object_element_t copy(element);
  const size_t n = elements.size();
  elements.resize(n + 1);
  SwapElements(elements[n], copy);
}

void AddObjectPointItem(counted_array<object_point_t> &points, const object_point_t &point) {
  const object_point_t copy = point;
  const size_t n = points.size();
  points.resize(n + 1);
  points[n] = copy;
}

void AssignObjectType(map_object_t &object, const type_set_t *set, unsigned code, unsigned kind) {
  object.type = FindTypeDesc(set, code, kind);
  object.type_code = static_cast<uint16_t>(code);
  object.kind = static_cast<uint8_t>(kind);
}

bool IsObjectHidden(const map_object_t &object) {
  return (object.flags & kObjDeleted) || (object.source_file && object.source_file->detached);
}

bool IsTrackObject(const map_object_t &o) { return (o.flags & kObjTrack) && o.kind == kKindPolyline; }
bool IsRouteObject(const map_object_t &o) { return (o.flags & kObjRoute) && o.kind == kKindPolyline; }
bool IsWtrObject(const map_object_t &o) { return (o.flags & (kObjWaypoint | kObjTrack | kObjRoute)) != 0; }

uint16_t GetObjectTypeCode(const map_object_t &object) { return IsTrackObject(object) ? 0 : object.type_code; }

// Tracks and routes get the generic record even if they hold a type of their own; a waypoint gets
// it only when it has none. Null comes back for any other object without a type, and where the
// generic record is wanted but the set is missing or empty.
type_desc_t *GetTypeDesc(const map_object_t &object) {
  const type_set_t *set = TheMap.type_set;
  auto generic = [set]() -> type_desc_t * { return set && set->count ? &set->records[0] : nullptr; };
  if (IsTrackObject(object) || IsRouteObject(object)) return generic();
  if (object.type) return object.type;
  if (IsWaypointObject(object)) return generic();
  return nullptr;
}

bool IsPointObject(const map_object_t &object) {
  const type_desc_t *t = GetTypeDesc(object);
  return t && CountedKind(object, t) == kKindPoint;
}
bool IsPolylineObject(const map_object_t &object) {
  const type_desc_t *t = GetTypeDesc(object);
  return t && CountedKind(object, t) == kKindPolyline;
}
bool IsPolygonObject(const map_object_t &object) {
  const type_desc_t *t = GetTypeDesc(object);
  return t && CountedKind(object, t) == kKindPolygon;
}

// Returns a squared distance, in degrees of latitude, found in two sweeps: the point farthest from
// the first one, then the largest distance from that point. This can fall short of the true
// diameter. Longitudes are scaled by the cosine at the first point: from (0, 60) to (4, 60) the
// cosine is 0.5 and the result 4 * 4 * 0.25 = 4.
float EstimateObjectExtent(const map_object_t &object) {
  if (object.elements.empty()) return 0.0f;
  const point_t *first = nullptr;
  float c = 0.0f;
  float best = 0.0f;
  const point_t *far = nullptr;
  auto d = [&c](const point_t &a, const point_t &b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx * c * c + dy * dy;
  };
  for (const object_element_t &e : object.elements) {
    if (e.deleted) continue;
    for (const point_t &p : e.points) {
      if (first == nullptr) {
        first = &p;
        c = static_cast<float>(std::cos(static_cast<double>(p.y * 0.017453292f)));
        continue;
      }
      const float v = d(*first, p);
      if (v > best) {
        best = v;
        far = &p;
      }
    }
  }
  if (far == nullptr) return 0.0f;
  const point_t from = *far;
  for (const object_element_t &e : object.elements) {
    if (e.deleted) continue;
    for (const point_t &p : e.points) {
      const float v = d(from, p);
      if (v > best) best = v;
    }
  }
  return best;
}

bool IsElementInside(const object_element_t &inner, const object_element_t &outer) {
  if (inner.level != outer.level) return false;
  if (outer.length_or_area < 1e-10f || outer.length_or_area < inner.length_or_area) return false;
  if (!RectContainsRect(outer.bbox, inner.bbox)) return false;
  // The first inner point that is not on the outline decides for the whole element, so the two are
  // taken not to cross. A point with result 0 leaves the question open, and if all do, or there
  // are none, the answer is false.
  for (const point_t &p : inner.points) {
    const int where = PointInPolygon(Points(outer), p);
    if (where < 0) return false;
    if (where > 0) return true;
  }
  return false;
}

void SwapElements(object_element_t &a, object_element_t &b) noexcept {
  using std::swap;
  a.points.swap(b.points);
  swap(a.bbox, b.bbox);
  swap(a.source_offset, b.source_offset);
  swap(a.length_or_area, b.length_or_area);
  swap(a.level, b.level);
  swap(a.hole, b.hole);
  swap(a.deleted, b.deleted);
}

// Puts each outer element directly in front of the holes that lie in it; holes that lie in none go
// last. Hole A (in Q), outer P, outer Q become P, Q, A. A hole inside several outers goes to the
// first of them. Deleted elements are dropped, but only when there is both an outer and a hole, as
// otherwise nothing changes.
void SortPolygonElements(map_object_t &object) {
  std::vector<uint32_t> outers, holes;
  for (uint32_t i = 0; i < object.elements.size(); ++i) {
    const object_element_t &e = object.elements[i];
    if (e.deleted) continue;
    (e.hole ? holes : outers).push_back(i);
  }
  if (outers.empty() || holes.empty()) return;

  counted_array<object_element_t> sorted(outers.size() + holes.size());
  std::vector<uint8_t> placed(holes.size(), 0);
  size_t at = 0;
  for (uint32_t o : outers) {
    object_element_t &outer = object.elements[o];
    for (size_t h = 0; h < holes.size(); ++h) {
      if (placed[h] || !IsElementInside(object.elements[holes[h]], outer)) continue;
      placed[h] = 2;  // placed behind this outer element
    }
    SwapElements(sorted[at++], outer);
    // The holes were tested against the outer element before it moved; move them now.
    for (size_t h = 0; h < holes.size(); ++h) {
      if (placed[h] != 2) continue;
      SwapElements(sorted[at++], object.elements[holes[h]]);
      placed[h] = 1;
    }
  }
  for (size_t h = 0; h < holes.size(); ++h)
    if (!placed[h]) SwapElements(sorted[at++], object.elements[holes[h]]);
  swap(object.elements, sorted);
}

// The added 1 keeps the divisor above zero when there is no outer element. One outer of area 6
// gives 6 / 2 = 3; outers of 6 and 4 with a hole of 1 give 9 / 3 = 3.
float PolygonAreaKey(float area_sum, uint32_t outer_count) {
  return area_sum / static_cast<float>(outer_count + 1);
}

namespace {

// Moves a polygon that is out of order behind every polygon with an equal or larger key. The
// rest of the list is in order, so the place is found by walking from the polygon itself.
void RepositionPolygon(map_object_t &object, map_data_t &map) {
  std::list<map_object_t> &list = map.lists[kKindPolygon].objects;
  auto it = object.list_position;
  if (object.kind != kKindPolygon || it == std::list<map_object_t>::iterator{} || &*it != &object) {
    // An object made outside AddNewObject: found by its address.
    it = list.begin();
    while (it != list.end() && &*it != &object) ++it;
    if (it == list.end()) return;
  }
  const float key = object.area_key;
  auto to = it;
  // Keys run from large to small. In 9, 7, 5, 3, raising the last to 7 walks back to the 5 and
  // stops there, since the 7 before it is not smaller: 9, 7, 7, 5.
  if (it != list.begin() && key > std::prev(it)->area_key) {
    // Ahead of every smaller key before it.
    to = std::prev(it);
    while (to != list.begin() && std::prev(to)->area_key < key) --to;
  } else if (std::next(it) != list.end() && key < std::next(it)->area_key) {
    // Behind every equal or larger key after it.
    to = std::next(it);
    while (to != list.end() && !(to->area_key < key)) ++to;
  } else {
    return;
  }
  // Only the node is relinked, so the object's address and the iterators to it stay valid.
  list.splice(to, list, it);
  map.lists[kKindPolygon].index.MovedBefore(object, to == list.end() ? nullptr : &*to);
}

}  // namespace

void RefreshObjectGeometry(map_object_t &object, map_data_t &map, bool reposition) {
  object.bbox = kEmptyRect;
  const type_desc_t *type = GetTypeDesc(object);
  const bool polygon = type && CountedKind(object, type) == kKindPolygon;
  const bool polyline = type && CountedKind(object, type) == kKindPolyline;
  float sum = 0.0f;
  uint32_t outers = 0;
  for (object_element_t &e : object.elements) {
    if (e.deleted) continue;
    const size_t n = e.points.size();
    if (n > map.largest_element) map.largest_element = static_cast<uint32_t>(n);
    e.bbox = kEmptyRect;
    for (const point_t &p : e.points) ExtendRectByPoint(e.bbox, p);
    ExtendRectByRect(object.bbox, e.bbox);
    if (polyline) {
      e.length_or_area = PolylinePrefixLength(Points(e), n);
      e.hole = 0;
    } else if (polygon) {
      e.length_or_area = PolygonArea(Points(e));
      if (e.hole) {
        sum -= e.length_or_area;
      } else {
        sum += e.length_or_area;
        ++outers;
      }
    }
  }
  // The key of the post-load pass, so that an edit never moves a polygon ahead of larger ones.
  if (!object.elements.empty()) object.area_key = polygon ? PolygonAreaKey(sum, outers) : 0.0f;
  if (polygon && reposition) RepositionPolygon(object, map);
  for (const object_point_t &p : object.points)
    if (!p.deleted) ExtendRectByPoint(object.bbox, point_t{p.x, p.y});
  ExtendRectByRect(map.bounds, object.bbox);
  ObjectBoundsChanged(map, object);
  object.extent_hint = 0.0f;
  if (object.label.empty()) return;
  if (!object.elements.empty()) object.extent_hint = EstimateObjectExtent(object);
  // Comes last, when the object's box and extent are already current.
  if (type && type->place_label) type->place_label(object);
}
