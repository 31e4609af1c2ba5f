/*
 * Thins polylines and polygon rings by dropping points that lie closer to a chord than a tolerance
 * derived from the level's bits. Marking and removing are separate steps, because the marks are
 * also needed to renumber routing references. Single elements and objects are edited through
 * undoable actions on copied points, while the whole-map pass changes points in place and then
 * repairs flags, geometry and polygon order. Points named by routing references are kept in both
 * ways, since they split an element into ranges whose ends are never dropped.
 */
#include "editing/operations/generalize.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "editing/action_groups.h"
#include "editing/actions/action_support.h"
#include "editing/actions/map_pass_action.h"
#include "editing/actions/point_geometry.h"
#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "shell/shell_services.h"

namespace {

// Marks in `dropped` the points of [a, b] the simplification removes; returns their number.
// The ranges are independent once split at their farthest point, so a stack of them gives what
// the recursive form gives, in any order.
size_t MarkSimplified(const point_vector &p, size_t a, size_t b, float t2, float k, std::vector<uint8_t> &dropped,
                      std::vector<std::pair<size_t, size_t>> &stack) {
  // This is Douglas-Peucker with squared distances, so `t2` is the tolerance squared; `k` scales x
  // differences to match y. Points a and b themselves are never marked.
  size_t removed = 0;
  stack.clear();
  stack.emplace_back(a, b);
  while (!stack.empty()) {
    const auto [first, last] = stack.back();
    stack.pop_back();
    if (first + 1 >= last) continue;
    const point_t &pa = p[first], &pb = p[last];
    const float dx = (pb.x - pa.x) * k;
    const float dy = pb.y - pa.y;
    const float l2 = dy * dy + dx * dx;
    float largest = 0.0f;
    size_t m = first + 1;
    for (size_t i = first + 1; i < last; ++i) {
      float d2;
      if (l2 > 0.0f) {
        // The cross product squared over the chord length squared is the squared distance to the
        // line. With k = 1, a chord from (0,0) to (4,0) and a point (2,1), c = 4 and l2 = 16,
        // giving 1.
        const float c = (p[i].y - pa.y) * dx - ((p[i].x - pa.x) * dy) * k;
        d2 = (c / l2) * c;
      } else {
        // Both ends coincide, as in a closed ring, so there is no line and the distance to that
        // one point is used.
        const float ex = p[i].x - pa.x, ey = p[i].y - pa.y;
        d2 = ex * ex * k * k + ey * ey;
      }
      if (d2 > largest) {
        largest = d2;
        m = i;
      }
    }
    // A point exactly at the tolerance is kept. When no distance exceeds zero and t2 is zero, m is
    // still first + 1, so both halves are shorter and the loop ends.
    if (largest < t2) {
      std::fill(dropped.begin() + static_cast<ptrdiff_t>(first + 1), dropped.begin() + static_cast<ptrdiff_t>(last), 1);
      removed += last - first - 1;
    } else {
      stack.emplace_back(first, m);
      stack.emplace_back(m, last);
    }
  }
  return removed;
}

// Removes the marked points.
void Compact(point_vector &points, const std::vector<uint8_t> &dropped) {
  // `at` never runs ahead of i, so points can be moved down within the same array; `dropped` needs
  // one mark for each point.
  size_t at = 0;
  for (size_t i = 0; i < points.size(); ++i)
    if (!dropped[i]) points[at++] = points[i];
  points.resize(at);
}

// Point indices of element 0's routing references strictly inside the element, sorted, once each.
std::vector<size_t> NodeBreaks(const map_object_t &object, size_t element, size_t count) {
  std::vector<size_t> breaks;
  // References name points of element 0, so other elements have no breaks.
  if (element != 0 || !object.extra) return breaks;
  for (const node_ref_t &ref : object.extra->nodes)
    if (ref.point_index > 0 && ref.point_index + 1 < count) breaks.push_back(ref.point_index);
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

// The simplification of a whole element, its node points kept like its ends. Fills `dropped`
// (one mark a point) and returns the number of marks; the points themselves are not changed.
class element_simplifier_t {
 public:
  // Needs at least one point and ascending breaks. Ten points with breaks 4 and 7 are simplified
  // as 0 to 4, 4 to 7 and 7 to 9, so the shared points survive.
  size_t Mark(const point_vector &points, const std::vector<size_t> &breaks, float t2, float k) {
    dropped_.assign(points.size(), 0);
    size_t removed = 0, from = 0;
    for (size_t at : breaks) {
      removed += MarkSimplified(points, from, at, t2, k, dropped_, stack_);
      from = at;
    }
    return removed + MarkSimplified(points, from, points.size() - 1, t2, k, dropped_, stack_);
  }
  // Holds the marks of the latest Mark call; the next call overwrites them.
  const std::vector<uint8_t> &dropped() const { return dropped_; }

 private:
  std::vector<uint8_t> dropped_;
  std::vector<std::pair<size_t, size_t>> stack_;
};

// Each reference moves down by the points removed before it.
void RenumberNodeRefs(counted_array<node_ref_t> &nodes, const std::vector<uint8_t> &dropped) {
  // before[i] is the number of points removed ahead of i. Marks 0 1 1 0 give 0 0 1 2 2, so a
  // reference to point 3 becomes 1.
  std::vector<uint32_t> before(dropped.size() + 1, 0);
  for (size_t i = 0; i < dropped.size(); ++i) before[i + 1] = before[i] + dropped[i];
  for (node_ref_t &ref : nodes) {
    // An index past the end is lowered by the total removed instead of reading outside the table.
    const size_t i = std::min<size_t>(ref.point_index, dropped.size());
    ref.point_index -= before[i];
  }
}

}  // namespace

float GeneralizeTolerance(const map_data_t &map, uint32_t level) {
  // A level the map has no entry for counts as 24 bits. With 8 bits the result is 180 / 256 =
  // 0.703125.
  const unsigned bits = level < map.bits.size() ? static_cast<uint8_t>(map.bits[level]) : 24u;
  return static_cast<float>(std::ldexp(180.0, -static_cast<int>(bits)));
}

float GetGeneralizeTolerance(uint32_t level) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return GeneralizeTolerance(TheMap, level);
}

size_t SimplifyPolyline(point_vector &points, size_t first, size_t last, float t2, float k) {
  // Also covers ranges without inner points and a first that is not below last.
  if (last >= points.size() || first + 1 >= last) return 0;
  std::vector<uint8_t> dropped(points.size(), 0);
  std::vector<std::pair<size_t, size_t>> stack;
  const size_t removed = MarkSimplified(points, first, last, t2, k, dropped, stack);
  if (removed) Compact(points, dropped);
  return removed;
}

size_t SimplifyPoints(point_vector &points, float tolerance, float k) {
  if (points.size() < 3) return 0;
  // The tolerance is squared here, while SimplifyPolyline expects it squared already.
  return SimplifyPolyline(points, 0, points.size() - 1, tolerance * tolerance, k);
}

bool GeneralizeElement(map_object_t *object, int32_t element) {
  point_vector points;
  std::vector<size_t> breaks;
  float t2, k;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (element < 0 || static_cast<size_t>(element) >= object->elements.size()) return false;
    const object_element_t &e = object->elements[static_cast<size_t>(element)];
    if (e.points.size() < 3) return false;
    // Simplification runs on a copy, so the lock can be released before SetElementPoints makes the
    // change.
    points = e.points;
    breaks = NodeBreaks(*object, static_cast<size_t>(element), points.size());
    const float tolerance = GeneralizeTolerance(TheMap, e.level);
    t2 = tolerance * tolerance;
    k = TheMap.cos_mid_lat;
  }
  element_simplifier_t simplifier;
  // Nothing removed means no action is started.
  if (simplifier.Mark(points, breaks, t2, k) == 0) return false;
  Compact(points, simplifier.dropped());
  // The action finds the references again at their points' positions, which are all kept.
  return SetElementPoints(object, element, points);
}

void GeneralizeObject(map_object_t *object, int32_t level) {
  pstring name;
  AppendObjectName(name, u"generalize [", *object);
  const int group = BeginActionGroup();
  size_t count;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    count = object->elements.size();
  }
  for (size_t i = 0; i < count; ++i) {
    bool wanted;
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      const object_element_t &e = object->elements[i];
      // The lock covers just this test and is released before GeneralizeElement, which takes it
      // itself.
      wanted = !e.deleted && e.level == level;
    }
    if (wanted) GeneralizeElement(object, static_cast<int32_t>(i));
  }
  EndActionGroup(group, name.c_str());
}

// Edits `map` directly and takes no lock itself.
generalize_counts_t GeneralizeMapObjects(map_data_t &map) {
  generalize_counts_t counts;
  const uint64_t total = uint64_t{map.lists[kKindPolyline].objects.size()} + map.lists[kKindPolygon].objects.size();
  if (total == 0) return counts;
  element_simplifier_t simplifier;
  uint64_t done = 0;
  for (unsigned kind : {kKindPolyline, kKindPolygon}) {
    const bool polygon = kind == kKindPolygon;
    for (map_object_t &object : map.lists[kind].objects) {
      // Counted before hidden objects are skipped, so progress still reaches the total.
      ++done;
      if (IsObjectHidden(object) || IsWtrObject(object)) continue;
      SetProgressPercent(static_cast<int32_t>(done * 100 / total));
      if (object.elements.empty()) {
        object.flags |= kObjDeleted;
        ++counts.objects;
        continue;
      }
      bool changed = false;
      size_t remaining = 0;
      for (size_t i = 0; i < object.elements.size(); ++i) {
        object_element_t &e = object.elements[i];
        if (e.deleted) continue;
        if (e.points.size() >= 3) {
          const float tolerance = GeneralizeTolerance(map, e.level);
          const std::vector<size_t> breaks = NodeBreaks(object, i, e.points.size());
          const size_t removed = simplifier.Mark(e.points, breaks, tolerance * tolerance, map.cos_mid_lat);
          if (removed) {
            Compact(e.points, simplifier.dropped());
            // Must run before the next Mark call replaces the marks.
            if (i == 0 && object.extra) RenumberNodeRefs(object.extra->nodes, simplifier.dropped());
            counts.points += static_cast<int32_t>(removed);
            changed = true;
          }
        }
        // A ring needs three points. One of three points whose middle point is dropped has two
        // left and is deleted, adding one to both the point and element counts; a polyline with
        // two points stays.
        if (polygon && e.points.size() < 3) {
          e.deleted = 1;
          ++counts.elements;
          changed = true;
        } else {
          ++remaining;
        }
      }
      // Also reached when all elements were deleted before this pass.
      if (remaining == 0) {
        object.flags |= kObjDeleted;
        ++counts.objects;
      }
      // Boxes, lengths and areas follow the points that are left.
      if (changed) RefreshObjectGeometry(object, map, false);
    }
  }
  // Areas may have changed, so the order is restored once the walk through the list is over.
  SortObjectsByArea(map.lists[kKindPolygon]);
  EndProgress();
  return counts;
}

bool GeneralizeMap() {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Without lines or polygons this succeeds at once, with no pass and no message.
    if (TheMap.lists[kKindPolyline].objects.empty() && TheMap.lists[kKindPolygon].objects.empty()) return true;
  }
  generalize_counts_t counts;
  // The counts are filled through the captured reference and shown only after the pass succeeds.
  if (!PerformMapPass(u"generalize map", [&counts](map_data_t &map) {
        counts = GeneralizeMapObjects(map);
        return true;
      }))
    return false;
  ShowWarning("The number of deleted\n  points = %d\n  elements = %d\n  objects = %d.", counts.points, counts.elements,
              counts.objects);
  return true;
}
