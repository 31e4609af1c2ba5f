#pragma once
// Slicing: every polyline and polygon element is cut along a grid of cells in degrees so that no
// element spans more than one cell; the pieces stay in their object as new elements.
//
// Grid lines are x = x0 + k * w and y = y0 + k * h; the column of x is floor((x - x0) * (1 / w)),
// the row of y likewise. Points on a line belong to both sides.
#include <cstdint>

#include "foundation/clipping.h"

struct map_data_t;
struct map_object_t;

// Clips each piece to the right of the directed line (into `right`) and to the right of the
// reversed line (into `left`), as rings or as polylines.
void SplitPiecesByLine(const point_t &start, const point_t &end, bool polygon, const point_vector_list &pieces,
                       point_vector_list &right, point_vector_list &left);
// Cuts the pieces along the column lines first..last (the row lines), appending the result to
// `out` west to east (south to north).
void SliceAlongColumns(float x0, float w, int32_t first, int32_t last, bool polygon, point_vector_list &pieces,
                       point_vector_list &out);
void SliceAlongRows(float y0, float h, int32_t first, int32_t last, bool polygon, point_vector_list &pieces,
                    point_vector_list &out);

// Cuts the elements of one object that span more than one cell; each is marked deleted and its
// pieces appended by row from south to north, west to east within a row. A piece too small to
// keep (area below 1e-10 square degrees, length below 1e-5 degrees) gives a deleted element. True
// when the object changed. The caller holds MapLock for TheMap (or owns the map).
bool SliceObject(map_data_t &map, map_object_t &object, float x0, float w, float y0, float h);
// Every live polyline and polygon but W/T/R objects. Nothing for cells that are not above 0.
// Ends the progress; nothing for a map without polylines and polygons.
void SliceMapObjects(map_data_t &map, float x0, float w, float y0, float h);
// The pass on TheMap as an action that cannot be undone ("slice map"). True unless the user
// declined.
bool SliceMap(float x0, float w, float y0, float h);
