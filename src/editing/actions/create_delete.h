#pragma once
// Objects appearing and disappearing: a drawn point, line, polygon, waypoint or route made, a
// whole object or one part of it deleted, a waypoint or track made into a map object. Nothing is
// freed: deleting sets deleted flags, so every action can keep pointing at its objects.
#include <cstdint>
#include <set>
#include <vector>

#include "editing/editing_services.h"
#include "foundation/geometry_types.h"

struct map_object_t;
struct object_list_t;

// What the create mode makes next: 0 a map object of the drawn kind, 1 a waypoint (at start),
// 2 a route. Read by CCreateObjectAction when it first runs.
extern int32_t CreateWtrKind;

class CDeleteObjectAction : public CEditAction {
 public:
  CDeleteObjectAction(object_list_t *list, map_object_t *object) : list_(list), object_(object) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  object_list_t *list_;
  map_object_t *object_;
};

// One element of a polyline or polygon, or one point item of a point object; the object goes
// with its last part.
class CDeleteElementAction : public CEditAction {
 public:
  CDeleteElementAction(map_object_t *object, int32_t index);
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override { Do(); }

 private:
  uint8_t *DeletedByte() const;

  map_object_t *object_;
  int32_t index_;
  uint8_t was_modified_;
};

class CCreateObjectAction : public CEditAction {
 public:
  CCreateObjectAction(std::vector<point_t> points, unsigned kind, uint8_t level)
      : kind_(kind), level_(level), points_(std::move(points)) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  void SetHidden(bool hidden);

  unsigned kind_;
  uint8_t level_;
  // Moved into the object by the first Do.
  std::vector<point_t> points_;
  map_object_t *created_ = nullptr;
  // The waypoints made for a route; they come and go with it.
  std::vector<map_object_t *> waypoints_;
};

class CConvertWaypointOrTrackAction : public CEditAction {
 public:
  CConvertWaypointOrTrackAction(std::set<int> levels, map_object_t *source, unsigned kind)
      : levels_(std::move(levels)), source_(source), kind_(kind) {}
  void GetName(pstring &text) const override;
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override;
  void Undo() override;
  void Redo() override;

 private:
  std::set<int> levels_;
  map_object_t *source_;
  map_object_t *created_ = nullptr;
  unsigned kind_;
};

// Makes the object a waypoint "WP" of kind 0 with a new waypoint record stamped with the GPS
// fix's time (or the clock's); sets WtrDataPresent.
void MakeDefaultWaypoint(map_object_t &object);

bool DeleteObject(object_list_t *list, map_object_t *object);
// Then refreshes the holes of a polygon that is still shown. `list` is not used.
bool DeleteElement(object_list_t *list, map_object_t *object, int32_t index);
// Several parts of one object, named by their indices before any of them goes: deleted in the
// given order, then the holes of a shown polygon refreshed once.
void DeleteElements(map_object_t *object, const std::vector<int32_t> &indices);
// Takes the points (leaving `points` empty) and redraws the map.
bool CreateObject(std::vector<point_t> &points, unsigned kind, uint8_t level);
bool ConvertWaypointOrTrack(const std::set<int> &levels, map_object_t *source, unsigned kind);
