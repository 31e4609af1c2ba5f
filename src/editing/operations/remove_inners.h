#pragma once
// Removing inner rings: each hole of a polygon is joined to its outer ring by a keyhole bridge
// from the hole's northernmost point to a nearby vertex of the outer ring and back, so that the
// polygon becomes rings without holes, for formats and devices that cannot store holes.
#include <cstddef>

#include "foundation/geometry.h"

struct map_data_t;
struct map_object_t;

// Index of the point with the largest y, the first among equal ones; -1 for none.
int FindTopPoint(point_span points);
// P lies in the angle at O swept counter-clockwise from the direction of A to that of B, borders
// included; true when A and B are the same point.
bool IsInAngle(const point_t &p, const point_t &a, const point_t &o, const point_t &b);

// Joins the undeleted holes of elements [first, end) into outer element `outer` (made clockwise),
// the northernmost hole first; each joined or unusable hole is marked deleted, an unusable one with
// a warning. False, changing nothing, when `outer` is negative or the range holds no undeleted
// element. `map` gives the cosine of the middle latitude.
bool MergeHolesIntoOuter(const map_data_t &map, map_object_t &object, ptrdiff_t outer, size_t first, size_t end);
// Every outer element of the polygon takes the holes behind it; a polygon that changed is measured
// again and marked modified. Holes before the first outer element stay.
void RemovePolygonInners(map_data_t &map, map_object_t &object);
// Every live polygon but W/T/R objects of a map the caller holds MapLock for (or owns). Ends the
// progress; nothing for a map without polygons.
void RemoveMapInners(map_data_t &map);
// The pass on TheMap as an action that cannot be undone ("remove inner rings"). True unless the
// user declined.
bool RemoveInners();
