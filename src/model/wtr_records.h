#pragma once
// Waypoint, track and route (W/T/R) records: what the GPS formats carry beyond an object's label,
// comment and coordinates. The object's extra record owns one and deletes it through the virtual
// destructor; copying an extra record clones it.
#include <cstdint>

#include "foundation/counted_array.h"
#include "foundation/pstring.h"

struct map_object_t;

enum wtr_kind : int32_t { kWtrWaypoint = 0, kWtrRoute = 1, kWtrTrack = 2 };

struct wtr_base_t {
  virtual ~wtr_base_t() = default;
  // A deep copy of the same class.
  virtual wtr_base_t *Clone() const = 0;

  int32_t kind = kWtrWaypoint;
  // Web address or file the item carries; empty when none.
  pstring link;

 protected:
  wtr_base_t() = default;
  explicit wtr_base_t(int32_t record_kind) : kind(record_kind) {}
  wtr_base_t(const wtr_base_t &) = default;
  wtr_base_t &operator=(const wtr_base_t &) = default;
};

// Validity bits of waypoint_info_t::flags; bits 0-1 hold the display mode.
enum : uint16_t {
  kWptDisplayMask = 0x0003,
  kWptTime = 0x0004,
  kWptAltitude = 0x0008,
  kWptProximity = 0x0010,
  kWptDepth = 0x0020,
  kWptTemperature = 0x0040,
  kWptSymbol = 0x0080,
  kWptForeground = 0x0100,
  kWptBackground = 0x0200,
};

struct waypoint_info_t : wtr_base_t {
  waypoint_info_t() : wtr_base_t(kWtrWaypoint) {}
  waypoint_info_t(const waypoint_info_t &) = default;
  waypoint_info_t *Clone() const override;

  // Text the GDB waypoint record carries just before the link.
  pstring extra_text;
  // OLE automation date, UTC.
  double time = 0.0;
  // Metres, metres, metres, degrees Celsius.
  float altitude = 0.0f;
  float proximity = 0.0f;
  float depth = 0.0f;
  float temperature = 0.0f;
  // OziExplorer colours, kept and copied only.
  uint32_t foreground = 0;
  uint32_t background = 0;
  uint16_t flags = 0;
  // GDB/MPS symbol number.
  uint16_t symbol = 0;
};

// Validity bits of track_point_t::flags; kTptTimeFraction: the time carries fractions of a second.
enum : uint16_t {
  kTptTime = 0x01,
  kTptTimeFraction = 0x02,
  kTptAltitude = 0x04,
  kTptSpeed = 0x08,
  kTptDepth = 0x10,
  kTptTemperature = 0x20,
};

// Extra data of one track point; its coordinates are those of the track object's element.
struct track_point_t {
  double time;  // OLE automation date, UTC
  float altitude;
  float depth;
  float temperature;
  // New records start with no valid field.
  uint16_t flags = 0;
  float speed = 0.0f;  // km/h
};

enum : uint16_t { kTrackHidden = 0x0001, kTrackColor = 0x0002, kTrackWidth = 0x0004 };

struct track_info_t : wtr_base_t {
  track_info_t() : wtr_base_t(kWtrTrack) {}
  track_info_t(const track_info_t &) = default;
  track_info_t *Clone() const override;

  // COLORREF, valid with kTrackColor.
  uint32_t color = 0;
  // One per point of the track's element, in the same order.
  counted_array<track_point_t> points;
  uint16_t flags = 0;
  // Pixels, valid with kTrackWidth.
  uint16_t width = 0;
};

enum : uint16_t { kRouteTime = 0x0001, kRouteGdbFlag = 0x0002, kRouteColor = 0x0004 };

struct route_info_t : wtr_base_t {
  route_info_t() : wtr_base_t(kWtrRoute) {}
  route_info_t(const route_info_t &) = default;
  route_info_t *Clone() const override;

  // COLORREF, valid with kRouteColor.
  uint32_t color = 0;
  // OLE automation date, UTC, valid with kRouteTime.
  double time = 0.0;
  // The waypoint objects the route's points stand for, not owned; null where none was found.
  counted_array<map_object_t *> waypoints;
  uint16_t flags = 0;
};
