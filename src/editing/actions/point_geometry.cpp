/*
 * Edits the points of one map object: moves, adds, deletes, replaces or reverses them, or shifts a
 * whole object or one of its items. Each creator passes an action to PerformAction. Do changes the
 * coordinates, keeps the node references of the first element in step with the point indexes,
 * refreshes the derived geometry and marks the object modified; Undo does the reverse and restores
 * the modified flag. Actions find their element by index on every run, so undo and redo depend on
 * being called in history order, with the object in the state the action left it.
 */
#include "editing/actions/point_geometry.h"

#include <algorithm>
#include <utility>

#include "editing/actions/action_support.h"
#include "editing/actions/refresh_holes.h"
#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "view/view_services.h"

namespace {

// Gives null for a negative or too large index. The sign is tested first, because -1 cast to
// size_t would be a huge number.
object_element_t *ElementAt(map_object_t &object, int32_t element) {
  if (element < 0 || static_cast<size_t>(element) >= object.elements.size()) return nullptr;
  return &object.elements[static_cast<size_t>(element)];
}

// Accepts the null that ElementAt may return, so callers can chain the two without a test between
// them.
bool PointInRange(const object_element_t *e, int32_t point) {
  return e && point >= 0 && static_cast<size_t>(point) < e->points.size();
}

// The references that follow this element's points: the first element's only.
counted_array<node_ref_t> *NodesOf(map_object_t &object, int32_t element) {
  return element == 0 ? FirstElementNodes(object) : nullptr;
}

// Used where the outline itself may change. Moving an item or reversing its points leaves its area
// the same, and those actions pass false as the last argument.
void Refreshed(map_object_t &object) { RefreshObjectGeometry(object, TheMap, true); }

}  // namespace

CMovePointAction::CMovePointAction(map_object_t *object, int32_t element, int32_t point, point_t position)
    : object_(object), element_(element), point_(point), new_(position), old_{0, 0},
      was_modified_(ModifiedFlag(*object)) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const object_element_t *e = ElementAt(*object, element);
  // An index out of range leaves old_ at 0, 0; Do makes the same test and fails.
  if (PointInRange(e, point)) old_ = e->points[static_cast<size_t>(point)];
}

void CMovePointAction::GetName(pstring &text) const { AppendObjectName(text, u"move point [", *object_); }

bool CMovePointAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  if (!PointInRange(e, point_)) return false;
  e->points[static_cast<size_t>(point_)] = new_;
  Refreshed(*object_);
  MarkModified(*object_);
  return true;
}

void CMovePointAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  if (!PointInRange(e, point_)) return;
  e->points[static_cast<size_t>(point_)] = old_;
  Refreshed(*object_);
  RestoreModified(*object_, was_modified_);
}

CAddPointAction::CAddPointAction(map_object_t *object, int32_t element, int32_t after, point_t position)
    : object_(object), element_(element), after_(after), position_(position), was_modified_(ModifiedFlag(*object)) {}

void CAddPointAction::GetName(pstring &text) const { AppendObjectName(text, u"add point [", *object_); }

bool CAddPointAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  // The new point needs an existing one to follow, so an element without points is refused.
  // Following the last point is allowed and appends.
  if (!PointInRange(e, after_)) return false;
  const auto at = static_cast<uint32_t>(after_) + 1;
  e->points.insert(e->points.begin() + at, position_);
  // References from the new index on move up with their points. Adding after point 2 gives at = 3:
  // a reference to 3 becomes 4, one to 2 stays.
  if (counted_array<node_ref_t> *nodes = NodesOf(*object_, element_)) ShiftNodeRefs(*nodes, at, 1);
  Refreshed(*object_);
  MarkModified(*object_);
  return true;
}

void CAddPointAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  const auto at = static_cast<uint32_t>(after_) + 1;
  if (!e || after_ < 0 || at >= e->points.size()) return;
  e->points.erase(e->points.begin() + at);
  // The mirror of Do: with at = 3, references from 4 on go back down by one, so 4 becomes 3 again.
  if (counted_array<node_ref_t> *nodes = NodesOf(*object_, element_)) ShiftNodeRefs(*nodes, at + 1, -1);
  Refreshed(*object_);
  RestoreModified(*object_, was_modified_);
}

CDeletePointAction::CDeletePointAction(map_object_t *object, int32_t element, int32_t point)
    : object_(object), element_(element), point_(point), removed_{0, 0}, was_modified_(ModifiedFlag(*object)) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const object_element_t *e = ElementAt(*object, element);
  if (PointInRange(e, point)) removed_ = e->points[static_cast<size_t>(point)];
}

void CDeletePointAction::GetName(pstring &text) const { AppendObjectName(text, u"delete point [", *object_); }

bool CDeletePointAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  if (!PointInRange(e, point_)) return false;
  const auto at = static_cast<uint32_t>(point_);
  e->points.erase(e->points.begin() + at);
  // Reset on each run, so that Undo does not take up a copy saved by an earlier one.
  dropped_ = 0;
  if (counted_array<node_ref_t> *nodes = NodesOf(*object_, element_)) {
    // A node on the removed point is dropped; undo needs the references as they were.
    if (std::any_of(nodes->begin(), nodes->end(), [at](const node_ref_t &r) { return r.point_index == at; })) {
      nodes_before_ = *nodes;
      // Dropping has to come before the shift. With point 3 deleted, a reference to 4 becomes 3 in
      // the shift and would be dropped as well if the order were swapped.
      DropNodeRefsAt(*nodes, at);
      dropped_ = 1;
    }
    ShiftNodeRefs(*nodes, at + 1, -1);
  }
  Refreshed(*object_);
  MarkModified(*object_);
  return true;
}

void CDeletePointAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  // An index equal to the size is valid here: after the last of five points, point 4, is deleted,
  // four remain and it goes back at the end.
  if (!e || point_ < 0 || static_cast<size_t>(point_) > e->points.size()) return;
  const auto at = static_cast<uint32_t>(point_);
  e->points.insert(e->points.begin() + at, removed_);
  // A shift cannot bring back a dropped reference, so the whole saved list returns. Deleting point
  // 3 turns references 1, 3, 5 into 1, 4, and the copy gives 1, 3, 5 again. Without a drop, 1, 5
  // became 1, 4 and shifting from 3 up is enough.
  if (dropped_) {
    GetObjectExtra(&object_->extra).nodes = nodes_before_;
  } else if (counted_array<node_ref_t> *nodes = NodesOf(*object_, element_)) {
    ShiftNodeRefs(*nodes, at, 1);
  }
  Refreshed(*object_);
  RestoreModified(*object_, was_modified_);
}

CMoveObjectAction::CMoveObjectAction(map_object_t *object, int32_t element, float dx, float dy)
    : dx_(dx), dy_(dy), object_(object), element_(element), was_modified_(ModifiedFlag(*object)) {}

void CMoveObjectAction::GetName(pstring &text) const {
  AppendObjectName(text, element_ < 0 ? u"move [" : u"move element of [", *object_);
}

namespace {

// Calls visit(x, y) for every coordinate pair a move of `element` shifts, always in one order.
template <class Visit>
void ForEachMoved(map_object_t &object, int32_t element, Visit visit) {
  // Waypoints, tracks and routes are left out, so a move shifts no coordinates of theirs.
  if (IsWtrObject(object)) return;
  // A negative index means the whole object without its deleted items. Otherwise the index counts
  // the object's points if it has any, and its elements if not.
  if (element < 0) {
    for (object_element_t &e : object.elements)
      if (!e.deleted)
        for (point_t &p : e.points) visit(p.x, p.y);
    for (object_point_t &p : object.points)
      if (!p.deleted) visit(p.x, p.y);
  } else if (object.points.empty()) {
    if (object_element_t *e = ElementAt(object, element))
      for (point_t &p : e->points) visit(p.x, p.y);
  } else if (static_cast<size_t>(element) < object.points.size()) {
    object_point_t &p = object.points[static_cast<size_t>(element)];
    visit(p.x, p.y);
  }
}

}  // namespace

bool CMoveObjectAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  size_t n = 0;
  // A first walk only counts, so that the array has its full size before the second walk saves
  // into it.
  ForEachMoved(*object_, element_, [&n](float &, float &) { ++n; });
  if (before_.size() != n) before_ = counted_array<point_t>(n);
  size_t i = 0;
  ForEachMoved(*object_, element_, [&](float &x, float &y) {
    // The positions are saved because subtracting the offset may not give them back. As floats,
    // 16777216 + 1 rounds to 16777216, and taking 1 away leaves 16777215.
    before_[i++] = point_t{x, y};
    x += dx_;
    y += dy_;
  });
  RefreshObjectGeometry(*object_, TheMap, false);
  MarkModified(*object_);
  return true;
}

void CMoveObjectAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  size_t i = 0;
  // Pairs saved positions with coordinates purely by visiting order, so it needs the same items,
  // live and in the same order, as when Do ran.
  ForEachMoved(*object_, element_, [&](float &x, float &y) {
    if (i >= before_.size()) return;
    x = before_[i].x;
    y = before_[i].y;
    ++i;
  });
  RefreshObjectGeometry(*object_, TheMap, false);
  RestoreModified(*object_, was_modified_);
}

CSetElementPointsAction::CSetElementPointsAction(map_object_t *object, int32_t element, point_vector points)
    : points_(std::move(points)), object_(object), element_(element), was_modified_(ModifiedFlag(*object)) {}

void CSetElementPointsAction::GetName(pstring &text) const {
  AppendObjectName(text, u"change points of [", *object_);
}

// Swaps the object's points and references with those held by the action, so one call installs the
// new state and the next brings back the old. The caller must have checked that the element
// exists.
void CSetElementPointsAction::Exchange() {
  object_element_t *e = ElementAt(*object_, element_);
  e->points.swap(points_);
  // has_nodes_ is set only after NodesOf found references, so the extra record is not touched for
  // other elements.
  if (has_nodes_) swap(object_->extra->nodes, other_nodes_);
  Refreshed(*object_);
}

bool CSetElementPointsAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_element_t *e = ElementAt(*object_, element_);
  if (!e) return false;
  const type_set_t *set = TheMap.type_set;
  // Snapping comes first, so that the references below are matched against the final positions. It
  // changes the action's own copy of the points.
  if (set && set->snap_points) set->snap_points(TheMap, e->level, points_);
  has_nodes_ = 0;
  if (counted_array<node_ref_t> *nodes = NodesOf(*object_, element_)) {
    other_nodes_ = *nodes;
    // Works on a copy of the references while the element still has its old points, since both
    // point lists are needed to carry a reference over. Exchange then installs points and
    // references together.
    RefindNodeRefs(other_nodes_, e->points, points_, e->level);
    has_nodes_ = 1;
  }
  Exchange();
  MarkModified(*object_);
  return true;
}

void CSetElementPointsAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!ElementAt(*object_, element_)) return;
  Exchange();
  RestoreModified(*object_, was_modified_);
}

// Does not go through Do: after an Undo the action already holds the snapped points and matched
// references, and swapping them in is enough.
void CSetElementPointsAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!ElementAt(*object_, element_)) return;
  Exchange();
  MarkModified(*object_);
}

CReversePointsAction::CReversePointsAction(map_object_t *object, int32_t element)
    : object_(object), element_(element), was_modified_(ModifiedFlag(*object)) {}

void CReversePointsAction::GetName(pstring &text) const { AppendObjectName(text, u"reverse points [", *object_); }

// Its own inverse, so Undo calls it again and no points have to be saved.
void CReversePointsAction::Reverse() {
  object_element_t *e = ElementAt(*object_, element_);
  if (!e) return;
  std::reverse(e->points.begin(), e->points.end());
  // Of five points, the one at index 1 ends up at 3, so references must be flipped by the same
  // count to stay on their points.
  if (counted_array<node_ref_t> *nodes = NodesOf(*object_, element_)) FlipNodeRefs(*nodes, e->points.size());
  // A line's length is measured from its first point and its label runs its way.
  RefreshObjectGeometry(*object_, TheMap, false);
}

// The order of a line's points is saved (and gives its direction), so reversing marks it.
bool CReversePointsAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!ElementAt(*object_, element_)) return false;
  Reverse();
  MarkModified(*object_);
  return true;
}

void CReversePointsAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  Reverse();
  RestoreModified(*object_, was_modified_);
}

bool MovePoint(map_object_t *object, int32_t element, int32_t point, point_t position) {
  const bool done = PerformAction(new CMovePointAction(object, element, point, position));
  RedrawMap();
  return done;
}

bool AddPoint(map_object_t *object, int32_t element, int32_t after, point_t position) {
  const bool done = PerformAction(new CAddPointAction(object, element, after, position));
  RedrawMap();
  return done;
}

bool DeletePoint(map_object_t *object, int32_t element, int32_t point) {
  const bool done = PerformAction(new CDeletePointAction(object, element, point));
  RedrawMap();
  return done;
}

bool MoveObject(map_object_t *object, int32_t element, float dx, float dy) {
  const bool done = PerformAction(new CMoveObjectAction(object, element, dx, dy));
  // Moving one element shifts it against the rest of its polygon, so the holes are worked out
  // again. A move of the whole object keeps its elements in place relative to each other and skips
  // this.
  if (done && element >= 0 && IsPolygonObject(*object)) RefreshHoles(object);
  return done;
}

bool SetElementPoints(map_object_t *object, int32_t element, const point_vector &points) {
  // The action takes its own copy, so snapping does not alter the caller's points.
  return PerformAction(new CSetElementPointsAction(object, element, points));
}

bool ReversePoints(map_object_t *object, int32_t element) {
  return PerformAction(new CReversePointsAction(object, element));
}
