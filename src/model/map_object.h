#pragma once
// One point, polyline or polygon of the map, or one waypoint, track or route. Polylines and
// polygons keep their geometry in elements (parts, each a list of points on one level), points
// in point items (one position per level). Objects live in the per-kind lists of map_data_t and
// never move while there: selections, actions, restrictions and routes point at them.
#include <cstdint>
#include <list>

#include "foundation/counted_array.h"
#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

struct map_data_t;
struct object_extra_t;
struct type_desc_t;
struct type_set_t;
struct file_ref_t;

// Kinds of map objects; also the index of the per-kind object list.
enum : uint8_t { kKindPoint = 0, kKindPolyline = 1, kKindPolygon = 2 };

// Object flags.
enum : uint8_t {
  kObjDeleted = 0x01,
  kObjModified = 0x02,  // since the last save
  kObjLabelPlaced = 0x04,
  kObjWaypoint = 0x08,
  kObjTrack = 0x10,
  kObjRoute = 0x20,
  kObjDirIndicator = 0x40,
  kObjCity = 0x80,
};

struct object_element_t {
  point_vector points;
  rect_t bbox = kEmptyRect;
  // Set by whoever adds the element.
  int32_t source_offset = 0;
  // Polyline: length in degrees of latitude; polygon: area in square degrees.
  float length_or_area = 0.0f;
  // Index into the map's level tables.
  uint8_t level = 0;
  // 1 for an inner ring of a polygon; always 0 in polylines.
  uint8_t hole = 0;
  uint8_t deleted = 0;
};

struct object_point_t {
  float x = 0.0f;
  float y = 0.0f;
  int32_t source_offset = 0;
  uint8_t level = 0;
  uint8_t deleted = 0;
};

struct map_object_t {
  map_object_t() = default;
  // Every field except the extra record, which the copy starts without (see AssignObjectExtra).
  map_object_t(const map_object_t &other);
  map_object_t &operator=(const map_object_t &) = delete;
  ~map_object_t();

  // The type in the map's type set; null for W/T/R objects loaded without a type. Not owned.
  type_desc_t *type = nullptr;
  pstring label;
  pstring comment;
  counted_array<object_element_t> elements;
  counted_array<object_point_t> points;
  // Owned, made on first use (GetObjectExtra).
  object_extra_t *extra = nullptr;
  // File-order chain; not owned.
  map_object_t *next_in_file = nullptr;
  // An entry of the map's source files; null for objects made by editing.
  file_ref_t *source_file = nullptr;
  // Union of the boxes of the elements and point items.
  rect_t bbox = kEmptyRect;
  // Label placement, valid while kObjLabelPlaced is set: anchor in degrees.
  float label_x = 0.0f;
  float label_y = 0.0f;
  // EstimateObjectExtent in square degrees; 0 when the label is empty.
  float extent_hint = 0.0f;
  // Order key of the polygon list, larger first; 0 for points and polylines.
  float area_key = 0.0f;
  // Byte offsets and line in the source file; -1 for objects made by editing.
  int32_t source_offset = 0;
  int32_t source_end_offset = 0;
  int32_t source_line = 0;
  uint16_t type_code = 0;
  // 0 point, 1 polyline, 2 polygon: the per-kind list that holds the object.
  uint8_t kind = 0;
  uint8_t flags = 0;
  // Whole degrees, -90..90, for labels along a line.
  int8_t label_angle = 0;
  // Units of 8 pixels.
  uint8_t label_width = 0;
  // Pixels.
  uint8_t label_height = 0;
  uint8_t end_level = 0;
  // Fixed for the object's life, consecutive in creation order: the label pass thins by it.
  uint32_t thinning_key = NewThinningKey();
  // The object's node in its per-kind list, set by AddNewObject (value-initialised elsewhere,
  // copies included): a polygon whose area changed moves to its place from here instead of
  // searching the list. List nodes never move, so it stays valid through swaps and splices.
  std::list<map_object_t>::iterator list_position{};
  // The object's slot in its list's spatial index when the index last placed it; a hint the
  // index checks (model/object_index.h).
  uint32_t index_slot = UINT32_MAX;

 private:
  static uint32_t NewThinningKey() noexcept;
};

void AddObjectElement(counted_array<object_element_t> &elements, const object_element_t &element);
void AddObjectPointItem(counted_array<object_point_t> &points, const object_point_t &point);
void AssignObjectType(map_object_t &object, const type_set_t *set, unsigned code, unsigned kind);

// Deleted, or from a detached source file: not drawn, hit, visited, saved or copied.
bool IsObjectHidden(const map_object_t &object);
bool IsTrackObject(const map_object_t &object);
bool IsRouteObject(const map_object_t &object);
inline bool IsWaypointObject(const map_object_t &o) { return (o.flags & kObjWaypoint) && o.kind == 0; }
bool IsWtrObject(const map_object_t &object);
// 0 for a track, else the type code.
uint16_t GetObjectTypeCode(const map_object_t &object);
// Tracks, routes and untyped waypoints draw with the generic record of the shown map's type set.
type_desc_t *GetTypeDesc(const map_object_t &object);
bool IsPointObject(const map_object_t &object);
bool IsPolylineObject(const map_object_t &object);
bool IsPolygonObject(const map_object_t &object);

// Squared diameter of the undeleted points, in square degrees of latitude.
float EstimateObjectExtent(const map_object_t &object);
bool IsElementInside(const object_element_t &inner, const object_element_t &outer);
void SwapElements(object_element_t &a, object_element_t &b) noexcept;
// Puts each hole behind the first outer element that contains it; drops deleted elements.
void SortPolygonElements(map_object_t &object);
// The order key of a polygon, loaded or edited alike: outer areas minus holes, divided by one
// more than the number of outer elements.
float PolygonAreaKey(float area_sum, uint32_t outer_count);
// Boxes, lengths, areas, the area key (with the polygon's place in the area order when reposition
// is set), the map's bounds and largest element, and the label placement.
void RefreshObjectGeometry(map_object_t &object, map_data_t &map, bool reposition);
