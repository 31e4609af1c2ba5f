#pragma once
// Moving elements between objects in the level passes without copying their points: a counted
// array has no spare capacity, so an object grows once by all it receives, and the elements it
// had move into the new block rather than being copied.
#include <cstddef>

#include "model/map_object.h"

// Adds `more` new elements at the end; returns the index of the first.
inline size_t GrowElements(counted_array<object_element_t> &elements, size_t more) {
  const size_t first = elements.size();
  if (more == 0) return first;
  counted_array<object_element_t> grown(first + more);
  for (size_t i = 0; i < first; ++i) SwapElements(grown[i], elements[i]);
  swap(grown, elements);
  return first;
}

// `to` takes the points, box, source position, length or area, level and hole flag of `from`,
// which is left without points and marked deleted (its level stays, as the passes read it).
inline void MoveElement(object_element_t &from, object_element_t &to) {
  to.points.swap(from.points);
  to.bbox = from.bbox;
  to.source_offset = from.source_offset;
  to.length_or_area = from.length_or_area;
  to.level = from.level;
  to.hole = from.hole;
  to.deleted = 0;
  from.deleted = 1;
}
