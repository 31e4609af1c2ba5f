#pragma once
// Generalisation: Douglas-Peucker on squared distances drops the points of polylines and polygons
// that lie closer to the simplified line than their level's precision can show. Longitude
// differences are scaled by the map's cosine of the middle latitude (k).
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"

struct map_data_t;
struct map_object_t;

// 180 / 2^bits degrees, bits being the level's entry of the bits table taken as 8 bits, or 24
// for a level the map does not have. The first takes MapLock and reads TheMap.
float GetGeneralizeTolerance(uint32_t level);
float GeneralizeTolerance(const map_data_t &map, uint32_t level);

// Simplifies points[first..last] in place, keeping both ends, with the squared tolerance t2;
// a point goes when its squared distance is strictly below t2. Returns the number removed. All
// arithmetic is float. Works without recursion, so a long element cannot exhaust the stack.
size_t SimplifyPolyline(point_vector &points, size_t first, size_t last, float t2, float k);
// The whole vector with tolerance (not squared); 0 for fewer than 3 points.
size_t SimplifyPoints(point_vector &points, float tolerance, float k);

// Generalises one element of `object` at its level's tolerance through SetElementPoints, when
// that removes a point. The points of element 0 that carry routing nodes are kept, as the ends
// are. True when the element was changed.
bool GeneralizeElement(map_object_t *object, int32_t element);
// The "Generalize Points" command: every undeleted element on `level`, as one history entry
// "generalize [name]".
void GeneralizeObject(map_object_t *object, int32_t level);

struct generalize_counts_t {
  int32_t points = 0;
  int32_t elements = 0;
  int32_t objects = 0;
};
// The pass over every live polyline and polygon of a map the caller holds MapLock for (or
// owns), in place: polygon elements left with fewer than 3 points and objects left with no
// element are deleted. Routing references are renumbered to follow their points. Ends the
// progress; nothing for a map without polylines and polygons.
generalize_counts_t GeneralizeMapObjects(map_data_t &map);
// The pass on TheMap as an action that cannot be undone ("generalize map"), then the box with
// what it deleted. True unless the user declined.
bool GeneralizeMap();
