#pragma once
// What the "Postal address items" sheet shows and does, apart from its windows: its pages, the
// rows and cells of each page's list, the sort states, the Cities page's object counts, sort and
// "&Locate", and the adds, renames and removals the pages make through the postal-item actions.
// Names are shown decoded with the map's code page and typed names stored encoded.
#include <cstdint>
#include <vector>

#include "dialogs/postal_pickers.h"
#include "foundation/pstring.h"
#include "model/postal_items.h"

// The kinds of item, one page each.
enum : int {
  kPostalCountries,
  kPostalRegions,
  kPostalCities,
  kPostalZips,
  kPostalHighways,
  kPostalKinds,
};
// Dialog templates and titles of the pages, by kind.
extern const int kPostalPageTemplates[kPostalKinds];
extern const char16_t *const kPostalPageTitles[kPostalKinds];
// Column titles of each page's list, by kind.
const std::vector<const char16_t *> &PostalColumns(int kind);

// The pages of the sheet in order (zip codes and highways only with the "Garmin" type set) and
// the index of the one it opens on. Takes MapLock.
struct postal_sheet_t {
  std::vector<int> pages;
  size_t start = 0;
};
postal_sheet_t PostalSheetPages();

// Each page's sort column (-1: none) and direction, for the life of the process. The zip list
// has a single column: it starts unsorted and descending, so that its first click sorts
// ascending.
struct postal_sort_t {
  int32_t column = -1;
  bool ascending = true;
};
extern postal_sort_t PostalSort[kPostalKinds];
// A tap on a column title: the sort column again turns the direction, another keeps it; the zip
// list sorts by its column and turns the direction at every tap.
void ClickPostalColumn(int kind, int32_t column);
// The Countries, Regions, Zip codes and Highways rows of TheMap, map order then stably sorted
// by the page's state; the cities in map order (FillCityRows). The caller holds MapLock.
std::vector<postal_item_t *> PostalRows(int kind);
// The text a row shows in `column` (the empty text for a missing name or column).
pstring PostalCell(int kind, const postal_item_t &item, int32_t column);
// The first 63 units of two cells, unit by unit, then the direction.
int ComparePostalCells(const pstring &a, const pstring &b, bool ascending);
// "Total: %d".
pstring PostalTotalText(size_t rows);

// The Cities page's filling: every city's count word is made again from the live objects that
// name it (the low 31 bits count them, the top bit says one is a city point), and the shown
// cities are returned in map order. The caller holds MapLock.
std::vector<city_t *> FillCityRows();
// "&Locate" is offered for a city that a live city point names.
inline bool CanLocateCity(const city_t &city) { return city.indexed != 0; }
// Sorts TheMap's city list itself, stably, by the Cities page's state: the name, region or
// country with `compare` (the platform's locale-aware comparison), or the object count. The
// list's nodes only move, so every pointer to a city stays valid. Takes MapLock.
void SortCityList(text_compare_fn compare);
// Selects and zooms onto the first live city point that names the city; the error "City is
// not found." when there is none or it has no point left. True when it located one.
bool LocateCity(const city_t *city);

// "&Add..." of Regions, Cities and Highways needs a parent list that is not empty (deleted
// items count): otherwise the warning is shown and false returned.
bool CanAddPostalItem(int kind);
// Adds a typed item under `parent` (countries and zip codes have none; the abbreviation is a
// country's only). An empty zip code adds nothing. True when an entry was made.
bool AddTypedPostalItem(int kind, const pstring &name, const pstring &abbreviation, postal_item_t *parent);
// The texts a rename opens with, decoded; the abbreviation only of countries and regions.
void PostalItemTexts(int kind, const postal_item_t &item, pstring &name, pstring &abbreviation);
// Renames with the typed texts (an entry even when they are unchanged).
bool RenameTypedPostalItem(int kind, postal_item_t *item, const pstring &name, const pstring &abbreviation);
// The last item of the kind's list (the one an add appended); null for an empty list.
postal_item_t *LastPostalItem(int kind);
