/*
 * Turns the map's live waypoints, tracks and routes into tables of cell texts with numeric sort
 * keys, and puts those tables in order. BuildWtrTable picks the objects under MapLock and passes
 * each to an Add function, which writes through row_writer_t into the newest row and marks the
 * columns it fills. Columns nobody filled are dropped afterwards, so headings, cells and keys have
 * to shrink together to keep one index valid for all three. Sorting then uses only the copied
 * texts and keys and yields row indices, leaving the table itself as built.
 */
#include "dialogs/attached_objects.h"

#include <algorithm>
#include <cmath>

#include "dialogs/local_time_text.h"
#include "dialogs/unit_cells.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"

const char16_t *const kWtrTabTitles[kWtrTabCount] = {u"Waypoints", u"Tracks", u"Routes"};
wtr_sort_t WtrSort[kWtrTabCount];

namespace {

// A circle of 40,000 km divided by 360 degrees; the area factor below is this value squared.
constexpr double kMetresPerDegree = 111111.11111111111;
constexpr double kSquareMetresPerSquareDegree = 12345679012.34568;
constexpr double kSecondsPerDay = 86400.0;
// A list's cells hold 255 units; a sort reads 63 of them.
constexpr size_t kCellUnits = 255;
constexpr size_t kSortUnits = 63;

pstring Cut(const pstring &text) {
  if (text.length() <= kCellUnits) return text;
  return pstring(text.c_str(), text.c_str() + kCellUnits);
}

pstring Number(size_t n) {
  char16_t text[24];
  FormatText(text, 24, "%d", static_cast<int>(n));
  return pstring(text);
}

// A table being filled: a cell set marks its column as used.
struct row_writer_t {
  // The marks belong to the whole table, not to a row: one filled cell in one row is enough to
  // keep a column.
  wtr_table_t &table;
  std::vector<bool> &used;
  // Must run before Set and Key for each object, since both write to the last row. Cells and keys
  // get the full column count here, so a value that is never set reads as an empty text and a key
  // of 0. The name is written directly, without a mark, because column 0 is not among those that
  // can be dropped.
  wtr_row_t &Begin(map_object_t &object) {
    wtr_row_t &row = table.rows.emplace_back();
    row.object = &object;
    row.cells.assign(table.columns.size(), pstring());
    row.keys.assign(table.columns.size(), 0.0);
    row.cells[0] = Cut(DecodeMapText(object.label, TheMap));
    return row;
  }
  void Set(size_t column, pstring text) {
    table.rows.back().cells[column] = Cut(text);
    used[column] = true;
  }
  // Does not mark the column as used; only a text keeps a column in the table.
  void Key(size_t column, double key) { table.rows.back().keys[column] = key; }
};

// Columns of the tabs as they are made.
enum : size_t { kColName, kColPosition, kColAltitude, kColDepth, kColTemperature, kColProximity, kColShow, kColTime };
// These indices must follow the order of the entries in WtrTabColumns. Routes also keep their
// point count in column 1, so AddRoute reuses kColPoints.
enum : size_t { kColPoints = 1, kColStart, kColElapsed, kColLength, kColArea, kColSpeed };
enum : size_t { kColRouteLength = 2 };

void AddWaypoint(row_writer_t &out, map_object_t &object) {
  out.Begin(object);
  const point_t at{object.points[0].x, object.points[0].y};
  char16_t latitude[kUnitTextSize], longitude[kUnitTextSize];
  FormatCoordinate(latitude, at.y, u'N', u'S');
  FormatCoordinate(longitude, at.x, u'E', u'W');
  out.Set(kColPosition, ValueAndUnit(latitude, longitude));
  const waypoint_info_t *w = WtrRecordOf<waypoint_info_t>(object, kWtrWaypoint);
  // An object without a waypoint record still gets a row, with just its name and position.
  if (!w) return;
  if (w->flags & kWptAltitude) {
    out.Set(kColAltitude, ElevationCell(w->altitude));
    out.Key(kColAltitude, w->altitude);
  }
  if (w->flags & kWptDepth) {
    out.Set(kColDepth, ElevationCell(w->depth));
    out.Key(kColDepth, w->depth);
  }
  if (w->flags & kWptTemperature) {
    char16_t value[kUnitTextSize];
    FormatText(value, kUnitTextSize, "%0.1f", static_cast<double>(w->temperature));
    // No key goes with this text: the column's kind is kWtrSortValueText, which compares the cells
    // themselves.
    out.Set(kColTemperature, ValueAndUnit(value, u"\u00B0C", "%s%s"));
  }
  if (w->flags & kWptProximity) {
    out.Set(kColProximity, DistanceCell(w->proximity));
    out.Key(kColProximity, w->proximity);
  }
  static const char16_t *const kShow[4] = {u"symbol & name", u"symbol & description", u"symbol only", u"hide"};
  // The masked flags index kShow directly, so the mask must not let through a value above 3.
  out.Set(kColShow, pstring(kShow[w->flags & kWptDisplayMask]));
  if (w->flags & kWptTime) {
    out.Set(kColTime, LocalDateTimeText(w->time, false, false));
    out.Key(kColTime, w->time);
  }
}

// Points and length, which tracks and routes share.
double AddLine(row_writer_t &out, map_object_t &object, size_t points_column, size_t length_column) {
  out.Begin(object);
  // Read without a check: BuildWtrTable passes on only lines that have at least one element.
  const point_vector &points = object.elements[0].points;
  out.Set(points_column, Number(points.size()));
  const double degrees = PolylineLength(points);
  const double metres = degrees * kMetresPerDegree;
  out.Set(length_column, DistanceCell(metres));
  // The key stays in degrees. Metres differ by a constant factor, so the order is the same.
  out.Key(length_column, degrees);
  return metres;
}

void AddTrack(row_writer_t &out, map_object_t &object) {
  const double metres = AddLine(out, object, kColPoints, kColLength);
  const point_vector &points = object.elements[0].points;
  const double area = PolygonArea(points);
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  // One cosine serves the whole map. With cos_mid_lat at 0.5, an area of 0.01 square degrees
  // becomes 0.01 * 0.5 * 12345679012, about 61.7 million square metres. The key below can leave
  // the factors out, as they are the same for each row.
  FormatArea(value, unit, static_cast<float>(area * TheMap.cos_mid_lat * kSquareMetresPerSquareDegree));
  out.Set(kColArea, ValueAndUnit(value, unit));
  out.Key(kColArea, area);
  const track_info_t *t = WtrRecordOf<track_info_t>(object, kWtrTrack);
  if (!t) return;
  // Stays 0 unless both end points carry a time and the span has a text; that decides below how
  // the speed is found.
  double seconds = 0.0;
  if (!t->points.empty()) {
    const track_point_t &first = t->points[0];
    const track_point_t &last = t->points[t->points.size() - 1];
    if (first.flags & kTptTime) {
      out.Set(kColStart, LocalDateTimeText(first.time, false, false));
      out.Key(kColStart, first.time);
    }
    if ((first.flags & kTptTime) && (last.flags & kTptTime)) {
      // Times count in days, so a difference of 0.5 is 43200 seconds and shows as 12:00:00.
      const double days = last.time - first.time;
      out.Key(kColElapsed, days);
      const pstring text = ElapsedText(days * kSecondsPerDay);
      if (!text.empty()) {
        out.Set(kColElapsed, text);
        // Rounded the same way as in ElapsedText, so the average speed agrees with the elapsed
        // time shown.
        seconds = std::floor(days * kSecondsPerDay + 0.5);
      }
    }
  }
  double kmh = 0.0;
  bool speed = false;
  // A span of zero, or one that runs backwards, cannot give a speed; such tracks take the mean of
  // the recorded speeds instead.
  if (seconds > 0.0) {
    // Metres per second to km/h: 1000 m in 200 s is 5 m/s, or 18 km/h.
    kmh = metres / seconds * 3.6;
    speed = true;
  } else {
    double sum = 0.0;
    size_t count = 0;
    for (const track_point_t &p : t->points)
      if (p.flags & kTptSpeed) {
        sum += static_cast<double>(p.speed);
        ++count;
      }
    // Without a single recorded speed the cell stays empty, which is different from a speed of 0.
    if (count) {
      kmh = sum / static_cast<double>(count);
      speed = true;
    }
  }
  if (speed) out.Set(kColSpeed, SpeedCell(kmh));
}

void AddRoute(row_writer_t &out, map_object_t &object) { AddLine(out, object, kColPoints, kColRouteLength); }

// Text columns compare their first 63 units as unsigned values.
int CompareCells(const pstring &a, const pstring &b) {
  const char16_t *x = a.c_str(), *y = b.c_str();
  for (size_t i = 0; i < kSortUnits; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    // Both texts end here, so nothing past the terminator is read. When only one ends, its zero
    // unit is the smaller and the shorter text comes first.
    if (!x[i]) break;
  }
  return 0;
}

bool IsNumericKind(int32_t kind) { return kind >= kWtrSortAltitude && kind <= kWtrSortRouteLength; }

}  // namespace

int32_t WtrTabOfSetting(uint32_t value) { return value <= 2 ? static_cast<int32_t>(value) : kWtrTabRoutes; }

const std::vector<wtr_column_t> &WtrTabColumns(int32_t tab) {
  static const std::vector<wtr_column_t> columns[kWtrTabCount] = {
      {{u"Name", false, kWtrSortText},
       {u"Position", false, kWtrSortText},
       {u"Altitude", true, kWtrSortAltitude},
       {u"Depth", true, kWtrSortDepth},
       {u"Temperature", true, kWtrSortValueText},
       {u"Proximity", true, kWtrSortProximity},
       {u"Show", false, kWtrSortText},
       {u"Date and Time", false, kWtrSortTime},
       {u"", false, kWtrSortText}},
      {{u"Name", false, kWtrSortText},
       {u"Points", true, kWtrSortPoints},
       {u"Start time", false, kWtrSortStart},
       {u"Elapsed time", true, kWtrSortElapsed},
       {u"Length", true, kWtrSortLength},
       {u"Area", true, kWtrSortArea},
       {u"Avg Speed", true, kWtrSortValueText},
       {u"", false, kWtrSortText}},
      {{u"Name", false, kWtrSortText},
       {u"Points", true, kWtrSortPoints},
       {u"Length", true, kWtrSortRouteLength},
       {u"", false, kWtrSortText}},
  };
  static const std::vector<wtr_column_t> none;
  return tab >= 0 && tab < kWtrTabCount ? columns[tab] : none;
}

void ClickWtrColumn(wtr_sort_t &sort, int32_t column) {
  if (column == sort.column)
    sort.ascending = !sort.ascending;
  else
    sort.column = column;
}

void BuildWtrTable(int32_t tab, wtr_table_t &table) {
  // A copy, because unused columns are erased from it below while the shared list must stay
  // complete.
  table.columns = WtrTabColumns(tab);
  table.rows.clear();
  std::vector<bool> used(table.columns.size(), false);
  row_writer_t out{table, used};
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Tracks and routes share the polyline list and are told apart object by object.
    const unsigned kind = tab == kWtrTabWaypoints ? kKindPoint : kKindPolyline;
    for (map_object_t &object : TheMap.lists[kind].objects) {
      if (IsObjectHidden(object)) continue;
      if (tab == kWtrTabWaypoints && IsWaypointObject(object) && !object.points.empty())
        AddWaypoint(out, object);
      else if (tab == kWtrTabTracks && IsTrackObject(object) && !object.elements.empty())
        AddTrack(out, object);
      else if (tab == kWtrTabRoutes && IsRouteObject(object) && !object.elements.empty())
        AddRoute(out, object);
    }
  }
  // Objects A, B, C in map order become rows C, B, A.
  std::reverse(table.rows.begin(), table.rows.end());
  // Each route row fills both of its value columns, so nothing can be dropped there. The size test
  // also stops an unknown tab, whose zero columns would make the subtraction below wrap round.
  if (tab == kWtrTabRoutes || table.columns.size() < 3) return;
  // Columns no row filled go, from the right; "Name" and the untitled last column stay.
  for (size_t c = table.columns.size() - 1; c-- > 1;) {
    // With nine columns, c runs from 7 down to 1. Erasing from the right leaves the indices still
    // to be visited in step with the marks.
    if (used[c]) continue;
    table.columns.erase(table.columns.begin() + static_cast<std::ptrdiff_t>(c));
    for (wtr_row_t &row : table.rows) {
      row.cells.erase(row.cells.begin() + static_cast<std::ptrdiff_t>(c));
      row.keys.erase(row.keys.begin() + static_cast<std::ptrdiff_t>(c));
    }
  }
}

int CompareWtrRows(const wtr_row_t &a, const wtr_row_t &b, int32_t column, int32_t kind, bool ascending) {
  if (column < 0 || static_cast<size_t>(column) >= a.cells.size() || static_cast<size_t>(column) >= b.cells.size())
    return 0;
  const size_t c = static_cast<size_t>(column);
  int result;
  if (IsNumericKind(kind)) {
    // Subtracted as doubles before narrowing. Near day 45000 a float moves in steps of 1/256 day,
    // over five minutes, so narrowing first would make close times equal.
    const float d = static_cast<float>(a.keys[c] - b.keys[c]);
    result = d > 0.0f ? 1 : d == 0.0f ? 0 : -1;
  } else {
    result = CompareCells(a.cells[c], b.cells[c]);
  }
  return ascending ? result : -result;
}

std::vector<size_t> SortedWtrRowOrder(const wtr_table_t &table, const wtr_sort_t &sort) {
  std::vector<size_t> order(table.rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The remembered column may lie beyond those left after dropping; the rows then keep the table's
  // order.
  if (sort.column < 0 || static_cast<size_t>(sort.column) >= table.columns.size()) return order;
  const int32_t kind = table.columns[static_cast<size_t>(sort.column)].kind;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    // Equal rows keep their table order in both directions, since descending negates the result
    // instead of reversing the list.
    return CompareWtrRows(table.rows[x], table.rows[y], sort.column, kind, sort.ascending) < 0;
  });
  return order;
}

// The range test is written as a negation so that NaN, which fails the comparison, also gives the
// empty text.
pstring ElapsedText(double seconds) {
  // Beyond a few thousand years a span is no time a receiver wrote.
  if (!(std::fabs(seconds) < 1e11)) return pstring();
  const long long s = static_cast<long long>(std::floor(seconds + 0.5));
  // The sign is printed apart from the digits, so -90 seconds reads -00:01:30. Hours do not wrap
  // at 24: 90000 seconds reads 25:00:00.
  const long long whole = s < 0 ? -s : s;
  char16_t text[40];
  FormatText(text, 40, "%s%02lld:%02d:%02d", s < 0 ? "-" : "", whole / 3600, static_cast<int>(whole / 60 % 60),
             static_cast<int>(whole % 60));
  return pstring(text);
}

map_object_t *FindLiveWtrObject(map_object_t *object) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return FindLiveObject(TheMap, object);
}
