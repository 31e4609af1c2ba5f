#include "editing/operations/element_cuts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "editing/operations/element_moves.h"
#include "formats/message_log.h"
#include "foundation/pstring.h"
#include "model/label_text.h"
#include "model/object_extra.h"

bool CutAsPolygon(const map_object_t &object) { return IsPolygonObject(object); }

object_element_t PieceElement(const object_element_t &from, point_vector *points) {
  object_element_t e;
  if (points)
    e.points.swap(*points);
  else
    e.deleted = 1;
  e.level = from.level;
  e.hole = from.hole;
  e.source_offset = -1;
  return e;
}

namespace {

// What makes SortPolygonElements reorder.
bool HasOuterAndHole(const map_object_t &object) {
  bool outer = false, hole = false;
  for (const object_element_t &e : object.elements)
    if (!e.deleted) (e.hole ? hole : outer) = true;
  return outer && hole;
}

}  // namespace

bool HasLiveParts(const map_object_t &object) {
  for (const object_element_t &e : object.elements)
    if (!e.deleted && !e.points.empty()) return true;
  for (const object_point_t &p : object.points)
    if (!p.deleted) return true;
  return false;
}

cut_object_t::cut_object_t(map_object_t &object, bool free_dropped) : object_(object), free_dropped_(free_dropped) {
  // References name points of element 0; an element 0 deleted before the cut is left as it was.
  if (!object.extra || object.extra->nodes.empty() || object.elements.empty() || object.elements[0].deleted) return;
  const point_vector &first = object.elements[0].points;
  first_points_ = first.data();
  ref_positions_.reserve(object.extra->nodes.size());
  constexpr float kNowhere = std::numeric_limits<float>::quiet_NaN();
  for (const node_ref_t &ref : object.extra->nodes)
    ref_positions_.push_back(ref.point_index < first.size() ? first[ref.point_index] : point_t{kNowhere, kNowhere});
}

void cut_object_t::DropElement(size_t index) {
  object_element_t &e = object_.elements[index];
  e.deleted = 1;
  if (free_dropped_) point_vector().swap(e.points);
  changed_ = true;
}

bool cut_object_t::Finish(map_data_t &map) {
  if (!changed_) return false;
  if (!pieces_.empty()) {
    const size_t first = GrowElements(object_.elements, pieces_.size());
    for (size_t k = 0; k < pieces_.size(); ++k) SwapElements(object_.elements[first + k], pieces_[k]);
    pieces_.clear();
  }
  object_.flags |= kObjModified;
  RefreshObjectGeometry(object_, map, false);
  if (HasOuterAndHole(object_)) {
    SortPolygonElements(object_);
    // The area key sums the rings in element order: measured in the new order, it is what any
    // later edit measures.
    RefreshObjectGeometry(object_, map, false);
  }
  FollowNodeRefs();
  if (!HasLiveParts(object_)) object_.flags |= kObjDeleted;
  return true;
}

void cut_object_t::FollowNodeRefs() {
  if (ref_positions_.empty()) return;
  counted_array<object_element_t> &elements = object_.elements;
  size_t live = 0;
  while (live < elements.size() && (elements[live].deleted || elements[live].points.empty())) ++live;
  // Nothing left of the road: its references go with it.
  if (live == elements.size()) return;
  // The elements before the first live one are all deleted, so moving it to the front keeps the
  // order of what is saved, and element 0 is again the one the references name.
  if (live != 0) SwapElements(elements[0], elements[live]);
  if (elements[0].points.data() == first_points_) return;

  counted_array<node_ref_t> &nodes = object_.extra->nodes;
  std::vector<uint32_t> order(nodes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return nodes[a].point_index < nodes[b].point_index; });
  // A cut keeps the order of the points it keeps, so each reference is looked for after the
  // one before it; two on one old point land on one new point.
  const point_vector &points = elements[0].points;
  constexpr uint32_t kGone = UINT32_MAX;
  std::vector<uint32_t> found(nodes.size(), kGone);
  size_t from = 0;
  uint32_t last_old = kGone, last_new = kGone;
  for (uint32_t r : order) {
    if (nodes[r].point_index == last_old && last_new != kGone) {
      found[r] = last_new;
      continue;
    }
    const point_t at = ref_positions_[r];
    size_t j = from;
    while (j < points.size() && !PointsEqual(points[j], at)) ++j;
    last_old = nodes[r].point_index;
    last_new = kGone;
    if (j == points.size()) continue;
    found[r] = last_new = static_cast<uint32_t>(j);
    from = j + 1;
  }
  size_t kept = 0;
  for (uint32_t f : found) kept += f != kGone;
  counted_array<node_ref_t> out(kept);
  for (size_t r = 0, at = 0; r < nodes.size(); ++r)
    if (found[r] != kGone) out[at++] = node_ref_t{found[r], nodes[r].node};
  const size_t dropped = nodes.size() - kept;
  swap(nodes, out);
  if (dropped == 0) return;
  pstring name;
  GetObjectDisplayName(object_, name);
  LogWarning("%u routing node reference(s) of %s dropped: their points were cut off its first part.",
             static_cast<unsigned>(dropped), ToUtf8(name.c_str()).c_str());
}
