/*
 * Tests and measures segments, rings and polylines, and turns pixels about a centre. The sequence
 * tests walk the edges in order and hand each one to a segment test: SegmentCrossesRing to
 * SegmentsCross, PolylineTouchesRect to SegmentTouchesRect. HitTestMaskBorder builds a four-point
 * ring for HitTestPolyline, and the length functions end in one shared loop. PointInPolygon
 * carries the side of arrival from edge to edge, so its edges must be visited in ring order.
 * Nothing is kept between calls.
 */
#include "foundation/geometry.h"

#include <cmath>

namespace {

// Parallel test and the open interval of both crossing parameters: the float 1e-10 widened.
constexpr double kCrossEpsilon = static_cast<double>(1e-10f);
constexpr double kCrossUpper = 0.9999999999;

}  // namespace

// Solves a + t * (b - a) = c + u * (d - c) by cross products. For (0,0)-(2,2) and (0,2)-(2,0), det
// is 8 and u and t are both 4 / 8 = 0.5, so they cross.
bool SegmentsCross(const point_t &a, const point_t &b, const point_t &c, const point_t &d) {
  const float rx = b.x - a.x, ry = b.y - a.y;
  const float sx = d.x - c.x, sy = d.y - c.y;
  const float qx = c.x - a.x, qy = c.y - a.y;
  const double det = static_cast<double>(ry) * sx - static_cast<double>(sy) * rx;
  // A zero-length segment also gives det 0 and leaves here, before the division.
  if (std::fabs(det) < kCrossEpsilon) return false;
  const double inv = 1.0 / det;
  const double u = (static_cast<double>(qy) * rx - static_cast<double>(ry) * qx) * inv;
  // Written as a negated range so that a not-a-number u is rejected too.
  if (!(kCrossEpsilon < u && u < kCrossUpper)) return false;
  const double t = (static_cast<double>(qy) * sx - static_cast<double>(sy) * qx) * inv;
  return kCrossEpsilon < t && t < kCrossUpper;
}

bool SegmentCrossesRing(const point_t &a, const point_t &b, point_span ring, bool closed) {
  const size_t n = ring.size();
  if (n < 2) return false;
  const size_t edges = closed ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    if (SegmentsCross(a, b, ring[i], ring[(i + 1) % n])) return true;
  }
  return false;
}

bool SegmentTouchesRect(const rect_t &r, float x0, float y0, float x1, float y1) {
  // Finds y where the segment's line meets the west and east sides. For the rectangle (0,0)-(2,2)
  // and the segment (-1,0)-(1,2), m is 1 and y at x = 0 is 1: a touch. A vertical segment would
  // divide by zero and is left to the second block.
  if (x1 != x0) {
    const float m = (y1 - y0) / (x1 - x0);
    float y = (r.x0 - x0) * m + y0;
    if (IsBetween(y, r.y0, r.y1) && IsBetween(r.x0, x0, x1)) return true;
    y = (r.x1 - x0) * m + y0;
    if (IsBetween(y, r.y0, r.y1) && IsBetween(r.x1, x0, x1)) return true;
  }
  if (y1 != y0) {
    const float k = (x1 - x0) / (y1 - y0);
    float x = (r.y0 - y0) * k + x0;
    if (IsBetween(x, r.x0, r.x1) && IsBetween(r.y0, y0, y1)) return true;
    x = (r.y1 - y0) * k + x0;
    if (IsBetween(x, r.x0, r.x1) && IsBetween(r.y1, y0, y1)) return true;
  }
  // Crosses no side: inside or wholly outside, which the first end tells.
  return RectContainsXY(r, x0, y0);
}

bool PolylineTouchesRect(const rect_t &r, point_span points, bool closed) {
  const size_t n = points.size();
  if (n == 0) return false;
  // A single point has no segment when open; closed, it forms one from itself to itself.
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const point_t &p = points[i];
    const point_t &q = points[(i + 1) % n];
    if (RectContainsPoint(r, p)) return true;
    // Each end point is the next segment's start, so only the last segment tests its own end.
    if (i + 1 == segments && RectContainsPoint(r, q)) return true;
    if (SegmentTouchesRect(r, p.x, p.y, q.x, q.y)) return true;
  }
  return false;
}

// Ray from p towards decreasing x. Vertices and edges on the ray's line are handled exactly:
// `arrival` keeps the side from which the boundary reached the line, and when the walk began
// on the line it runs on past vertex 0 to `stop`, so the arrival there is known too.
int PointInPolygon(point_span ring, const point_t &p) {
  const size_t n = ring.size();
  if (n == 0) return -1;
  size_t crossings = 0;
  bool started = false;
  size_t stop = 0;
  int arrival = 0;
  // Degenerate edges in a row (repeated points, edges along the line). Only a ring made of
  // nothing else reaches n + 1; a count over the whole walk would also reach it when the walk
  // passes repeated points twice.
  size_t degenerate = 0;
  for (size_t i = 0;; i = (i + 1) % n) {
    if (started && i == stop) break;
    const point_t &v1 = ring[i];
    const size_t j = (i + 1) % n;
    const point_t &v2 = ring[j];
    if (PointsEqual(v1, v2)) {
      if (++degenerate > n) return -1;
      continue;
    }
    // Both ends lie strictly off the line, on opposite sides. For p = (1,1) in the square (0,0),
    // (0,2), (2,2), (2,0), the edge at x = 0 counts and the one at x = 2 does not: one crossing,
    // inside.
    if ((v1.y < p.y && p.y < v2.y) || (v1.y > p.y && p.y > v2.y)) {
      const float xi = (p.y - v1.y) * (v2.x - v1.x) / (v2.y - v1.y) + v1.x;
      if (xi == p.x) return 0;
      if (xi < p.x) ++crossings;
      started = true;
      degenerate = 0;
      continue;
    }
    const bool on1 = v1.y == p.y, on2 = v2.y == p.y;
    if (on1 && on2) {
      if (IsBetween(p.x, v1.x, v2.x)) return 0;
      // The walk began with an edge along the line, so the end moves with it and the second pass
      // reaches the edge that leaves the line.
      if (i == stop && v2.x < p.x) stop = j;
      if (++degenerate > n) return -1;
      continue;
    }
    degenerate = 0;
    if (on2) {
      if (v2.x == p.x) return 0;
      // -1 when the boundary came from below, 1 from above. Vertices right of p are off the ray
      // and leave it alone.
      if (v2.x < p.x) arrival = v1.y < p.y ? -1 : 1;
      started = true;
      continue;
    }
    if (on1) {
      if (v1.x == p.x) return 0;
      if (v1.x > p.x) continue;
      // No arrival is known yet because the walk began on the line, so this edge is repeated at
      // the end. For (0,1), (1,2), (2,1), (1,0) and p = (1,1), stop becomes 1; edge 3 then arrives
      // from below, and edge 0, seen again, leaves upwards and counts the one crossing.
      if (arrival == 0) {
        stop = j;
      } else if ((arrival < 0 && v2.y > p.y) || (arrival > 0 && v2.y < p.y)) {
        ++crossings;
      }
      continue;
    }
    started = true;
  }
  return crossings % 2 == 1 ? 1 : -1;
}

bool HitTestPolyline(point_span points, const point_t &p, float tolerance, float x_scale, bool closed,
                     point_t *snapped, int *segment) {
  const size_t n = points.size();
  if (n == 0) return false;
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const point_t &q = points[i];
    const point_t &r = points[(i + 1) % n];
    // Direction and length are measured in the stretched space, while q, r and p stay in map
    // units, so the x difference to p is scaled separately below.
    const float dx = (r.x - q.x) * x_scale;
    const float dy = r.y - q.y;
    const float len = static_cast<float>(std::sqrt(static_cast<double>(dy * dy + dx * dx)));
    // No direction to measure along: never a hit.
    if (!(len > 0.0f)) continue;
    const float w = 1.0f / len;
    const float uy = w * dy, ux = w * dx;
    const float vx = p.x - q.x, vy = p.y - q.y;
    const float along = (vx * ux) * x_scale + vy * uy;
    const float across = vy * ux - (vx * uy) * x_scale;
    // The hit area is a box around the segment, extended by the tolerance past both ends. For
    // (0,0)-(10,0), scale 0.5, tolerance 1 and p = (4,0.5), len is 5, along 2 and across 0.5: a
    // hit.
    if (!(-tolerance < across && across < tolerance && -tolerance < along && along < len + tolerance)) continue;
    if (segment) *segment = static_cast<int>(i);
    if (snapped) {
      // Near an end the vertex itself is returned, the start winning on a short segment. In
      // between, along is divided by the scale to return to map units: 2 / 0.5 gives x = 4 in the
      // example above.
      if (along < tolerance) {
        *snapped = q;
      } else if (along > len - tolerance) {
        *snapped = r;
      } else {
        *snapped = point_t{q.x + (along / x_scale) * ux, q.y + along * uy};
      }
    }
    return true;
  }
  return false;
}

int FindNearVertex(point_span points, const point_t &p, float tolerance, float x_scale) {
  const double tol = tolerance;
  for (size_t i = 0; i < points.size(); ++i) {
    const float dx = points[i].x - p.x;
    const float dy = points[i].y - p.y;
    // The box includes its border. With scale 0.5 and tolerance 1, a vertex may be 2 away in x but
    // only 1 in y.
    if (static_cast<double>(x_scale) * std::fabs(static_cast<double>(dx)) <= tol &&
        std::fabs(static_cast<double>(dy)) <= tol) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool HitTestMaskBorder(const rect_t &mask, const point_t &p, float tolerance, float x_scale, int *side) {
  // The corner order fixes the side numbers, as edge i becomes side i. At a corner the lower
  // number wins.
  const point_t ring[4] = {{mask.x0, mask.y0}, {mask.x0, mask.y1}, {mask.x1, mask.y1}, {mask.x1, mask.y0}};
  int hit = -1;
  if (!HitTestPolyline(ring, p, tolerance, x_scale, true, nullptr, &hit)) return false;
  if (side) *side = hit;
  return true;
}

float PolylinePrefixLength(point_span points, size_t first, size_t count) {
  if (first >= points.size()) return 0.0f;
  // Compared by subtraction, so a huge count cannot overflow first + count.
  if (count > points.size() - first) count = points.size() - first;
  if (count < 2) return 0.0f;
  const point_t *run = points.data() + first;
  // One factor for the whole run.
  const double c = std::cos(static_cast<double>(run[0].y * 0.017453292f));
  double sum = 0.0;
  for (size_t i = 0; i + 1 < count; ++i) {
    const float dx = run[i + 1].x - run[i].x;
    const float dy = run[i + 1].y - run[i].y;
    sum += std::sqrt(static_cast<double>(dx * dx) * c * c + static_cast<double>(dy * dy));
  }
  return static_cast<float>(sum);
}

float PolylinePrefixLength(point_span points, size_t count) { return PolylinePrefixLength(points, 0, count); }

float PolylineLength(point_span points) { return PolylinePrefixLength(points, 0, points.size()); }

float PolygonArea(point_span ring) {
  const size_t n = ring.size();
  if (n < 3) return 0.0f;
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + 1 == n ? 0 : i + 1;
    // Each term is twice the signed area between the edge and the line y = 0. The unit square
    // (0,0), (0,1), (1,1), (1,0) adds 0 + 2 + 0 + 0, which is halved to 1.
    sum += static_cast<double>((ring[j].y + ring[i].y) * (ring[j].x - ring[i].x));
  }
  return static_cast<float>(std::fabs(sum) * 0.5);
}

bool IsClockwise(point_span ring) {
  const size_t n = ring.size();
  if (n == 0) return false;
  float sum = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + 1 == n ? 0 : i + 1;
    sum += (ring[j].y + ring[i].y) * (ring[j].x - ring[i].x);
  }
  // The same signed sum as in PolygonArea, positive for clockwise; a ring with sum zero is not
  // clockwise.
  return sum > 0.0f;
}

void RotateXY(const rotation_t &rotation, int32_t &x, int32_t &y) {
  // Both differences are taken before x is overwritten, since the new y needs the old x.
  const float dx = static_cast<float>(x) - rotation.cx;
  const float dy = static_cast<float>(y) - rotation.cy;
  const double c = std::cos(static_cast<double>(rotation.angle));
  const double s = std::sin(static_cast<double>(rotation.angle));
  const double nx = dx * c - dy * s + rotation.cx;
  const double ny = dy * c + dx * s + rotation.cy;
  x = static_cast<int32_t>(nx);
  y = static_cast<int32_t>(ny);
}

void RotatePoint(const rotation_t &rotation, screen_point_t &point) { RotateXY(rotation, point.x, point.y); }
