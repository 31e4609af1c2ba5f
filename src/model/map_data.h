#pragma once
// The whole map in memory. TheMap is the one the program shows and edits, guarded by MapLock;
// loaders fill private maps and swap or join them in, and a whole-map backup holds a deep copy.
// Every list keeps its items at fixed addresses, so items link to each other by plain pointers;
// maps exchange contents only by moving list nodes (SwapMapData, JoinMapData) and are copied only
// by CopyMapData, which rebuilds every link.
#include <cstdint>
#include <list>
#include <vector>

#include "foundation/cs_lock.h"
#include "foundation/geometry_types.h"
#include "foundation/pstring.h"
#include "model/attachments.h"
#include "model/map_header.h"
#include "model/map_object.h"
#include "model/object_index.h"
#include "model/postal_items.h"

struct type_set_t;

struct object_list_t {
  std::list<map_object_t> objects;
  // Objects ever added; deletion only sets a flag, so this never goes down.
  uint32_t count_added = 0;
  // Where the objects lie; see model/object_index.h for what keeps it true.
  object_index_t index;
};

struct map_data_t {
  map_data_t();
  ~map_data_t();
  map_data_t(const map_data_t &) = delete;
  map_data_t &operator=(const map_data_t &) = delete;

  map_header_t header;
  // Bits of coordinate resolution and zoom number per level; level 0 is the most detailed.
  std::vector<uint32_t> bits;
  std::vector<uint32_t> zoom;
  // Raw text of sections the Polish loader keeps verbatim.
  std::list<pstring> preserved_sections;
  std::list<country_t> countries;
  std::list<region_t> regions;
  std::list<city_t> cities;
  std::list<zip_t> zips;
  std::list<highway_t> highways;
  // Not owned; NullTypeSet after clearing.
  type_set_t *type_set = nullptr;
  // Indexed by kind: points, polylines, polygons (the last in area order, larger key first).
  object_list_t lists[3];
  std::list<image_t> attachments;
  image_index_t attachment_index;
  // Every file objects came from, in loading order.
  std::list<file_ref_t> source_files;
  std::list<routing_node_t> nodes;
  std::list<restriction_t> restrictions;
  // Union of the objects' and attachments' boxes.
  rect_t bounds = kEmptyRect;
  // Points of the largest element: the renderer sizes its point buffer by it.
  uint32_t largest_element = 0;
  // cos of the middle latitude of the bounds; multiplies longitude differences.
  float cos_mid_lat = 1.0f;
  // Radians by which the view turns the map. Belongs to this map alone: clearing, swapping,
  // copying and joining leave it.
  float rotation_angle = 0.0f;
  // File-order chain across the three kinds; not owned.
  map_object_t *first_in_file = nullptr;
  map_object_t *last_in_file = nullptr;
  // Byte offset just after the header section in the source file; 0 when unknown.
  int32_t header_end_offset = 0;
  // Decimal places of coordinates in a Polish save.
  int32_t coord_digits = 5;
  // 1 while the header holds only the defaults (nothing was read into it).
  uint8_t header_is_default = 1;
};

// Guards TheMap, the view state, the selection and the undo history. Recursive.
extern critical_section MapLock;
// The map the program shows and edits; constructed after MapLock and destroyed before it.
extern map_data_t TheMap;

void ConstructMapData(map_data_t &map);
void DestroyMapData(map_data_t &map);
void ClearMapData(map_data_t &map);
// Exchanges everything but the rotation angle; items keep their addresses.
void SwapMapData(map_data_t &a, map_data_t &b) noexcept;
// Makes target a deep copy of source without its hidden objects. The caller holds MapLock.
void CopyMapData(map_data_t &target, const map_data_t &source);
inline void CopyMapData(map_data_t &target) { CopyMapData(target, TheMap); }
// Appends a new object to per-kind list kind and to the file-order chain, with file positions -1
// (no source text). The caller sets its kind.
map_object_t *AddNewObject(map_data_t &map, unsigned kind);
// Stable sort, larger area key first.
void SortObjectsByArea(object_list_t &list);

// Calls visit(object) for every object of map.lists[kind] whose box meets rect, in list order,
// until visit returns false; false when it did. Answered by the list's index where it can.
template <class Visit>
bool ForEachObjectInRect(map_data_t &map, unsigned kind, const rect_t &rect, Visit &&visit) {
  return VisitItemsInRect(map.lists[kind].objects, map.lists[kind].index, rect, visit);
}
// Likewise for the attached images, by their bounds.
template <class Visit>
bool ForEachImageInRect(map_data_t &map, const rect_t &rect, Visit &&visit) {
  return VisitItemsInRect(map.attachments, map.attachment_index, rect, visit);
}
