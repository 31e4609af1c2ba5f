#pragma once
// Geometric questions on point sequences and bounding boxes: containment, hits, crossings,
// lengths, areas, orientation, and the turn of screen points for the rotated view.
//
// The arithmetic is 32-bit float with double only where noted: the tolerances, the strict and
// inclusive comparisons and the order of the tests decide what a tap hits and what an edit
// keeps. A ring is read as closed without repeating its first point; edge i runs from point i
// to point (i + 1) mod n.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/geometry_types.h"

using point_span = std::span<const point_t>;

// ---- Rectangles and points -------------------------------------------------------------

inline bool PointsEqual(const point_t &a, const point_t &b) { return a.x == b.x && a.y == b.y; }

// Bounds in either order, inclusive.
inline bool IsBetween(float v, float a, float b) { return (a <= v && v <= b) || (b <= v && v <= a); }

// Borders are inside.
inline bool RectContainsXY(const rect_t &r, float x, float y) {
  return r.x0 <= x && x <= r.x1 && r.y0 <= y && y <= r.y1;
}
inline bool RectContainsPoint(const rect_t &r, const point_t &p) { return RectContainsXY(r, p.x, p.y); }

inline bool RectContainsRect(const rect_t &a, const rect_t &b) {
  return a.x0 <= b.x0 && a.x1 >= b.x1 && a.y0 <= b.y0 && a.y1 >= b.y1;
}

// Touching borders overlap; the empty rectangle meets nothing.
inline bool RectsIntersect(const rect_t &a, const rect_t &b) {
  return !(a.x1 < b.x0 || a.x0 > b.x1 || a.y1 < b.y0 || a.y0 > b.y1);
}

// A rectangle of one point is not empty.
inline bool RectIsEmpty(const rect_t &r) { return r.x1 < r.x0 || r.y1 < r.y0; }

inline float RectWidth(const rect_t &r) { return r.x1 - r.x0 > 0.0f ? r.x1 - r.x0 : 0.0f; }
inline float RectHeight(const rect_t &r) { return r.y1 - r.y0 > 0.0f ? r.y1 - r.y0 : 0.0f; }

// Four independent tests, so the empty rectangle becomes the point itself.
inline void ExtendRectByPoint(rect_t &r, const point_t &p) {
  if (p.x < r.x0) r.x0 = p.x;
  if (p.x > r.x1) r.x1 = p.x;
  if (p.y < r.y0) r.y0 = p.y;
  if (p.y > r.y1) r.y1 = p.y;
}

inline void ExtendRectByRect(rect_t &r, const rect_t &o) {
  if (o.x0 < r.x0) r.x0 = o.x0;
  if (o.x1 > r.x1) r.x1 = o.x1;
  if (o.y0 < r.y0) r.y0 = o.y0;
  if (o.y1 > r.y1) r.y1 = o.y1;
}

// The result may be empty; callers test it with RectIsEmpty.
inline void IntersectRects(rect_t &out, const rect_t &a, const rect_t &b) {
  out.x0 = a.x0 > b.x0 ? a.x0 : b.x0;
  out.y0 = a.y0 > b.y0 ? a.y0 : b.y0;
  out.x1 = a.x1 < b.x1 ? a.x1 : b.x1;
  out.y1 = a.y1 < b.y1 ? a.y1 : b.y1;
}

// ---- Segments, rings and polylines -------------------------------------------------------

// True when A-B and C-D cross at a point strictly inside both: touching or crossing at an
// end point and collinear overlaps do not count.
bool SegmentsCross(const point_t &a, const point_t &b, const point_t &c, const point_t &d);

// True when A-B crosses some edge of the ring; without `closed` the edge from the last point
// back to the first is left out.
bool SegmentCrossesRing(const point_t &a, const point_t &b, point_span ring, bool closed = true);

bool SegmentTouchesRect(const rect_t &r, float x0, float y0, float x1, float y1);

// True when the polyline (or, with `closed`, the ring) meets the rectangle.
bool PolylineTouchesRect(const rect_t &r, point_span points, bool closed);

// 1 inside, 0 on the boundary, -1 outside.
int PointInPolygon(point_span ring, const point_t &p);

// True when some segment lies within `tolerance` of p, x differences stretched by `x_scale`
// (the cosine of the latitude for map points). The first hit segment gives its index and the
// point snapped onto it; outputs are left alone when nothing is hit.
bool HitTestPolyline(point_span points, const point_t &p, float tolerance, float x_scale, bool closed,
                     point_t *snapped = nullptr, int *segment = nullptr);

// Index of the first vertex within the tolerance box, -1 when none.
int FindNearVertex(point_span points, const point_t &p, float tolerance, float x_scale);

// True when a side of the mask rectangle lies within the tolerance; side 0 west, 1 north,
// 2 east, 3 south.
bool HitTestMaskBorder(const rect_t &mask, const point_t &p, float tolerance, float x_scale, int *side);

// Length of the polyline through its first `count` points, in degrees of latitude (x scaled
// by the cosine of the first point's latitude).
float PolylinePrefixLength(point_span points, size_t count);
// The same over the run of `count` points from `first` (the cosine of points[first]).
float PolylinePrefixLength(point_span points, size_t first, size_t count);
float PolylineLength(point_span points);

// Square degrees, no correction for latitude; either orientation gives the same area.
float PolygonArea(point_span ring);

// Clockwise with y pointing north, e.g. (0,0), (0,1), (1,1), (1,0).
bool IsClockwise(point_span ring);

// ---- Screen rotation ---------------------------------------------------------------------

// Turns a pixel about the centre; with y pointing down a positive angle turns clockwise.
// Results are truncated toward zero.
void RotatePoint(const rotation_t &rotation, screen_point_t &point);
void RotateXY(const rotation_t &rotation, int32_t &x, int32_t &y);
