/*
 * Creates, deletes and converts map objects through actions that keep raw pointers to objects in
 * TheMap, so those objects must stay at their addresses while the history refers to them. The
 * first Do of a creating action builds the object; later runs, undo and redo only flip its deleted
 * flag. Deleting an element also updates the geometry, and the polygon functions refresh holes
 * after the action has run. CreateWtrKind decides whether drawn points become a plain object, a
 * waypoint or a route with one waypoint per point.
 */
#include "editing/actions/create_delete.h"

#include <chrono>
#include <utility>

#include "editing/actions/action_support.h"
#include "editing/actions/refresh_holes.h"
#include "formats/map_loading.h"
#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "gps/gps_services.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "view/selection.h"
#include "view/view_services.h"

int32_t CreateWtrKind = 1;

namespace {

// Days since 1899-12-30, UTC.
double UtcNowAsOleDate() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // 86400 seconds make a day and 25569 is the day number of 1970-01-01, so noon on that day gives
  // 25569.5.
  return std::chrono::duration<double>(now).count() / 86400.0 + 25569.0;
}

type_desc_t *GenericRecord() {
  // Null when there is no type set or it is empty, so an object given this record can end up
  // without a type.
  const type_set_t *set = TheMap.type_set;
  return set && set->count ? &set->records[0] : nullptr;
}

// An object with no parts at all also counts as fully deleted.
bool PartsAllDeleted(const map_object_t &object, bool elements) {
  if (elements) {
    for (const object_element_t &e : object.elements)
      if (!e.deleted) return false;
  } else {
    for (const object_point_t &p : object.points)
      if (!p.deleted) return false;
  }
  return true;
}

void AddPointItem(map_object_t &object, point_t at, uint8_t level) {
  object_point_t item;
  item.x = at.x;
  item.y = at.y;
  item.level = level;
  item.source_offset = -1;
  AddObjectPointItem(object.points, item);
}

void AddElement(map_object_t &object, std::vector<point_t> points, uint8_t level) {
  object_element_t element;
  element.points = std::move(points);
  element.level = level;
  element.source_offset = -1;
  AddObjectElement(object.elements, element);
}

}  // namespace

void MakeDefaultWaypoint(map_object_t &object) {
  object.flags |= kObjWaypoint;
  object.kind = kKindPoint;
  object.label = u"WP";
  object_extra_t &extra = GetObjectExtra(&object.extra);
  // The new record is allocated before the old one is deleted, so a failed allocation leaves the
  // object with its previous record.
  auto *record = new waypoint_info_t;
  delete extra.wtr;
  extra.wtr = record;
  gps_fix_t fix{};
  GetGpsFix(fix);
  // Altitude and depth are taken from a fix that also has a time. Otherwise the clock supplies the
  // time and nothing else is read from the fix.
  if (fix.flags & kFixTime) {
    record->time = fix.time;
    record->flags |= kWptTime;
    // Only what the fix holds is stored as present.
    if (fix.flags & kFixAltitude) {
      record->altitude = fix.altitude;
      record->flags |= kWptAltitude;
    }
    if (fix.flags & kFixDepth) {
      record->depth = fix.depth;
      record->flags |= kWptDepth;
    }
  } else {
    record->time = UtcNowAsOleDate();
    record->flags |= kWptTime;
  }
  // A waypoint made here: display mode 2 and a symbol, the first one.
  record->flags = static_cast<uint16_t>((record->flags & ~0x0001u) | 0x0002u | kWptSymbol);
  record->symbol = 0;
  WtrDataPresent = 1;
}

void CDeleteObjectAction::GetName(pstring &text) const { AppendObjectName(text, u"delete [", *object_); }

bool CDeleteObjectAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_->flags |= kObjDeleted;
  return true;
}

void CDeleteObjectAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  object_->flags &= static_cast<uint8_t>(~kObjDeleted);
}

CDeleteElementAction::CDeleteElementAction(map_object_t *object, int32_t index)
    : object_(object), index_(index), was_modified_(ModifiedFlag(*object)) {}

void CDeleteElementAction::GetName(pstring &text) const {
  AppendObjectName(text, u"delete element of [", *object_);
}

// The index means an element for lines and polygons and a point item for other kinds. Do and Undo
// look the byte up afresh, so the index must still name the same part when Undo runs. Null stands
// for an index out of range, on which Do fails and Undo does nothing.
uint8_t *CDeleteElementAction::DeletedByte() const {
  if (index_ < 0) return nullptr;
  const auto i = static_cast<size_t>(index_);
  if (object_->kind == kKindPolyline || object_->kind == kKindPolygon)
    return i < object_->elements.size() ? &object_->elements[i].deleted : nullptr;
  return i < object_->points.size() ? &object_->points[i].deleted : nullptr;
}

bool CDeleteElementAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  uint8_t *deleted = DeletedByte();
  if (!deleted) return false;
  *deleted = 1;
  MarkModified(*object_);
  // Deleting the last remaining part hides the whole object: with three elements, two of them
  // already deleted, deleting the third sets kObjDeleted.
  if (PartsAllDeleted(*object_, object_->kind != kKindPoint)) object_->flags |= kObjDeleted;
  // The box, length or area and label follow the parts that are left.
  RefreshObjectGeometry(*object_, TheMap, true);
  return true;
}

void CDeleteElementAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  uint8_t *deleted = DeletedByte();
  if (!deleted) return;
  *deleted = 0;
  RestoreModified(*object_, was_modified_);
  // With a part back the object has something to show again. The flags are restored before the
  // geometry is recomputed from them.
  object_->flags &= static_cast<uint8_t>(~kObjDeleted);
  RefreshObjectGeometry(*object_, TheMap, true);
}

void CCreateObjectAction::GetName(pstring &text) const {
  static const char16_t *const kNames[3] = {u"create point", u"create polyline", u"create polygon"};
  text += kNames[kind_ < 3 ? kind_ : 0];
}

bool CCreateObjectAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (created_) {
    Redo();
    return true;
  }
  if (points_.empty() || kind_ > kKindPolygon) return false;
  // Read on the first run only, so changing the mode afterwards does not affect what a redo brings
  // back.
  const int32_t wtr = CreateWtrKind;
  // A waypoint is a point and a route a line, whatever kind the create mode had.
  const unsigned kind = wtr == 1 ? unsigned{kKindPoint} : wtr == 2 ? unsigned{kKindPolyline} : kind_;
  map_object_t &object = *AppendEditedObject(kind);
  object.flags = kObjModified;
  created_ = &object;
  if (wtr == 1) {
    MakeDefaultWaypoint(object);
  } else {
    object.type = GenericRecord();
    object.type_code = 0;
  }
  if (kind == kKindPoint) {
    // A point object takes the first drawn point; the others are dropped.
    AddPointItem(object, points_.front(), level_);
    points_.clear();
  } else if (wtr == 2) {
    auto *route = new route_info_t;
    // Until extra.wtr takes the route it is held by this raw pointer alone, so an exception while
    // the waypoints are made has to free it here.
    try {
      route->waypoints.resize(points_.size());
      waypoints_.reserve(points_.size());
      for (size_t i = 0; i < points_.size(); ++i) {
        map_object_t &waypoint = *AppendEditedObject(kKindPoint);
        waypoint.flags = kObjModified;
        AddPointItem(waypoint, points_[i], level_);
        MakeDefaultWaypoint(waypoint);
        RefreshObjectGeometry(waypoint, TheMap, true);
        waypoints_.push_back(&waypoint);
        route->waypoints[i] = &waypoint;
      }
    } catch (...) {
      delete route;
      throw;
    }
    route->flags |= kRouteGdbFlag;
    // The points are moved out only now because the loop above still reads them to place the
    // waypoints.
    AddElement(object, std::move(points_), level_);
    object.kind = kKindPolyline;
    object.flags |= kObjRoute;
    object.label = u"RT";
    object_extra_t &extra = GetObjectExtra(&object.extra);
    delete extra.wtr;
    extra.wtr = route;
    WtrDataPresent = 1;
  } else {
    AddElement(object, std::move(points_), level_);
  }
  // Assigning a fresh vector also releases the storage, which clear() in the point branch keeps.
  points_ = std::vector<point_t>();
  RefreshObjectGeometry(object, TheMap, true);
  // Plain map objects become selected, waypoints and routes do not. This happens on the first run;
  // a redo leaves Selection as it is.
  if (wtr == 0) Selection.push_back(selection_item_t{&TheMap.lists[kind], &object, -1, {0, 0}, nullptr});
  return true;
}

// A route and its waypoints change together: a route of four points flips five objects. Geometry
// is recomputed after the flag is set, in both directions. The caller holds MapLock.
void CCreateObjectAction::SetHidden(bool hidden) {
  auto apply = [hidden](map_object_t &o) {
    if (hidden)
      o.flags |= kObjDeleted;
    else
      o.flags &= static_cast<uint8_t>(~kObjDeleted);
    RefreshObjectGeometry(o, TheMap, true);
  };
  if (created_) apply(*created_);
  for (map_object_t *waypoint : waypoints_) apply(*waypoint);
}

void CCreateObjectAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  SetHidden(true);
}

void CCreateObjectAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  SetHidden(false);
}

void CConvertWaypointOrTrackAction::GetName(pstring &text) const {
  AppendObjectName(text, IsTrackObject(*source_) ? u"convert track [" : u"convert waypoint [", *source_);
}

// Makes one object holding a copy of every source part for each requested level, so a track of
// three elements with two levels gives six elements. With no levels the object has no parts. The
// source itself is left unchanged and visible.
bool CConvertWaypointOrTrackAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (created_) {
    Redo();
    return true;
  }
  if (kind_ > kKindPolygon) return false;
  map_object_t &object = *AppendEditedObject(kind_);
  created_ = &object;
  object.label = source_->label;
  object.comment = source_->comment;
  // Only a waypoint turned into a point keeps its type; other combinations get the generic record
  // and code 0.
  if (IsWaypointObject(*source_) && kind_ == kKindPoint) {
    object.type = GetTypeDesc(*source_);
    object.type_code = source_->type_code;
  } else {
    object.type = GenericRecord();
    object.type_code = 0;
  }
  const type_set_t *set = TheMap.type_set;
  for (int level : levels_) {
    for (const object_element_t &from : source_->elements) {
      // Snapping rewrites the points, so it works on a copy. Each level thus starts from the
      // source positions rather than from those already snapped for another level.
      std::vector<point_t> points(from.points.begin(), from.points.end());
      if (set && set->snap_points) set->snap_points(TheMap, level, points);
      AddElement(object, std::move(points), static_cast<uint8_t>(level));
    }
    for (const object_point_t &from : source_->points) {
      point_t at{from.x, from.y};
      if (set && set->snap_point) set->snap_point(TheMap, level, at);
      AddPointItem(object, at, static_cast<uint8_t>(level));
    }
  }
  RefreshObjectGeometry(object, TheMap, true);
  Selection.push_back(selection_item_t{&TheMap.lists[kind_], &object, -1, {0, 0}, nullptr});
  return true;
}

void CConvertWaypointOrTrackAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Only the new object is hidden, since the source was never touched.
  if (created_) created_->flags |= kObjDeleted;
}

void CConvertWaypointOrTrackAction::Redo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (created_) created_->flags &= static_cast<uint8_t>(~kObjDeleted);
}

bool DeleteObject(object_list_t *list, map_object_t *object) {
  return PerformAction(new CDeleteObjectAction(list, object));
}

bool DeleteElement(object_list_t *, map_object_t *object, int32_t index) {
  const bool done = PerformAction(new CDeleteElementAction(object, index));
  // A polygon that lost its last part is hidden by now and is skipped. The result returned is that
  // of the deletion alone.
  if (IsPolygonObject(*object) && !IsObjectHidden(*object)) RefreshHoles(object);
  return done;
}

void DeleteElements(map_object_t *object, const std::vector<int32_t> &indices) {
  // Refreshing holes reorders the elements, so it waits until every named part is gone.
  for (int32_t index : indices) PerformAction(new CDeleteElementAction(object, index));
  if (IsPolygonObject(*object) && !IsObjectHidden(*object)) RefreshHoles(object);
}

bool CreateObject(std::vector<point_t> &points, unsigned kind, uint8_t level) {
  const bool done = PerformAction(new CCreateObjectAction(std::move(points), kind, level));
  // The caller's vector ends up empty and the map is redrawn even when the action fails.
  points.clear();
  RedrawMap();
  return done;
}

// Unlike CreateObject, this does not redraw, so showing the result is left to the caller.
bool ConvertWaypointOrTrack(const std::set<int> &levels, map_object_t *source, unsigned kind) {
  return PerformAction(new CConvertWaypointOrTrackAction(levels, source, kind));
}
