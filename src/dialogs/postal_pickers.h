#pragma once
// What the "Select City" (512), "Select Zip Code" (524) and "Select Highway" (522) pickers show
// and do, apart from their windows: the items offered (only those whose address chain holds),
// their cell texts, the sort states and the sort of the map's city list itself.
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

struct city_t;
struct zip_t;
struct highway_t;

// Each picker's sort column (-1: none) and direction, kept for the life of the process.
struct picker_sort_t {
  int32_t column = -1;
  bool ascending = true;
};
extern picker_sort_t CityPickerSort;
extern picker_sort_t ZipPickerSort;
extern picker_sort_t HighwayPickerSort;
// A tap on a column title: the sort column again turns the direction, another keeps it.
void ClickSortColumn(picker_sort_t &sort, int32_t column);

// The offered items of TheMap in list order; the caller holds MapLock.
std::vector<city_t *> CityPickerRows();
std::vector<zip_t *> ZipPickerRows();
std::vector<highway_t *> HighwayPickerRows();

// Cell texts, decoded: city, region, country (an absent name is empty).
pstring CityCell(const city_t &city, int32_t column);
pstring ZipCell(const zip_t &zip);
pstring HighwayCell(const highway_t &highway, int32_t column);

// The zip code and highway sort: the first 63 units of the two cells, unit by unit, then the
// direction.
int ComparePickerCells(const pstring &a, const pstring &b, bool ascending);

// Sorts TheMap's city list itself, stably, by the cell of `column` (0 to 2) with `compare`
// (the platform's locale-aware comparison). The list's nodes only move, so every city_t pointer
// stays valid.
using text_compare_fn = int (*)(const char16_t *a, const char16_t *b);
void SortMapCities(int32_t column, bool ascending, text_compare_fn compare);

// "Select Levels" and "Select Level" offer every level of TheMap but the last.
std::vector<uint32_t> OfferedLevels();
pstring LevelRowText(uint32_t level);
