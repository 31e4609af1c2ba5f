/*
 * Turns a track or route object into display strings: Load functions fill the single fields of a
 * page, Build functions fill a table with one row per point. Geometry comes from the first
 * element, and the GPS record attached to the object adds times, speeds and waypoints where it has
 * them. Tracks are measured on a flat degree grid with a cosine correction, routes with
 * GetDistance and GetBearing. A figure that cannot be worked out stays an empty string, and the
 * table's `used` flags tell the list which columns to keep.
 */
#include "dialogs/wtr_pages.h"

#include <cmath>

#include "dialogs/local_time_text.h"
#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "geodesy/distance.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"

namespace {

constexpr double kMetresPerDegree = 111111.111;
// This is 10^12 / 81, the square of 111111.11 recurring, so it differs from the square of
// kMetresPerDegree by about two parts in 10^9.
constexpr double kSquareMetresPerSquareDegree = 12345679012.34568;
constexpr double kSecondsPerDay = 86400.0;
// The value the pages have always used, slightly below 180 / pi.
constexpr double kDegreesPerRadian = 57.29577791868204;

// The kind test is what makes the cast valid, so a caller has to pair Record with its matching
// kind constant. The result points into the object and lives no longer than its record.
template <class Record>
const Record *RecordOf(const map_object_t &object, int32_t kind) {
  if (!object.extra || !object.extra->wtr || object.extra->wtr->kind != kind) return nullptr;
  return static_cast<const Record *>(object.extra->wtr);
}

// Points at the object's own vector, not a copy. A non-null result also proves that elements[0]
// exists, which LoadTrackPage relies on when it reads the bounding box.
const point_vector *FirstPoints(const map_object_t &object) {
  return object.elements.empty() ? nullptr : &object.elements[0].points;
}

pstring ValueAndUnit(const char16_t *value, const char16_t *unit, const char *format = "%s %s") {
  char16_t text[2 * kUnitTextSize + 2];
  FormatText(text, sizeof text / sizeof text[0], format, ToUtf8(value).c_str(), ToUtf8(unit).c_str());
  return pstring(text);
}

pstring Distance(double metres) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatDistance(value, unit, static_cast<float>(metres));
  return ValueAndUnit(value, unit);
}

pstring Speed(double kmh) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatSpeed(value, unit, static_cast<float>(kmh));
  return ValueAndUnit(value, unit);
}

pstring Elevation(float metres) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatElevationMetres(value, unit, metres);
  return ValueAndUnit(value, unit);
}

pstring Azimuth(double degrees) {
  char16_t text[kUnitTextSize];
  FormatAzimuth(text, static_cast<float>(degrees));
  return pstring(text);
}

pstring Position(const point_t &p) {
  char16_t text[kUnitTextSize * 2 + 2];
  FormatPosition(text, p);
  return pstring(text);
}

pstring Number(long long n) {
  // Room enough for any value: the longest has 20 characters with its sign, plus the terminator.
  char16_t text[24];
  FormatText(text, 24, "%lld", n);
  return pstring(text);
}

// Writes to the last row and marks the column as used, so a row must have been appended first.
// Cells written without it leave `used` alone, which suits columns flagged from the start.
struct table_writer_t {
  text_table_t &table;
  void Set(size_t column, pstring text) {
    table.rows.back()[column] = std::move(text);
    table.used[column] = true;
  }
};

}  // namespace

// Titles are matched to columns by position, so their order has to follow the kTrackPoint enum.
const char16_t *const kTrackPointTitles[kTrackPointColumns] = {
    u"#", u"Time", u"Depth", u"Temperature", u"Altitude", u"Leg", u"Leg Time", u"Speed", u"Course", u"Position",
};
const char16_t *const kRoutePointTitles[kRoutePointColumns] = {
    u"#", u"Waypoint", u"Distance", u"Leg", u"Course", u"Position", u"Altitude", u"",
};

void LoadTrackPage(const map_object_t &object, track_page_t &page) {
  // Clearing everything first means that the early return below leaves the figures blank instead
  // of showing those of an earlier object.
  page = track_page_t{};
  page.label = DecodeMapText(object.label, TheMap);
  page.comment = DecodeMapText(object.comment, TheMap);
  const track_info_t *record = RecordOf<track_info_t>(object, kWtrTrack);
  if (record) page.link = DecodeMapText(record->link, TheMap);
  const point_vector *points = FirstPoints(object);
  if (!points) return;
  const size_t n = points->size();
  page.points = Number(static_cast<long long>(n));
  double elapsed = 0.0;
  if (record && !record->points.empty()) {
    const track_point_t &first = record->points[0];
    const track_point_t &last = record->points[record->points.size() - 1];
    // Times are in days. Only the two end points matter here, and both need a time; otherwise
    // elapsed stays 0.
    if ((first.flags & kTptTime) && (last.flags & kTptTime)) elapsed = (last.time - first.time) * kSecondsPerDay;
  }
  // Zero, negative, NaN and huge spans all fail this test, which also keeps the cast to long long
  // in range. For example, 3725.4 s rounds to 3725 and shows as 01:02:05.
  if (elapsed > 0.0 && elapsed < 1e12) {
    const long long s = static_cast<long long>(std::floor(elapsed + 0.5));
    char16_t text[32];
    FormatText(text, 32, "%02lld:%02d:%02d", s / 3600, static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
    page.elapsed = pstring(text);
  } else {
    // Zero now stands for "no usable time" and sends the speed below to its fallback.
    elapsed = 0.0;
  }
  const double length = static_cast<double>(PolylinePrefixLength(*points, 0, n)) * kMetresPerDegree;
  page.length = Distance(length);
  if (elapsed > 0.0) {
    // Metres per second to km/h: 1000 m in 200 s is 5 m/s, shown from 18 km/h. Without a usable
    // time the mean of the recorded point speeds is taken, and with none of those the field stays
    // blank.
    page.speed = Speed(length / elapsed * 3.6);
  } else if (record) {
    double sum = 0.0;
    size_t count = 0;
    for (const track_point_t &p : record->points)
      if (p.flags & kTptSpeed) {
        sum += static_cast<double>(p.speed);
        ++count;
      }
    if (count) page.speed = Speed(sum / static_cast<double>(count));
  }
  const rect_t &box = object.elements[0].bbox;
  double c = 1.0;
  // A degree of longitude shrinks with latitude, so the area is scaled once by the cosine at the
  // middle of the box: a track around 60 degrees north gets 0.5. A box without width or height
  // keeps 1.
  if (box.x1 > box.x0 && box.y1 > box.y0) c = std::cos((static_cast<double>(box.y0) + box.y1) / 2.0 / kDegreesPerRadian);
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatArea(value, unit, static_cast<float>(static_cast<double>(PolygonArea(*points)) * c * kSquareMetresPerSquareDegree));
  page.area = ValueAndUnit(value, unit);
}

void BuildTrackPointRows(const map_object_t &object, text_table_t &table) {
  table.rows.clear();
  table.used.assign(kTrackPointColumns, false);
  table.used[kTrackPointNumber] = true;
  const point_vector *points = FirstPoints(object);
  if (!points) return;
  const point_vector &p = *points;
  const size_t n = p.size();
  const track_info_t *record = RecordOf<track_info_t>(object, kWtrTrack);
  const size_t r = record ? record->points.size() : 0;
  // Every leg takes the first point's factor.
  const float c = n ? static_cast<float>(std::cos(static_cast<double>(p[0].y) / kDegreesPerRadian)) : 1.0f;
  table_writer_t out{table};
  for (size_t i = 0; i < n; ++i) {
    table.rows.emplace_back(kTrackPointColumns);
    table.rows.back()[kTrackPointNumber] = Number(static_cast<long long>(i + 1));
    out.Set(kTrackPointPosition, Position(p[i]));
    // Leg, leg time, course and any derived speed in a row describe the way to the next point, so
    // the last point has no leg.
    double leg = 0.0;
    if (i + 1 < n) {
      const double dx = static_cast<double>((p[i + 1].x - p[i].x) * c);
      const double dy = static_cast<double>(p[i + 1].y - p[i].y);
      leg = std::hypot(dy, dx) * kMetresPerDegree;
      out.Set(kTrackPointLeg, Distance(leg));
      // A leg of no length has no direction; atan2(0, 0) would otherwise show as a course of 90.
      if (leg != 0.0) {
        // atan2 measures counterclockwise from east, a course clockwise from north. Due east gives
        // 90 - 0 = 90; due west gives 90 - 180 = -90, which wraps to 270.
        double course = 90.0 - std::atan2(dy, dx) * kDegreesPerRadian;
        if (course < 0.0) course += 360.0;
        out.Set(kTrackPointCourse, Azimuth(course));
      }
    }
    // The record may hold fewer points than the geometry; the remaining rows keep only what the
    // geometry gives.
    if (i >= r) continue;
    const track_point_t &q = record->points[i];
    if (q.flags & kTptTime) out.Set(kTrackPointTime, LocalDateTimeText(q.time, false, (q.flags & kTptTimeFraction) != 0));
    if (q.flags & kTptDepth) out.Set(kTrackPointDepth, Elevation(q.depth));
    if (q.flags & kTptTemperature) {
      char16_t value[kUnitTextSize], unit[kUnitTextSize];
      FormatTemperature(value, unit, q.temperature);
      out.Set(kTrackPointTemperature, ValueAndUnit(value, unit, "%s%s"));
    }
    if (q.flags & kTptAltitude) out.Set(kTrackPointAltitude, Elevation(q.altitude));
    double t = 0.0;
    if (i + 1 < r && (q.flags & kTptTime) && (record->points[i + 1].flags & kTptTime)) {
      t = (record->points[i + 1].time - q.time) * kSecondsPerDay;
      out.Set(kTrackPointLegTime, DurationText(t, (q.flags & kTptTimeFraction) != 0));
    }
    // -1 means no speed. A recorded speed wins over leg / t, t is 0 when a time is missing or both
    // are equal, and a negative result is not shown. A leg of 50 m in 10 s gives 18 km/h.
    double speed = -1.0;
    if (q.flags & kTptSpeed)
      speed = q.speed;
    else if (t != 0.0)
      speed = leg / t * 3.6;
    if (speed >= 0.0) out.Set(kTrackPointSpeed, Speed(speed));
  }
}

void LoadRoutePage(const map_object_t &object, route_page_t &page) {
  page = route_page_t{};
  page.label = DecodeMapText(object.label, TheMap);
  page.comment = DecodeMapText(object.comment, TheMap);
  const route_info_t *record = RecordOf<route_info_t>(object, kWtrRoute);
  // Without a route record the label and comment are still shown, while link and time stay empty.
  if (!record) return;
  page.link = DecodeMapText(record->link, TheMap);
  if (record->flags & kRouteTime) page.time = LocalDateTimeText(record->time, true, false);
}

// The row is an index into the record's waypoint list, which is checked apart from the geometry
// because the two may differ in length. Both BuildRoutePointRows and the list's double tap go
// through here and have to expect null.
map_object_t *RoutePointWaypoint(const map_object_t &route, int32_t row) {
  const route_info_t *record = RecordOf<route_info_t>(route, kWtrRoute);
  if (!record || row < 0 || static_cast<size_t>(row) >= record->waypoints.size()) return nullptr;
  return record->waypoints[static_cast<size_t>(row)];
}

void BuildRoutePointRows(const map_object_t &object, text_table_t &table) {
  table.rows.clear();
  table.used.assign(kRoutePointColumns, true);
  // The other columns are flagged up front, so their cells are written directly; altitude alone
  // goes through the writer and appears once some waypoint has one.
  table.used[kRoutePointAltitude] = false;
  const point_vector *points = FirstPoints(object);
  if (!points) return;
  const point_vector &p = *points;
  table_writer_t out{table};
  double so_far = 0.0;
  for (size_t i = 0; i < p.size(); ++i) {
    table.rows.emplace_back(kRoutePointColumns);
    table.rows.back()[kRoutePointNumber] = Number(static_cast<long long>(i + 1));
    const map_object_t *waypoint = RoutePointWaypoint(object, static_cast<int32_t>(i));
    if (waypoint) table.rows.back()[kRoutePointWaypoint] = DecodeMapText(waypoint->label, TheMap);
    // Written before this row's leg is added, so it is the distance covered on arrival: legs of
    // 100 m and 250 m give 0, 100 and 350.
    table.rows.back()[kRoutePointDistance] = Distance(so_far);
    if (i + 1 < p.size()) {
      const double leg = GetDistance(p[i], p[i + 1]);
      so_far += leg;
      table.rows.back()[kRoutePointLeg] = Distance(leg);
      if (leg != 0.0) table.rows.back()[kRoutePointCourse] = Azimuth(GetBearing(p[i], p[i + 1]));
    }
    table.rows.back()[kRoutePointPosition] = Position(p[i]);
    if (waypoint) {
      if (const waypoint_info_t *w = RecordOf<waypoint_info_t>(*waypoint, kWtrWaypoint); w && (w->flags & kWptAltitude))
        out.Set(kRoutePointAltitude, Elevation(w->altitude));
    }
  }
}
