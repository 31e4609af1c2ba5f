#include "editing/operations/remove_inners.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "editing/actions/map_pass_action.h"
#include "formats/message_log.h"
#include "foundation/pstring.h"
#include "model/label_text.h"
#include "model/map_data.h"
#include "shell/shell_services.h"

namespace {

// 2 pi as the float the angle test has always used.
constexpr double kFullTurn = static_cast<double>(6.2831855f);

double Direction(const point_t &to, const point_t &from) {
  return std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x));
}

void DropHole(map_object_t &object, object_element_t &hole, const char *why) {
  pstring name;
  GetObjectDisplayName(object, name);
  LogWarningAt(hole.source_offset, "Inner ring of %s dropped: %s.", ToUtf8(name.c_str()).c_str(), why);
  hole.deleted = 1;
  point_vector().swap(hole.points);
}

// The outer vertex the hole's top point T is bridged to, or -1: the nearest one not below T
// (x scaled by k) within the bound, first looked for with a bridge that crosses no edge of the
// ring, then with any bridge that leaves T's side of the vertex.
ptrdiff_t FindBridgeVertex(const point_vector &ring, const point_t &t, float k, float bound,
                           std::vector<uint8_t> &tried) {
  const size_t m = ring.size();
  for (int pass = 0; pass < 2; ++pass) {
    tried.assign(m, 0);
    for (;;) {
      ptrdiff_t best = -1;
      float best_d = 0.0f;
      for (size_t j = 0; j < m; ++j) {
        if (tried[j] || ring[j].y < t.y) continue;
        const float dx = ring[j].x - t.x, dy = ring[j].y - t.y;
        const float d = dx * dx * k * k + dy * dy;
        if (d < bound && (best < 0 || d < best_d)) {
          best = static_cast<ptrdiff_t>(j);
          best_d = d;
        }
      }
      if (best < 0) break;
      const size_t v = static_cast<size_t>(best);
      if (best_d == 0.0f) return best;
      const point_t &prev = ring[v == 0 ? m - 1 : v - 1];
      const point_t &next = ring[v + 1 == m ? 0 : v + 1];
      if (IsInAngle(t, prev, ring[v], next) && (pass == 1 || !SegmentCrossesRing(ring[v], t, ring, true)))
        return best;
      tried[v] = 1;
    }
  }
  return -1;
}

}  // namespace

int FindTopPoint(point_span points) {
  int top = -1;
  for (size_t i = 0; i < points.size(); ++i)
    if (top < 0 || points[i].y > points[static_cast<size_t>(top)].y) top = static_cast<int>(i);
  return top;
}

bool IsInAngle(const point_t &p, const point_t &a, const point_t &o, const point_t &b) {
  if (PointsEqual(a, b)) return true;
  const double from = Direction(a, o);
  double w = Direction(b, o) - from;
  double t = Direction(p, o) - from;
  if (w < 0) w += kFullTurn;
  if (t < 0) t += kFullTurn;
  return t <= w;
}

bool MergeHolesIntoOuter(const map_data_t &map, map_object_t &object, ptrdiff_t outer, size_t first, size_t end) {
  counted_array<object_element_t> &elements = object.elements;
  end = std::min(end, elements.size());
  if (outer < 0 || static_cast<size_t>(outer) >= elements.size() || first >= end) return false;
  // The holes, northernmost first (the first of equal ones); a hole whose north edge is not above
  // the polygon's south edge comes after them, in element order.
  std::vector<size_t> holes;
  for (size_t i = first; i < end; ++i)
    if (!elements[i].deleted) holes.push_back(i);
  if (holes.empty()) return false;
  point_vector &ring = elements[static_cast<size_t>(outer)].points;
  if (ring.empty()) return false;
  if (!IsClockwise(ring)) std::reverse(ring.begin(), ring.end());

  const float south = object.bbox.y0;
  auto north = [&](size_t i) {
    const float y = elements[i].bbox.y1;
    return y > south ? y : -std::numeric_limits<float>::infinity();
  };
  std::stable_sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return north(a) > north(b); });

  rect_t box = kEmptyRect;
  for (const point_t &p : ring) ExtendRectByPoint(box, p);
  const float w = RectWidth(box), h = RectHeight(box);
  const float bound = 2.0f * (w * w + h * h);
  const float k = map.cos_mid_lat;
  // On the heap: the ring grows with every hole, and its size comes from the file.
  std::vector<uint8_t> tried;
  for (size_t index : holes) {
    object_element_t &hole = elements[index];
    if (IsClockwise(hole.points)) std::reverse(hole.points.begin(), hole.points.end());
    const int top = FindTopPoint(hole.points);
    if (top < 0) {
      DropHole(object, hole, "it has no points");
      continue;
    }
    const point_t t = hole.points[static_cast<size_t>(top)];
    const ptrdiff_t v = FindBridgeVertex(ring, t, k, bound, tried);
    if (v < 0) {
      DropHole(object, hole, "no vertex of the outer ring can be bridged to it");
      continue;
    }
    // Outer 0..v, hole top..end, hole 0..top, outer v..end: V and T twice, forming the bridge.
    const auto o = static_cast<ptrdiff_t>(top);
    point_vector joined;
    joined.reserve(ring.size() + hole.points.size() + 2);
    joined.insert(joined.end(), ring.begin(), ring.begin() + v + 1);
    joined.insert(joined.end(), hole.points.begin() + o, hole.points.end());
    joined.insert(joined.end(), hole.points.begin(), hole.points.begin() + o + 1);
    joined.insert(joined.end(), ring.begin() + v, ring.end());
    ring.swap(joined);
    // Its points live on in the outer ring.
    hole.deleted = 1;
    point_vector().swap(hole.points);
  }
  return true;
}

void RemovePolygonInners(map_data_t &map, map_object_t &object) {
  ptrdiff_t outer = -1;
  bool changed = false;
  const size_t n = object.elements.size();
  for (size_t i = 0; i < n; ++i) {
    const object_element_t &e = object.elements[i];
    if (e.deleted || e.hole) continue;
    changed |= MergeHolesIntoOuter(map, object, outer, static_cast<size_t>(outer + 1), i);
    outer = static_cast<ptrdiff_t>(i);
  }
  changed |= MergeHolesIntoOuter(map, object, outer, static_cast<size_t>(outer + 1), n);
  if (!changed) return;
  RefreshObjectGeometry(object, map, false);
  object.flags |= kObjModified;
}

void RemoveMapInners(map_data_t &map) {
  std::list<map_object_t> &polygons = map.lists[kKindPolygon].objects;
  if (polygons.empty()) return;
  const uint64_t total = polygons.size();
  uint64_t done = 0;
  for (map_object_t &object : polygons) {
    if (!IsObjectHidden(object) && !IsWtrObject(object)) RemovePolygonInners(map, object);
    done += 100;
    SetProgressPercent(static_cast<int32_t>(done / total));
  }
  // A keyhole ring measures its area a little differently from ring minus hole.
  SortObjectsByArea(map.lists[kKindPolygon]);
  EndProgress();
}

bool RemoveInners() {
  return PerformMapPass(u"remove inner rings", [](map_data_t &map) {
    RemoveMapInners(map);
    return true;
  });
}
