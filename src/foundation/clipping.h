#pragma once
// Cutting rings and polylines by a directed line (keeping its right side, points on the line
// included) and by a rectangle (four such cuts, borders included). The trimming to the mask
// and the slicing of the map rest on these.
//
// A ring keeps its closed shape: the kept stretches of its boundary are joined along the
// cutting line, so a concave ring may fall into several rings, each clockwise (y north) with
// no repeated first point. A polyline falls into open pieces.
#include <list>

#include "foundation/geometry.h"

using point_vector_list = std::list<point_vector>;

// Append the kept rings / pieces to `out`. A line of length 0 or an empty input appends nothing.
void ClipPolygonByLine(const point_t &a, const point_t &b, point_span ring, point_vector_list &out);
void ClipPolylineByLine(const point_t &a, const point_t &b, point_span polyline, point_vector_list &out);

// Replace the content of `out` with the part inside the rectangle.
void ClipPolygonToRect(const rect_t &r, point_span ring, point_vector_list &out);
void ClipPolylineToRect(const rect_t &r, point_span polyline, point_vector_list &out);
