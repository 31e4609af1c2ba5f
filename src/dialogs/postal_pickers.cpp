/*
 * Supplies the rows, cell texts and ordering behind the city, zip code and highway pickers, all
 * read from TheMap. The row functions return pointers into the map's own lists, so a row is good
 * only while its item stays in the list. The cell functions decode names through TheMap and give
 * the text that sorting compares. Cities are ordered by relinking the map's list, so a later
 * CityPickerRows follows the new order; zip codes and highways have only a comparison here, which
 * leaves the map's lists as they are.
 */
#include "dialogs/postal_pickers.h"

#include <unordered_map>

#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/postal_items.h"

picker_sort_t CityPickerSort;
picker_sort_t ZipPickerSort;
picker_sort_t HighwayPickerSort;

namespace {

// Cells are read into 64-unit buffers.
constexpr size_t kCellUnits = 63;

const pstring *RegionName(const region_t *region) { return region ? &region->name : nullptr; }
// The country is reached through the region, so a missing region and a region without a country
// both give null, which Decoded turns into an empty cell.
const pstring *CountryName(const region_t *region) {
  return region && region->country ? &region->country->name : nullptr;
}

pstring Decoded(const pstring *name) { return name ? DecodeMapText(*name, TheMap) : pstring(); }

template <class Item, class Test>
std::vector<Item *> Rows(std::list<Item> &items, Test shown) {
  std::vector<Item *> rows;
  for (Item &item : items)
    if (shown(item)) rows.push_back(&item);
  return rows;
}

}  // namespace

void ClickSortColumn(picker_sort_t &sort, int32_t column) {
  // From the initial column -1, a first click on column 0 only picks the column and sorts
  // ascending; a second click on it makes the order descending.
  if (column == sort.column)
    sort.ascending = !sort.ascending;
  else
    sort.column = column;
}

std::vector<city_t *> CityPickerRows() {
  return Rows(TheMap.cities, [](const city_t &c) { return !IsAddressChainBroken(c); });
}
std::vector<zip_t *> ZipPickerRows() {
  return Rows(TheMap.zips, [](const zip_t &z) { return !z.deleted; });
}
std::vector<highway_t *> HighwayPickerRows() {
  return Rows(TheMap.highways, [](const highway_t &h) { return !IsAddressChainBroken(h); });
}

pstring CityCell(const city_t &city, int32_t column) {
  if (column == 0) return DecodeMapText(city.name, TheMap);
  return Decoded(column == 1 ? RegionName(city.region) : CountryName(city.region));
}

pstring ZipCell(const zip_t &zip) { return DecodeMapText(zip.name, TheMap); }

pstring HighwayCell(const highway_t &highway, int32_t column) {
  if (column == 0) return DecodeMapText(highway.name, TheMap);
  return Decoded(column == 1 ? RegionName(highway.region) : CountryName(highway.region));
}

// Units compare by value, not by language: "Zoo" comes before "abc" because Z is 0x5A and a is
// 0x61. Cells alike in their first 63 units count as equal in both directions.
int ComparePickerCells(const pstring &a, const pstring &b, bool ascending) {
  const char16_t *x = a.c_str(), *y = b.c_str();
  int result = 0;
  for (size_t i = 0; i < kCellUnits; ++i) {
    if (x[i] != y[i]) {
      result = x[i] < y[i] ? -1 : 1;
      break;
    }
    // Both strings end here, since the units were just found equal; going on would read past their
    // terminators.
    if (!x[i]) break;
  }
  return ascending ? result : -result;
}

void SortMapCities(int32_t column, bool ascending, text_compare_fn compare) {
  if (column < 0 || column > 2 || !compare) return;
  // Every city's key once: the list's sort compares each many times.
  std::unordered_map<const city_t *, pstring> keys;
  for (const city_t &city : TheMap.cities) keys.emplace(&city, CityCell(city, column));
  // Keys are looked up by node address, which holds during the sort because a list sort relinks
  // nodes without moving the items. Descending tests result > 0 instead of negating the ascending
  // test, so equal cities are never "less" than each other and keep their order.
  TheMap.cities.sort([&](const city_t &a, const city_t &b) {
    const int result = compare(keys[&a].c_str(), keys[&b].c_str());
    return ascending ? result < 0 : result > 0;
  });
}

std::vector<uint32_t> OfferedLevels() {
  std::vector<uint32_t> levels;
  // Adding 1 to i, rather than taking 1 from size(), keeps an empty bits from wrapping round to a
  // huge bound. Four entries give levels 0, 1 and 2.
  for (size_t i = 0; i + 1 < TheMap.bits.size(); ++i) levels.push_back(static_cast<uint32_t>(i));
  return levels;
}

pstring LevelRowText(uint32_t level) {
  char16_t text[24];
  FormatText(text, 24, "Level%u", level);
  return pstring(text);
}
