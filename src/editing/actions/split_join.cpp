/*
 * Splits a polyline, joins objects, copies a part within its object and extracts a part into a new
 * object, each as an undoable action. The first Do builds the new object or part and remembers it
 * by pointer or index; a later Do is sent to Redo, so nothing is built twice. Undo and Redo then
 * flip deleted flags and swap stored points or node references. The creators at the end pass the
 * actions to PerformAction, and after a polygon join or copy they run RefreshHoles as an action of
 * its own.
 */
#include "editing/actions/split_join.h"

#include <algorithm>
#include <utility>

#include "editing/actions/action_support.h"
#include "editing/actions/refresh_holes.h"
#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "view/selection.h"

namespace {

void SetDeleted(map_object_t &object, bool deleted) {
  if (deleted)
    object.flags |= kObjDeleted;
  else
    object.flags &= static_cast<uint8_t>(~kObjDeleted);
}

// A new object standing for a part of `source`: its attributes, its type (code 0 for a track,
// whose pieces are plain lines drawn with the generic record), its own RoadID.
map_object_t &NewPieceOf(const map_object_t &source) {
  map_object_t &piece = *AppendEditedObject(source.kind);
  CopyObjectAttributes(piece, source);
  // Falls back to a lookup when the source carries no type record of its own, so the piece stores
  // the record directly.
  piece.type = source.type ? source.type : GetTypeDesc(source);
  piece.type_code = GetObjectTypeCode(source);
  // Comes after the attribute copy, so nothing copied from the source can land on top of the new
  // id.
  GiveOwnRoadId(piece);
  return piece;
}

void ClearNodes(map_object_t &object) {
  if (object.extra) object.extra->nodes.clear();
}

// Lines and polygons are made of elements, points of point items.
bool HasElements(const map_object_t &object) { return object.kind != kKindPoint; }

}  // namespace

CSplitPolylineAction::CSplitPolylineAction(map_object_t *object, int32_t element, int32_t point)
    : object_(object), element_(element), point_(point), was_modified_(ModifiedFlag(*object)) {}

void CSplitPolylineAction::GetName(pstring &text) const { AppendObjectName(text, u"split polyline [", *object_); }

// Swaps, so it is its own inverse: one call installs the shortened line and leaves the full one in
// points_, the next call reverses that. References are swapped just when the cut element was the
// first. The callers hold MapLock.
void CSplitPolylineAction::Exchange() {
  object_->elements[static_cast<size_t>(element_)].points.swap(points_);
  if (has_nodes_) swap(object_->extra->nodes, other_nodes_);
  RefreshObjectGeometry(*object_, TheMap, true);
}

bool CSplitPolylineAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (piece_) {
    // Redo enters MapLock again while it is held here, so the lock must let its owner re-enter.
    Redo();
    return true;
  }
  // Both range checks come before the piece is created, so a refused split leaves no new object
  // behind and piece_ stays null for Undo and Redo.
  if (element_ < 0 || static_cast<size_t>(element_) >= object_->elements.size()) return false;
  object_element_t &e = object_->elements[static_cast<size_t>(element_)];
  if (point_ < 0 || static_cast<size_t>(point_) >= e.points.size()) return false;
  const auto cut = static_cast<size_t>(point_);

  map_object_t &piece = NewPieceOf(*object_);
  object_element_t part;
  // The cut point goes to both halves so that they still meet: with points 0 to 4 and a cut at 2,
  // the piece gets 2, 3, 4 and the object keeps 0, 1, 2.
  part.points.assign(e.points.begin() + static_cast<ptrdiff_t>(cut), e.points.end());
  part.level = e.level;
  part.source_offset = -1;
  AddObjectElement(piece.elements, part);
  if (object_->flags & kObjDirIndicator) piece.flags |= kObjDirIndicator;
  // References index the first element: when it is the one cut, the piece takes those from the
  // cut on; otherwise none of them is on the piece.
  if (counted_array<node_ref_t> *nodes = FirstElementNodes(*object_); nodes && element_ == 0) {
    CutNodeRefs(piece.extra->nodes, static_cast<uint32_t>(cut), true);
    // The object's remaining references are worked out on a copy. Its own list stays whole until
    // Exchange swaps the two, which leaves the full list in other_nodes_ for undo.
    other_nodes_ = *nodes;
    CutNodeRefs(other_nodes_, static_cast<uint32_t>(cut), false);
    has_nodes_ = 1;
  } else {
    // The attributes were copied from the source, and any references among them would now point
    // into the wrong line.
    ClearNodes(piece);
  }
  RefreshObjectGeometry(piece, TheMap, true);
  piece_ = &piece;

  // The + 1 keeps the cut point in the object's half. points_ must hold the shortened line before
  // Exchange is called.
  points_.assign(e.points.begin(), e.points.begin() + static_cast<ptrdiff_t>(cut) + 1);
  Exchange();
  MarkModified(*object_);
  return true;
}

void CSplitPolylineAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!piece_) return;
  Exchange();
  RestoreModified(*object_, was_modified_);
  // The piece is hidden, not destroyed, so that Redo can show the same object and pointers to it
  // remain usable.
  SetDeleted(*piece_, true);
}

void CSplitPolylineAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!piece_) return;
  Exchange();
  MarkModified(*object_);
  SetDeleted(*piece_, false);
}

void CJoinObjectsAction::GetName(pstring &text) const { text += u"join objects"; }

bool CJoinObjectsAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Do may come again after a join; building anew would add a second joined object, so the
  // existing one is shown instead.
  if (joined_) {
    Redo();
    return true;
  }
  if (sources_.empty()) return false;
  const map_object_t &first = *sources_.front();
  map_object_t &joined = *AppendEditedObject(first.kind);
  joined.type = GetTypeDesc(first);
  joined.type_code = first.type_code;
  // The direction flag starts set and the loop clears it at the first source lacking it, so it
  // survives just when all sources have it.
  joined.flags = kObjModified | kObjDirIndicator;
  const map_object_t *extra_from = nullptr;
  for (const map_object_t *source : sources_) {
    if (joined.label.empty() && !source->label.empty()) joined.label = source->label;
    // A comment is compared with the whole text gathered so far. "A", "A", "B" gives "A" and "B"
    // on two lines, while "A", "B", "A" repeats the last "A", because by then the text is no
    // longer equal to it.
    if (!source->comment.empty() && !(source->comment == joined.comment)) {
      if (!joined.comment.empty()) joined.comment += u"\r\n";
      joined.comment += source->comment;
    }
    joined.end_level = std::max(joined.end_level, source->end_level);
    // The first source that has extra data supplies it; the extra data of later sources is not
    // merged.
    if (!extra_from && source->extra) extra_from = source;
    if (!(source->flags & kObjDirIndicator)) joined.flags &= static_cast<uint8_t>(~kObjDirIndicator);
  }
  if (extra_from) {
    AssignObjectExtra(&joined.extra, &extra_from->extra);
    // The references stay true only where that object's first element is the joined one's.
    if (extra_from != &first || first.elements.empty() || first.elements[0].deleted) ClearNodes(joined);
  }
  for (map_object_t *source : sources_) {
    for (const object_element_t &e : source->elements)
      if (!e.deleted) AddObjectElement(joined.elements, e);
    // Sources keep their elements and are hidden by the flag alone, which is all that undo has to
    // reverse.
    source->flags |= kObjDeleted;
  }
  RefreshObjectGeometry(joined, TheMap, true);
  joined_ = &joined;
  // Written on the building path alone. JoinSelectedObjects passes the address of a local
  // variable, which is gone by the time a later Redo runs, so Redo must not write through it.
  if (made_) *made_ = &joined;
  return true;
}

// Shows either the joined object or the sources, never both. Undo clears the deleted flag of all
// sources, so they must have been undeleted when joined. No points change, hence no geometry
// refresh.
void CJoinObjectsAction::Show(bool joined) {
  SetDeleted(*joined_, !joined);
  for (map_object_t *source : sources_) SetDeleted(*source, joined);
}

void CJoinObjectsAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (joined_) Show(false);
}

void CJoinObjectsAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (joined_) Show(true);
}

CCopyElementAction::CCopyElementAction(int level, map_object_t *object, int32_t index)
    : level_(level), object_(object), was_modified_(ModifiedFlag(*object)), index_(index) {}

void CCopyElementAction::GetName(pstring &text) const { AppendObjectName(text, u"copy element of [", *object_); }

// Finds the copy by index and not by a kept pointer, since the array's storage may change as parts
// are added. The index holds as long as later reorderings, such as a hole refresh, are undone
// first. Gives null before a copy exists or when the index is out of range.
uint8_t *CCopyElementAction::CopyDeletedByte() const {
  if (copy_ < 0) return nullptr;
  const auto i = static_cast<size_t>(copy_);
  if (!object_->points.empty()) return i < object_->points.size() ? &object_->points[i].deleted : nullptr;
  return i < object_->elements.size() ? &object_->elements[i].deleted : nullptr;
}

bool CCopyElementAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (copy_ >= 0) {
    Redo();
    return true;
  }
  if (index_ < 0) return false;
  const auto from = static_cast<size_t>(index_);
  const type_set_t *set = TheMap.type_set;
  const auto level = static_cast<uint8_t>(level_);
  if (HasElements(*object_)) {
    if (from >= object_->elements.size()) return false;
    object_element_t copy;
    copy.points = object_->elements[from].points;
    copy.level = level;
    copy.source_offset = -1;
    // The type set may adjust the points to the target level. It works on the copy, so the source
    // element keeps its own points.
    if (set && set->snap_points) set->snap_points(TheMap, level_, copy.points);
    // Taken before the append, when the size equals the index the new element will get: with 3
    // elements the copy is number 3.
    copy_ = static_cast<int32_t>(object_->elements.size());
    AddObjectElement(object_->elements, copy);
  } else {
    if (from >= object_->points.size()) return false;
    object_point_t copy;
    // Coordinates pass through a point_t because the hook adjusts a point in place; they are read
    // back below whether or not a hook ran.
    point_t at{object_->points[from].x, object_->points[from].y};
    if (set && set->snap_point) set->snap_point(TheMap, level_, at);
    copy.x = at.x;
    copy.y = at.y;
    copy.level = level;
    copy.source_offset = -1;
    copy_ = static_cast<int32_t>(object_->points.size());
    AddObjectPointItem(object_->points, copy);
  }
  RefreshObjectGeometry(*object_, TheMap, true);
  MarkModified(*object_);
  return true;
}

void CCopyElementAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  uint8_t *deleted = CopyDeletedByte();
  // Null means that no copy was made, so the geometry and the modified flag are left alone.
  if (!deleted) return;
  *deleted = 1;
  RefreshObjectGeometry(*object_, TheMap, true);
  RestoreModified(*object_, was_modified_);
}

void CCopyElementAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  uint8_t *deleted = CopyDeletedByte();
  if (!deleted) return;
  *deleted = 0;
  RefreshObjectGeometry(*object_, TheMap, true);
  MarkModified(*object_);
}

CExtractElementAction::CExtractElementAction(map_object_t *object, int32_t index)
    : object_(object), index_(index), was_modified_(ModifiedFlag(*object)) {}

void CExtractElementAction::GetName(pstring &text) const {
  AppendObjectName(text, u"extract element [", *object_);
}

bool CExtractElementAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (piece_) {
    Redo();
    return true;
  }
  const bool elements = HasElements(*object_);
  const size_t count = elements ? object_->elements.size() : object_->points.size();
  if (index_ < 0 || static_cast<size_t>(index_) >= count) return false;
  const auto at = static_cast<size_t>(index_);
  // Counts the parts not deleted, since the array size includes hidden ones. With three parts of
  // which one is deleted, shown is 2 and one more may still leave.
  size_t shown = 0;
  for (size_t i = 0; i < count; ++i)
    shown += (elements ? object_->elements[i].deleted : object_->points[i].deleted) ? 0 : 1;
  const bool deleted = elements ? object_->elements[at].deleted : object_->points[at].deleted;
  // An object's last part stays where it is; the entry then changes nothing on undo or redo.
  if (shown <= 1 || deleted) return true;

  // Created after the checks above, so a refused extraction adds no object and piece_ stays null.
  map_object_t &piece = NewPieceOf(*object_);
  if (elements) {
    const object_element_t &from = object_->elements[at];
    object_element_t part;
    part.points = from.points;
    part.level = from.level;
    part.source_offset = -1;
    AddObjectElement(piece.elements, part);
    // The references follow the first element: into the piece with it, else they stay.
    if (at != 0) ClearNodes(piece);
  } else {
    const object_point_t &from = object_->points[at];
    object_point_t item;
    item.x = from.x;
    item.y = from.y;
    item.level = from.level;
    item.source_offset = -1;
    AddObjectPointItem(piece.points, item);
  }
  RefreshObjectGeometry(piece, TheMap, true);
  piece_ = &piece;
  Apply(true);
  return true;
}

// Serves Do, Undo and Redo: the part is hidden in the object exactly when the piece is shown.
// Needs piece_ set and MapLock held by the caller.
void CExtractElementAction::Apply(bool extracted) {
  const auto at = static_cast<size_t>(index_);
  if (HasElements(*object_))
    object_->elements[at].deleted = extracted ? 1 : 0;
  else
    object_->points[at].deleted = extracted ? 1 : 0;
  // moved_nodes_ is filled nowhere else here, so the first swap strips the object of its
  // references and the next gives them back. They index element 0, so other parts leave them
  // alone.
  if (index_ == 0 && HasElements(*object_) && object_->extra) swap(object_->extra->nodes, moved_nodes_);
  RefreshObjectGeometry(*object_, TheMap, true);
  if (extracted)
    MarkModified(*object_);
  else
    RestoreModified(*object_, was_modified_);
  SetDeleted(*piece_, !extracted);
}

void CExtractElementAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (piece_) Apply(false);
}

void CExtractElementAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (piece_) Apply(true);
}

bool SplitPolyline(map_object_t *object, int32_t element, int32_t point) {
  return PerformAction(new CSplitPolylineAction(object, element, point));
}

namespace {

// Accepts whole lines and polygons: element -1 means that no single part is picked, and images,
// hidden objects and Wtr objects are refused.
bool IsJoinable(const selection_item_t &item) {
  if (!item.object || item.image || item.element != -1) return false;
  const map_object_t &o = *item.object;
  return !IsObjectHidden(o) && !IsWtrObject(o) && (o.kind == kKindPolyline || o.kind == kKindPolygon);
}

}  // namespace

bool CanJoinSelection() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  int kind = -1;
  size_t count = 0;
  for (const selection_item_t &item : Selection) {
    if (!IsJoinable(item)) continue;
    // The first joinable entry sets the kind. A mix of lines and polygons gives false here,
    // whereas JoinSelectedObjects keeps the objects of the first kind and skips the rest.
    if (kind < 0) kind = item.object->kind;
    if (item.object->kind != kind) return false;
    ++count;
  }
  return count >= 2;
}

bool JoinSelectedObjects() {
  std::vector<map_object_t *> sources;
  {
    // The lock covers just the reading of Selection; the inner block ends before PerformAction is
    // called.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (const selection_item_t &item : Selection) {
      if (!IsJoinable(item)) continue;
      if (!sources.empty() && item.object->kind != sources.front()->kind) continue;
      // An object picked twice is joined once.
      if (std::find(sources.begin(), sources.end(), item.object) == sources.end()) sources.push_back(item.object);
    }
  }
  if (sources.size() < 2) return false;
  // Read before std::move below hands the vector over, after which sources.front() may no longer
  // be used.
  const bool polygons = sources.front()->kind == kKindPolygon;
  map_object_t *joined = nullptr;
  if (!PerformAction(new CJoinObjectsAction(std::move(sources), &joined))) return false;
  // The joined elements come from separate objects, so their nesting must be worked out anew.
  // Being an action of its own, it is undone before the join.
  if (polygons && joined) RefreshHoles(joined);
  return true;
}

bool CopyElement(int level, map_object_t *object, int32_t index) {
  const bool done = PerformAction(new CCopyElementAction(level, object, index));
  // May reorder the elements, so indices the caller holds for a polygon can name other elements
  // afterwards. The return value speaks for the copy alone.
  if (IsPolygonObject(*object)) RefreshHoles(object);
  return done;
}

void CopyElements(int level, map_object_t *object, const std::vector<int32_t> &indices) {
  // Refreshing holes reorders the elements, so it waits until every named part is copied.
  for (int32_t index : indices) PerformAction(new CCopyElementAction(level, object, index));
  if (IsPolygonObject(*object)) RefreshHoles(object);
}

// Starts no hole refresh, so the remaining elements keep their indices.
bool ExtractElement(map_object_t *object, int32_t index) {
  return PerformAction(new CExtractElementAction(object, index));
}
