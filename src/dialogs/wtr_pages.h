#pragma once
// What the track (594), track points (587) and route (591) pages of the object property sheet
// show, apart from their windows: the figures of a track, and the rows of the two point lists
// with the columns that received any text. The geometry is the object's first element; a track's
// records are matched to its points by index. Flat measures take 111111.111 m per degree.
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

struct map_object_t;

// Rows of cell texts, and which columns any row filled.
struct text_table_t {
  std::vector<std::vector<pstring>> rows;
  std::vector<bool> used;
};

struct track_page_t {
  pstring label, comment, link;
  pstring points, elapsed, length, speed, area;
};
void LoadTrackPage(const map_object_t &object, track_page_t &page);

enum : int {
  kTrackPointNumber,
  kTrackPointTime,
  kTrackPointDepth,
  kTrackPointTemperature,
  kTrackPointAltitude,
  kTrackPointLeg,
  kTrackPointLegTime,
  kTrackPointSpeed,
  kTrackPointCourse,
  kTrackPointPosition,
  kTrackPointColumns,
};
extern const char16_t *const kTrackPointTitles[kTrackPointColumns];
// One row per point of the first element; "#" always counts as used.
void BuildTrackPointRows(const map_object_t &object, text_table_t &table);

struct route_page_t {
  pstring label, comment, time, link;
};
void LoadRoutePage(const map_object_t &object, route_page_t &page);

enum : int {
  kRoutePointNumber,
  kRoutePointWaypoint,
  kRoutePointDistance,
  kRoutePointLeg,
  kRoutePointCourse,
  kRoutePointPosition,
  kRoutePointAltitude,
  kRoutePointEmpty,
  kRoutePointColumns,
};
extern const char16_t *const kRoutePointTitles[kRoutePointColumns];
// One row per point of the first element; every column but "Altitude" counts as used.
void BuildRoutePointRows(const map_object_t &object, text_table_t &table);
// The waypoint object of route point `row`; null when there is none.
map_object_t *RoutePointWaypoint(const map_object_t &route, int32_t row);
