#pragma once
// The GPS cursor: where the map window's paint draws the current position. Between fixes it
// moves on by dead reckoning from speed and course, so that with the 300 ms repaint it glides;
// with the road lock it is pulled onto the nearest shown polyline. User-interface thread, inside
// the paint; the road search and the snap hold MapLock, since the map they walk is the one the
// user edits and a load may exchange.
#include <cstdint>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"
#include "gps/gps_fix.h"

struct map_object_t;

// LockOnRoad, read at start-up; the Navi options page changes it. A change counts from the next
// new position.
extern uint8_t RoadLockFlag;

// A road the cursor sits on: an object of the map's polyline list and the foot on it.
struct road_snap_t {
  map_object_t *road = nullptr;
  point_t position = {0.0f, 0.0f};
};

// The nearest shown polyline within 12 pixels (a box about the point) and 25 m, every polyline
// but waypoints, tracks and routes counting as a road. Takes MapLock.
road_snap_t FindNearestRoad(const point_t &point);
// The foot of the perpendicular from `point` onto the nearest segment, within 100 m, of the
// object's elements that make it a road near the point: not deleted, shown at the current
// level, their box within 12 pixels of it. The caller holds MapLock.
bool SnapToRoadElement(const map_object_t &object, const point_t &point, point_t &foot);

// Forgets the road, so that the cursor looks for one anew (the map is closed or exchanged).
// Takes MapLock.
void ClearRoadSnap();
// The road the cursor is locked onto as the strip's top line shows it: its label without the
// type code, in the map's code page; false without one. Takes MapLock.
bool SnappedRoadName(pstring &name);

struct gps_cursor_t {
  // Window pixels, turned with the map.
  screen_point_t at;
  // Moving (a speed of 1 km/h or more): the arrow along the course, else the dot.
  bool arrow;
  screen_point_t arrow_corners[4];
  int32_t dot_radius;
  int32_t ring_radius;
};
// Moves the cursor on from `fix` at tick `now` (milliseconds) and says how to draw it; false
// when the fix has no position. Takes MapLock.
bool UpdateGpsCursor(const gps_fix_t &fix, uint32_t now, gps_cursor_t &cursor);
// The cursor state as at program start, the tick being `now` (tests; the snap is cleared too).
void ResetGpsCursor(uint32_t now);
