#pragma once
// Small builders of map contents for the model's tests.
#include <initializer_list>
#include <vector>

#include "model/map_data.h"
#include "model/type_set.h"

namespace model_test {

inline object_element_t Element(std::initializer_list<point_t> points, uint8_t hole = 0, uint8_t level = 0) {
  object_element_t e;
  e.points.assign(points);
  e.hole = hole;
  e.level = level;
  return e;
}

// An axis-aligned square ring of side s with its lower-left corner at (x, y).
inline object_element_t Square(float x, float y, float s, uint8_t hole = 0) {
  return Element({{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}, hole);
}

// A rectangle ring w x h with its lower-left corner at (x, y).
inline object_element_t Box(float x, float y, float w, float h, uint8_t hole = 0) {
  return Element({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}, hole);
}

inline map_object_t *AddObject(map_data_t &map, unsigned kind, std::vector<object_element_t> elements = {},
                               uint16_t code = 0) {
  map_object_t *o = AddNewObject(map, kind);
  o->kind = static_cast<uint8_t>(kind);
  o->type_code = code;
  o->type = FindTypeDesc(map.type_set, code, kind);
  for (const object_element_t &e : elements) AddObjectElement(o->elements, e);
  return o;
}

inline map_object_t *AddPoint(map_data_t &map, float x, float y, uint8_t flags = 0) {
  map_object_t *o = AddObject(map, kKindPoint);
  o->flags = flags;
  object_point_t p;
  p.x = x;
  p.y = y;
  AddObjectPointItem(o->points, p);
  return o;
}

// Objects of a list in list order.
inline std::vector<const map_object_t *> ListOrder(const std::list<map_object_t> &list) {
  std::vector<const map_object_t *> out;
  for (const map_object_t &o : list) out.push_back(&o);
  return out;
}

// Objects of the file-order chain.
inline std::vector<const map_object_t *> FileOrder(const map_data_t &map) {
  std::vector<const map_object_t *> out;
  for (const map_object_t *o = map.first_in_file; o; o = o->next_in_file) out.push_back(o);
  return out;
}

}  // namespace model_test
