/*
 * Changes an object's type code in place, or converts between polyline and polygon by building a
 * second object. ChangeObjectType picks the action by comparing the wanted kind with the present
 * one. After a conversion both objects stay in the map, and undo and redo only swap which one
 * carries the deleted flag.
 */
#include "editing/actions/change_type.h"

#include "editing/actions/action_support.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"

CChangeTypeAction::CChangeTypeAction(map_object_t *object, uint16_t code)
    : object_(object), new_code_(code), old_code_(object->type_code), old_type_(object->type),
      was_modified_(ModifiedFlag(*object)) {
  // The name is built once, so the history text stays the same whatever happens to the object
  // later.
  AppendObjectName(name_, u"change type [", *object);
}

bool CChangeTypeAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // The descriptor is looked up again on each Do, so a redo uses the type set then in TheMap. Undo
  // uses the saved pointer instead.
  object_->type = FindTypeDesc(TheMap.type_set, new_code_, object_->kind);
  object_->type_code = new_code_;
  // Also places the label for the new type.
  RefreshObjectGeometry(*object_, TheMap, false);
  MarkModified(*object_);
  return true;
}

void CChangeTypeAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_->type = old_type_;
  object_->type_code = old_code_;
  RefreshObjectGeometry(*object_, TheMap, false);
  RestoreModified(*object_, was_modified_);
}

CConvertPoly::CConvertPoly(map_object_t *object, uint16_t code, int kind) : old_(object), code_(code), kind_(kind) {
  AppendObjectName(name_, kind == kKindPolygon ? u"convert to polygon [" : u"convert to polyline [", *object);
}

bool CConvertPoly::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // A repeated Do shows the object made earlier instead of adding a second one. Redo enters
  // MapLock while it is already held here, so the lock must allow re-entry by the same thread.
  if (new_) {
    Redo();
    return true;
  }
  if (kind_ != kKindPolyline && kind_ != kKindPolygon) return false;
  map_object_t &made = *AppendEditedObject(static_cast<unsigned>(kind_));
  made.flags = kObjModified;
  made.label = old_->label;
  made.comment = old_->comment;
  made.type = FindTypeDesc(TheMap.type_set, code_, static_cast<unsigned>(kind_));
  made.type_code = code_;
  made.end_level = old_->end_level;
  if (old_->extra) {
    AssignObjectExtra(&made.extra, &old_->extra);
    // A polygon is no road: its RoadID and node references would stand for nothing.
    if (kind_ == kKindPolygon) {
      made.extra->road_id = -1;
      made.extra->nodes.clear();
    }
  }
  for (const object_element_t &from : old_->elements) {
    // A deleted part is not part of the shape.
    if (from.deleted) continue;
    object_element_t e;
    e.points = from.points;
    e.level = from.level;
    e.hole = from.hole;
    e.source_offset = -1;
    // A polygon's closing edge is implied, a polyline's must be stored. Ring A B C becomes line A
    // B C A, and line A B C A becomes ring A B C; an open line A B C keeps its points. The source
    // must be of the other kind, or a line would gain a closing edge.
    if (!e.points.empty()) {
      const point_t first = e.points.front(), last = e.points.back();
      if (kind_ == kKindPolyline)
        e.points.push_back(first);
      else if (first.x == last.x && first.y == last.y)
        e.points.pop_back();
    }
    AddObjectElement(made.elements, e);
  }
  RefreshObjectGeometry(made, TheMap, true);
  if (kind_ == kKindPolygon) SortPolygonElements(made);
  new_ = &made;
  Show(true);
  return true;
}

// Exactly one of the pair is left undeleted. Both pointers are used unchecked, so new_ must be set
// first, and the caller holds MapLock.
void CConvertPoly::Show(bool converted) {
  if (converted) {
    new_->flags &= static_cast<uint8_t>(~kObjDeleted);
    old_->flags |= kObjDeleted;
  } else {
    new_->flags |= kObjDeleted;
    old_->flags &= static_cast<uint8_t>(~kObjDeleted);
  }
}

void CConvertPoly::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (new_) Show(false);
}

void CConvertPoly::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (new_) Show(true);
}

bool ChangeObjectType(map_object_t *object, uint16_t code, int kind) {
  if (kind == object->kind) return PerformAction(new CChangeTypeAction(object, code));
  // Only lines and polygons turn into each other: a point has no element to carry.
  if ((kind == kKindPolyline || kind == kKindPolygon) && object->kind != kKindPoint)
    return PerformAction(new CConvertPoly(object, code, kind));
  return false;
}

bool SetObjectType(map_object_t *object, uint16_t code) { return PerformAction(new CChangeTypeAction(object, code)); }
