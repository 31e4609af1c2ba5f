/*
 * Keeps an object's node references in step with its point array, and copies attributes, builds
 * names and picks free road ids for the edit actions. A reference names its point by index, so
 * inserting, removing, reversing, cutting or replacing points calls for the matching helper. Those
 * that drop references share FilterNodeRefs. Apart from AppendObjectName the functions take no
 * lock, though several read or change TheMap, so the caller has to hold MapLock.
 */
#include "editing/actions/action_support.h"

#include <algorithm>
#include <vector>

#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/label_text.h"
#include "model/object_extra.h"
#include "model/type_set.h"

// The phrase brings the opening bracket and this adds the closing one: u"delete [" with a display
// name Lake gives "delete [Lake]".
void AppendObjectName(pstring &text, const char16_t *phrase, const map_object_t &object) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  text += phrase;
  GetObjectDisplayName(object, text);
  text += u"]";
}

map_object_t *AppendEditedObject(unsigned kind) {
  map_object_t *object = AddNewObject(TheMap, kind);
  object->kind = static_cast<uint8_t>(kind);
  return object;
}

void CopyObjectAttributes(map_object_t &to, const map_object_t &from) {
  to.label = from.label;
  to.comment = from.comment;
  to.end_level = from.end_level;
  AssignObjectExtra(&to.extra, &from.extra);
}

// Deleted objects are scanned too, so an id carried by an object that an undo may bring back is
// not handed out. A map without road ids yields 0.
int32_t UnusedRoadId() {
  int32_t top = -1;
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects)
      if (o.extra && o.extra->road_id > top) top = o.extra->road_id;
  // Ids are written as decimal numbers; past the top one the lowest free one will do.
  if (top < INT32_MAX) return top + 1;
  std::vector<int32_t> used;
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects)
      if (o.extra && o.extra->road_id >= 0) used.push_back(o.extra->road_id);
  std::sort(used.begin(), used.end());
  // Walks the sorted ids while id is the lowest value not yet met. For 0, 0, 1, 3 it goes to 1,
  // ignores the duplicate, goes to 2 and stops at 3, giving 2.
  int32_t id = 0;
  for (int32_t u : used) {
    if (u > id) break;
    if (u == id) ++id;
  }
  return id;
}

void GiveOwnRoadId(map_object_t &copy) {
  if (copy.extra && copy.extra->road_id != -1) copy.extra->road_id = UnusedRoadId();
}

counted_array<node_ref_t> *FirstElementNodes(map_object_t &object) {
  if (!object.extra || object.extra->nodes.empty()) return nullptr;
  return &object.extra->nodes;
}

namespace {

// Keeps the references `keep` accepts, in their order.
template <class Keep>
void FilterNodeRefs(counted_array<node_ref_t> &nodes, Keep keep) {
  // Counting first avoids an allocation when nothing is dropped. keep runs twice per reference, so
  // it must give the same answer both times.
  size_t kept = 0;
  for (const node_ref_t &ref : nodes) kept += keep(ref) ? 1 : 0;
  if (kept == nodes.size()) return;
  counted_array<node_ref_t> out(kept);
  size_t at = 0;
  for (const node_ref_t &ref : nodes)
    if (keep(ref)) out[at++] = ref;
  swap(nodes, out);
}

}  // namespace

void ShiftNodeRefs(counted_array<node_ref_t> &nodes, uint32_t from, int32_t delta) {
  for (node_ref_t &ref : nodes)
    if (ref.point_index >= from) ref.point_index = static_cast<uint32_t>(static_cast<int64_t>(ref.point_index) + delta);
}

bool DropNodeRefsAt(counted_array<node_ref_t> &nodes, uint32_t index) {
  const size_t before = nodes.size();
  FilterNodeRefs(nodes, [index](const node_ref_t &ref) { return ref.point_index != index; });
  return nodes.size() != before;
}

void FlipNodeRefs(counted_array<node_ref_t> &nodes, size_t count) {
  // With count 5, index 0 becomes 4 and 2 stays 2. Indices at or past count are left alone, as the
  // unsigned subtraction would wrap.
  for (node_ref_t &ref : nodes)
    if (ref.point_index < count) ref.point_index = static_cast<uint32_t>(count - 1 - ref.point_index);
}

void RefindNodeRefs(counted_array<node_ref_t> &nodes, const point_vector &old_points, const point_vector &new_points,
                    int level) {
  const snap_point_fn snap = TheMap.type_set ? TheMap.type_set->snap_point : nullptr;
  constexpr uint32_t kGone = UINT32_MAX;
  for (node_ref_t &ref : nodes) {
    const uint32_t was = ref.point_index;
    ref.point_index = kGone;
    if (was >= old_points.size()) continue;
    point_t at = old_points[was];
    point_t snapped = at;
    if (snap) snap(TheMap, level, snapped);
    size_t best = SIZE_MAX;
    for (size_t j = 0; j < new_points.size(); ++j) {
      const point_t &p = new_points[j];
      const bool same = (p.x == at.x && p.y == at.y) || (p.x == snapped.x && p.y == snapped.y);
      if (!same) continue;
      // Measured in index steps, not map distance. If was is 4 and points 1 and 6 match, 6 wins
      // with 2 steps against 3; on a tie the lower index stays, because the comparison is strict.
      const auto distance = [was](size_t k) { return k > was ? k - was : was - k; };
      if (best == SIZE_MAX || distance(j) < distance(best)) best = j;
    }
    if (best != SIZE_MAX) ref.point_index = static_cast<uint32_t>(best);
  }
  FilterNodeRefs(nodes, [](const node_ref_t &ref) { return ref.point_index != kGone; });
}

// With cut 3 and references 1, 3 and 5, the head keeps 1 and 3, and the tail turns 3 and 5 into 0
// and 2.
void CutNodeRefs(counted_array<node_ref_t> &nodes, uint32_t cut, bool tail) {
  if (tail) {
    FilterNodeRefs(nodes, [cut](const node_ref_t &ref) { return ref.point_index >= cut; });
    for (node_ref_t &ref : nodes) ref.point_index -= cut;
  } else {
    FilterNodeRefs(nodes, [cut](const node_ref_t &ref) { return ref.point_index <= cut; });
  }
}
