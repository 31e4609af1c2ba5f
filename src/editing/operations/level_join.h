#pragma once
// Joining equal objects across levels. Maps made for several zoom levels often hold one object
// per level for one feature: the same type and label, a coarser copy on a higher level. The pass
// moves such a copy's elements (or point items) into the object on the lower level and deletes
// the copy, so that one object carries the feature on every level.
//
// Two elements are copies when their boxes differ in no edge by more than the grid cell of the
// higher one's level (the type set's grid_cell_size, metres times 9e-6 degrees). To keep the
// comparison local the map is cut into strips of longitude; every element is filed in the strip
// of its west edge and looked up in every strip within the largest tolerance of its own.
#include <cstdint>

struct map_data_t;

// Strips of longitude from `west`, each `width` degrees, `count` of them.
struct strip_layout_t {
  float west = 0.0f;
  float width = 1.0f;
  uint32_t count = 1;
};

// The strips of a map with `objects` objects: the grid cell of the second-highest level, doubled
// until there are at most objects / 4 + 1024 strips. Without a grid (a cell of 0, the "Null" set)
// the map's width is divided into as many strips as that allows.
strip_layout_t LayoutStrips(const map_data_t &map, uint64_t objects);

// The strip of longitude x: floor(x / width) - floor(west / width), both floors on the float
// products with 1 / width; values outside the strips give the nearest one.
uint32_t StripIndex(float x, const strip_layout_t &strips);

// The pass on `map` (its type set gives the cells): polylines, then polygons, then points;
// receivers are measured again and the polygons sorted by area. False when LoadInterrupt stopped
// it; what was joined by then stays joined. The caller holds MapLock when the map is TheMap.
bool JoinMapObjectsAcrossLevels(map_data_t &map);

// The pass on TheMap as an action that cannot be undone ("join objects across levels"). False
// when the user declined or the pass was interrupted.
bool JoinObjectsAcrossLevels();
