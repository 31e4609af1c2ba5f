#include "foundation/clipping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// One ring edge whose ends lie on different sides of the line.
struct clip_crossing_t {
  // Position along the line from A, in map units.
  double t;
  float x;
  float y;
  // Index of the edge's first vertex.
  uint32_t edge;
  // 1 when the boundary leaves the kept side on this edge.
  uint8_t exit;
};

// A total order also when a wild coordinate made t NaN: std::sort must never see an
// inconsistent comparison.
bool CrossingBefore(const clip_crossing_t &a, const clip_crossing_t &b) {
  if (std::isnan(a.t)) return false;
  return std::isnan(b.t) || a.t < b.t;
}

void RemoveRepeatedPoints(point_vector &points) {
  points.erase(std::unique(points.begin(), points.end(), PointsEqual), points.end());
}

// The empty last entry left by an earlier cut is reused rather than followed by another.
point_vector &StartPiece(point_vector_list &out) {
  if (out.empty() || !out.back().empty()) out.emplace_back();
  return out.back();
}

void DropEmptyLast(point_vector_list &out) {
  if (!out.empty() && out.back().empty()) out.pop_back();
}

}  // namespace

void ClipPolygonByLine(const point_t &a, const point_t &b, point_span ring, point_vector_list &out) {
  const size_t n = ring.size();
  if (n == 0) return;
  point_vector buffer(ring.begin(), ring.end());
  if (!IsClockwise(buffer)) std::reverse(buffer.begin(), buffer.end());

  const float lx = b.x - a.x, ly = b.y - a.y;
  const double len = std::hypot(static_cast<double>(lx), static_cast<double>(ly));
  if (len == 0.0) return;
  const double ux = lx * (1.0 / len);
  const double uy = ly * (1.0 / len);

  std::vector<double> side(n);
  std::vector<uint8_t> in(n);
  bool any_in = false;
  for (size_t i = 0; i < n; ++i) {
    side[i] = static_cast<double>(buffer[i].y - a.y) * ux - static_cast<double>(buffer[i].x - a.x) * uy;
    in[i] = side[i] <= 0.0;
    any_in = any_in || in[i];
  }
  auto along = [&](const point_t &p) {
    return static_cast<double>(p.y - a.y) * uy + static_cast<double>(p.x - a.x) * ux;
  };

  std::vector<clip_crossing_t> crossings;
  crossings.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t j = i + 1 == n ? 0 : i + 1;
    if (in[i] == in[j]) continue;
    const double p = along(buffer[i]), q = along(buffer[j]);
    const double t = (p * side[j] - q * side[i]) / (side[j] - side[i]);
    crossings.push_back({t, static_cast<float>(t * ux + a.x), static_cast<float>(t * uy + a.y),
                         static_cast<uint32_t>(i), in[i]});
  }
  if (crossings.empty()) {
    if (any_in) out.push_back(std::move(buffer));
    return;
  }

  std::sort(crossings.begin(), crossings.end(), CrossingBefore);
  // Exits at even positions, entries at odd ones; a tie in t may have come out of the sort
  // in the wrong order.
  const size_t count = crossings.size();
  for (size_t j = 0; j + 1 < count;) {
    const uint8_t wanted = j % 2 == 0 ? 1 : 0;
    if (crossings[j].t == crossings[j + 1].t && crossings[j].exit != wanted) {
      std::swap(crossings[j], crossings[j + 1]);
      j += 2;
    } else {
      j += 1;
    }
  }

  std::vector<uint32_t> position_of_edge(n);
  for (size_t k = 0; k < count; ++k) position_of_edge[crossings[k].edge] = static_cast<uint32_t>(k);
  std::vector<uint8_t> visited(n, 0);
  size_t visited_count = 0;
  size_t start = 0;
  while (visited_count < n) {
    while (visited[start]) ++start;
    point_vector &piece = StartPiece(out);
    for (size_t v = start; v < n;) {
      if (visited[v]) break;
      visited[v] = 1;
      ++visited_count;
      if (!in[v]) {
        ++v;
        continue;
      }
      piece.push_back(buffer[v]);
      const size_t next = v + 1 == n ? 0 : v + 1;
      if (in[next]) {
        ++v;
        continue;
      }
      // The boundary leaves here: along the line to the next crossing, then on from there.
      const size_t j = position_of_edge[v];
      piece.push_back({crossings[j].x, crossings[j].y});
      size_t k = j + 1;
      if (count == 2 && j % 2 == 1) k = 0;
      if (k >= count) break;
      piece.push_back({crossings[k].x, crossings[k].y});
      v = crossings[k].edge + 1;
    }
    RemoveRepeatedPoints(piece);
    // A walk that began on the line can come back to its first point through the crossing
    // there; a ring never repeats its first point.
    if (piece.size() > 1 && PointsEqual(piece.front(), piece.back())) piece.pop_back();
  }
  DropEmptyLast(out);
}

void ClipPolylineByLine(const point_t &a, const point_t &b, point_span polyline, point_vector_list &out) {
  const size_t n = polyline.size();
  if (n == 0) return;
  const float lx = b.x - a.x, ly = b.y - a.y;
  const float len = static_cast<float>(std::hypot(static_cast<double>(lx), static_cast<double>(ly)));
  if (len == 0.0f) return;
  const float ux = lx * (1.0f / len);
  const float uy = ly * (1.0f / len);
  auto side = [&](const point_t &p) { return (p.y - a.y) * ux - (p.x - a.x) * uy; };
  auto along = [&](const point_t &p) { return (p.x - a.x) * ux + (p.y - a.y) * uy; };

  point_vector *piece = &StartPiece(out);
  for (size_t i = 0; i + 1 < n; ++i) {
    const point_t &p = polyline[i];
    const point_t &q = polyline[i + 1];
    const float f = side(p), h = side(q);
    const bool p_in = f <= 0.0f, q_in = h <= 0.0f;
    if (p_in) piece->push_back(p);
    if (p_in != q_in) {
      if (q_in) {
        RemoveRepeatedPoints(*piece);
        if (!piece->empty()) piece = &out.emplace_back();
      }
      const float t = (along(p) * h - along(q) * f) / (h - f);
      piece->push_back({t * ux + a.x, t * uy + a.y});
    }
    if (i + 2 == n && q_in) piece->push_back(q);
  }
  DropEmptyLast(out);
}

namespace {

using clip_by_line_fn = void (*)(const point_t &, const point_t &, point_span, point_vector_list &);

void ClipToRect(const rect_t &r, point_span points, point_vector_list &out, clip_by_line_fn clip) {
  point_vector_list current;
  current.emplace_back(points.begin(), points.end());
  // Each side keeps the inside half-plane: east of west, south of north, west of east,
  // north of south.
  const point_t corners[5] = {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}, {r.x0, r.y0}};
  for (int side = 0; side < 4; ++side) {
    point_vector_list next;
    for (const point_vector &piece : current) clip(corners[side], corners[side + 1], piece, next);
    current.swap(next);
  }
  out.swap(current);
}

}  // namespace

void ClipPolygonToRect(const rect_t &r, point_span ring, point_vector_list &out) {
  ClipToRect(r, ring, out, ClipPolygonByLine);
}

void ClipPolylineToRect(const rect_t &r, point_span polyline, point_vector_list &out) {
  ClipToRect(r, polyline, out, ClipPolylineByLine);
}
