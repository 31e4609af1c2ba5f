#pragma once
// What the "Statistics" options page shows: the map's objects counted by type at one level (or
// at all), with their text sizes, and the totals of its boxes. Waypoints, tracks, routes and
// objects that are not live are left out.
#include <cstdint>
#include <vector>

#include "dialogs/list_sort.h"

struct type_desc_t;

struct statistics_row_t {
  uint16_t code = 0;
  // 0 point, 1 polyline, 2 polygon.
  uint8_t kind = 0;
  // The type set's static text; the generic record's for types the set does not describe.
  const char16_t *description = nullptr;
  uint32_t count = 0;
  // Bytes of the objects' text in their source files.
  uint32_t size = 0;
  // Whose picture the row shows (the set's image list of `icon_kind`).
  const type_desc_t *icon = nullptr;
  uint8_t icon_kind = 0;
};

struct statistics_t {
  // The set's types in its order, then those it does not describe by kind and code.
  std::vector<statistics_row_t> rows;
  uint32_t points = 0, polylines = 0, polygons = 0;
  uint32_t max_elements_per_object = 0;
  uint32_t max_points_per_element = 0;
  uint32_t nodes = 0;
};

// Level -1 counts every level. Takes MapLock.
statistics_t CountStatistics(int32_t level);

enum : int { kStatCode, kStatKind, kStatDescription, kStatCount, kStatSize, kStatColumns };
// The text of a row's column, as the list shows it.
void StatisticsCell(const statistics_row_t &row, int column, char16_t (&cell)[kListCellUnits]);
// Order of rows a and b by the page's sort state.
int CompareStatisticsRows(const statistics_row_t &a, const statistics_row_t &b, const list_sort_t &sort);

// For the life of the process.
extern list_sort_t StatisticsSort;
