#pragma once
// Maps with three levels (24, 22 and 20 bits) whose type set has the Garmin level grid: cells of
// 2.4, 9.5 and 38 metres, 2.1e-5, 8.6e-5 and 3.4e-4 degrees.
#include "editing_fixture.h"
#include "model/garmin_types.h"
#include "test_type_sets.h"

namespace editing_test {

inline test_type_set_t LevelTypeSet(u"Levels");

// The cell of each level in degrees, as the passes reckon it.
inline float LevelCell(int level) { return GetGridCellSize(TheMap, level) * 9e-6f; }

inline void UseLevels(map_data_t &map, std::vector<uint32_t> bits, type_set_t *set = &LevelTypeSet.set) {
  LevelTypeSet.set.grid_cell_size = GetGridCellSize;
  map.type_set = set;
  map.zoom.clear();
  for (size_t i = 0; i < bits.size(); ++i) map.zoom.push_back(static_cast<uint32_t>(i));
  map.bits = std::move(bits);
}

// A two-point element from (x, y) to (x + w, y + h).
inline object_element_t Line(float x, float y, float w, float h, uint8_t level = 0) {
  return Element({{x, y}, {x + w, y + h}}, 0, level);
}

// An object of `map` measured as a loaded one is.
inline map_object_t *Feature(map_data_t &map, unsigned kind, uint16_t code, const char16_t *label,
                             std::vector<object_element_t> elements) {
  map_object_t *o = AddObject(map, kind, std::move(elements), code);
  o->label = label;
  RefreshObjectGeometry(*o, map, false);
  return o;
}

inline map_object_t *PointFeature(map_data_t &map, uint16_t code, const char16_t *label,
                                  std::vector<object_point_t> items) {
  map_object_t *o = AddObject(map, kKindPoint, {}, code);
  o->label = label;
  for (const object_point_t &p : items) AddObjectPointItem(o->points, p);
  RefreshObjectGeometry(*o, map, false);
  return o;
}

inline object_point_t Item(float x, float y, uint8_t level, uint8_t deleted = 0) {
  object_point_t p;
  p.x = x;
  p.y = y;
  p.level = level;
  p.deleted = deleted;
  return p;
}

inline std::vector<uint8_t> Levels(const map_object_t &o, bool live_only = true) {
  std::vector<uint8_t> out;
  for (const object_element_t &e : o.elements)
    if (!live_only || !e.deleted) out.push_back(e.level);
  for (const object_point_t &p : o.points)
    if (!live_only || !p.deleted) out.push_back(p.level);
  return out;
}

}  // namespace editing_test
