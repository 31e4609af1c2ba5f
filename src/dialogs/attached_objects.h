#pragma once
// What the "Attached Objects" dialog (590) shows and how its lists sort, apart from its windows:
// the waypoints, tracks and routes of TheMap on three tabs, each row's cell texts and the sort
// keys of its columns. Keys are copied when a list is filled, so a sort after a header tap reads
// nothing of the map (a GPS port thread may be extending the live track meanwhile).
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

struct map_object_t;

enum : int32_t { kWtrTabWaypoints, kWtrTabTracks, kWtrTabRoutes, kWtrTabCount };
extern const char16_t *const kWtrTabTitles[kWtrTabCount];
// The setting that keeps the last tab, and the tab a stored value opens: outside 0 to 2, Routes.
constexpr const char16_t *kWtrTabSetting = u"WTR_tab";
int32_t WtrTabOfSetting(uint32_t value);

// How a column sorts: by its text (0 to 2), or by a number of the row's object.
enum : int32_t {
  kWtrSortText = 0,
  kWtrSortPoints = 1,  // "%d", compared as text
  kWtrSortValueText = 2,
  kWtrSortAltitude = 3,
  kWtrSortDepth = 4,
  kWtrSortProximity = 5,
  kWtrSortTime = 6,
  kWtrSortStart = 7,
  kWtrSortElapsed = 8,
  kWtrSortLength = 9,
  kWtrSortArea = 10,
  kWtrSortRouteLength = 11,
};

struct wtr_column_t {
  const char16_t *title;
  bool right;
  int32_t kind;
};
// A tab's columns as they are made, the last one untitled.
const std::vector<wtr_column_t> &WtrTabColumns(int32_t tab);

// Each tab's sort column (-1: none) and direction, for the life of the process.
struct wtr_sort_t {
  int32_t column = -1;
  bool ascending = true;
};
extern wtr_sort_t WtrSort[kWtrTabCount];
// A tap on a column title: the sort column again turns the direction, another keeps it.
void ClickWtrColumn(wtr_sort_t &sort, int32_t column);

struct wtr_row_t {
  // Not owned; checked against TheMap before it is opened (FindLiveWtrObject).
  map_object_t *object = nullptr;
  // One per column of the table; the texts cut to what a list shows.
  std::vector<pstring> cells;
  // One per column: the number the column's kind sorts by (0 for text columns).
  std::vector<double> keys;
};

struct wtr_table_t {
  std::vector<wtr_column_t> columns;
  // Top row first: each entry goes in at the top, so the map's last object leads.
  std::vector<wtr_row_t> rows;
};
// The tab's rows from TheMap (live objects only) with their texts and keys; on the Waypoints and
// Tracks tabs, columns that no row filled are left out, except "Name" and the untitled last
// one. Takes MapLock.
void BuildWtrTable(int32_t tab, wtr_table_t &table);

// The list's sort rule for the column: a number's difference taken as a 32-bit float, texts
// (their first 63 units) unit by unit; -1, 0 or 1, turned round when descending.
int CompareWtrRows(const wtr_row_t &a, const wtr_row_t &b, int32_t column, int32_t kind, bool ascending);
// The row order (indices into table.rows) after a stable sort by the tab's state.
std::vector<size_t> SortedWtrRowOrder(const wtr_table_t &table, const wtr_sort_t &sort);

// "%02d:%02d:%02d" of whole seconds rounded; empty for a span that is not finite or too long.
pstring ElapsedText(double seconds);

// The row's object when it is still a live object of TheMap (a load may have replaced the map
// while the dialog was open), else null. Takes MapLock.
map_object_t *FindLiveWtrObject(map_object_t *object);
