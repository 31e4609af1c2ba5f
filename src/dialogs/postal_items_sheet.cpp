/*
 * Supplies the rows, cells, sorting and edits of the postal address item pages, working straight
 * on TheMap's lists. PostalRows picks the items to show and hands out pointers to list nodes, from
 * which PostalCell makes decoded text. Cities differ: FillCityRows recounts their objects and
 * SortCityList reorders the map's own list, so a sort by count needs a filling first. Typed text
 * is encoded by Typed before an action adds or renames an item. PostalRows, PostalCell and
 * FillCityRows rely on the caller's MapLock, while PostalSheetPages, SortCityList and LocateCity
 * take it themselves.
 */
#include "dialogs/postal_items_sheet.h"

#include <algorithm>
#include <list>
#include <unordered_map>

#include "editing/actions/postal_actions.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "shell/shell_services.h"
#include "view/scales.h"

// Indexed by kind, so the order is that of the enum and not of the numbers: regions (1) use 509
// and cities (2) use 508.
const int kPostalPageTemplates[kPostalKinds] = {507, 509, 508, 521, 510};
const char16_t *const kPostalPageTitles[kPostalKinds] = {
    u"Countries", u"Provinces/States/Regions", u"Cities", u"Zip Codes", u"Highways",
};

postal_sort_t PostalSort[kPostalKinds] = {{-1, true}, {-1, true}, {-1, true}, {-1, false}, {-1, true}};

namespace {

// Collects the addresses of the list's own nodes, in list order. A std::list keeps nodes in place
// when others are added or sorted, so a row pointer holds until its own node is erased.
template <class Item, class Shown>
void AppendRows(std::list<Item> &items, Shown shown, std::vector<postal_item_t *> &rows) {
  for (Item &item : items)
    if (shown(item)) rows.push_back(&item);
}

// Encoding reads the map's settings, hence MapLock, which is taken for one text at a time.
pstring Typed(const pstring &typed) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return EncodeMapText(typed, TheMap);
}

template <class Item>
postal_item_t *Last(std::list<Item> &items) {
  return items.empty() ? nullptr : &items.back();
}

}  // namespace

const std::vector<const char16_t *> &PostalColumns(int kind) {
  static const std::vector<const char16_t *> columns[kPostalKinds] = {
      {u"Country", u"Code"},
      {u"Region/Province", u"Code", u"Country"},
      {u"City", u"Region/Province/State", u"Country", u"Objects"},
      {u"Zip code"},
      {u"Highway", u"Region", u"Country"},
  };
  static const std::vector<const char16_t *> none;
  return kind >= 0 && kind < kPostalKinds ? columns[kind] : none;
}

postal_sheet_t PostalSheetPages() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  postal_sheet_t sheet;
  // These three pages come first and sit at the index equal to their kind, which lets the start
  // page below be given as a plain 0, 1 or 2.
  sheet.pages = {kPostalCountries, kPostalRegions, kPostalCities};
  if (TheMap.type_set == &GarminTypeSet) {
    sheet.pages.push_back(kPostalZips);
    sheet.pages.push_back(kPostalHighways);
  }
  // Deleted items count: the lists' sizes decide.
  sheet.start = TheMap.regions.empty() ? 0 : TheMap.cities.empty() ? 1 : 2;
  return sheet;
}

// Starting from {-1, true}, a tap on column 1 gives {1, true}, a second tap {1, false}, and a tap
// on column 2 then {2, false}. The zip list goes from {-1, false} to {0, true} and then to {0,
// false}.
void ClickPostalColumn(int kind, int32_t column) {
  if (kind < 0 || kind >= kPostalKinds) return;
  postal_sort_t &sort = PostalSort[kind];
  if (kind == kPostalZips) {
    sort.column = 0;
    sort.ascending = !sort.ascending;
  } else if (column == sort.column) {
    sort.ascending = !sort.ascending;
  } else {
    sort.column = column;
  }
}

std::vector<postal_item_t *> PostalRows(int kind) {
  std::vector<postal_item_t *> rows;
  switch (kind) {
    case kPostalCountries:
      AppendRows(TheMap.countries, [](const country_t &c) { return !c.deleted; }, rows);
      break;
    case kPostalRegions:
      AppendRows(TheMap.regions, [](const region_t &r) { return IsRegionUsable(&r); }, rows);
      break;
    case kPostalCities:
      AppendRows(TheMap.cities, [](const city_t &c) { return !IsAddressChainBroken(c); }, rows);
      // Cities leave before the sort below: SortCityList has put the map's list itself in order,
      // so map order is already the order to show.
      return rows;
    case kPostalZips:
      AppendRows(TheMap.zips, [](const zip_t &z) { return !z.deleted; }, rows);
      break;
    case kPostalHighways:
      AppendRows(TheMap.highways, [](const highway_t &h) { return !IsAddressChainBroken(h); }, rows);
      break;
    default:
      return rows;
  }
  const postal_sort_t sort = PostalSort[kind];
  // With column -1, or one the kind does not have, the rows stay in map order.
  if (sort.column < 0 || static_cast<size_t>(sort.column) >= PostalColumns(kind).size()) return rows;
  // Every row's cell once: the sort compares each many times.
  std::unordered_map<const postal_item_t *, pstring> cells;
  for (const postal_item_t *row : rows) cells.emplace(row, PostalCell(kind, *row, sort.column));
  // Stability keeps rows with equal cells, such as regions of one country, in map order.
  std::stable_sort(rows.begin(), rows.end(), [&](const postal_item_t *a, const postal_item_t *b) {
    return ComparePostalCells(cells[a], cells[b], sort.ascending) < 0;
  });
  return rows;
}

// The casts below trust `kind`: passing an item of another kind would read members it does not
// have. Column 0 is handled first because the name lies in the common base.
pstring PostalCell(int kind, const postal_item_t &item, int32_t column) {
  if (column == 0) return DecodeMapText(item.name, TheMap);
  switch (kind) {
    case kPostalCountries:
      return column == 1 ? DecodeMapText(static_cast<const country_t &>(item).abbreviation, TheMap) : pstring();
    case kPostalRegions: {
      const auto &region = static_cast<const region_t &>(item);
      if (column == 1) return DecodeMapText(region.abbreviation, TheMap);
      // A region without a country shows an empty cell.
      return column == 2 && region.country ? DecodeMapText(region.country->name, TheMap) : pstring();
    }
    case kPostalCities: {
      const auto &city = static_cast<const city_t &>(item);
      // Shows the count left by the last FillCityRows; nothing is counted here. The count stops at
      // 2147483647, so it fits an int and its ten digits fit the buffer.
      if (column == 3) {
        char16_t text[16];
        FormatText(text, 16, "%d", static_cast<int>(city.use_count));
        return pstring(text);
      }
      return column <= 2 ? CityCell(city, column) : pstring();
    }
    case kPostalHighways:
      return column <= 2 ? HighwayCell(static_cast<const highway_t &>(item), column) : pstring();
    default:
      return pstring();
  }
}

int ComparePostalCells(const pstring &a, const pstring &b, bool ascending) {
  return ComparePickerCells(a, b, ascending);
}

pstring PostalTotalText(size_t rows) {
  char16_t text[32];
  FormatText(text, 32, "Total: %d", static_cast<int>(rows));
  return pstring(text);
}

std::vector<city_t *> FillCityRows() {
  std::vector<postal_item_t *> shown = PostalRows(kPostalCities);
  // Hidden cities are reset too, before any counting; otherwise each filling would add to the
  // counts of the previous one.
  for (city_t &city : TheMap.cities) {
    city.use_count = 0;
    city.indexed = 0;
  }
  // Only what the map shows counts: a deleted object, or one of a detached file, names its city
  // no more.
  for (object_list_t &list : TheMap.lists)
    for (const map_object_t &object : list.objects) {
      if (IsObjectHidden(object) || !object.extra || !object.extra->city) continue;
      city_t &city = *object.extra->city;
      // The count saturates: one more step past 0x7FFFFFFF would carry out of its 31 bits.
      if (city.use_count < 0x7FFFFFFFu) city.use_count = city.use_count + 1;
      if (object.flags & kObjCity) city.indexed = 1;
    }
  std::vector<city_t *> rows;
  rows.reserve(shown.size());
  // The downcast holds because PostalRows was asked for cities alone.
  for (postal_item_t *item : shown) rows.push_back(static_cast<city_t *>(item));
  return rows;
}

void SortCityList(text_compare_fn compare) {
  const postal_sort_t sort = PostalSort[kPostalCities];
  // Column 3 sorts by number and needs no text comparison, so a null `compare` is refused only for
  // columns 0 to 2.
  if (sort.column < 0 || sort.column > 3 || (sort.column < 3 && !compare)) return;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (sort.column == 3) {
    // Both directions use a strict comparison, as the sort requires, so equal counts keep their
    // order: 5, 2, 5 descending becomes 5, 5, 2 with the two fives in their former sequence.
    TheMap.cities.sort([&](const city_t &a, const city_t &b) {
      return sort.ascending ? a.use_count < b.use_count : a.use_count > b.use_count;
    });
    return;
  }
  SortMapCities(sort.column, sort.ascending, compare);
}

bool LocateCity(const city_t *city) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  for (map_object_t &object : TheMap.lists[kKindPoint].objects) {
    if (IsObjectHidden(object) || !(object.flags & kObjCity) || !object.extra || object.extra->city != city) continue;
    for (const object_point_t &point : object.points)
      if (!point.deleted) {
        LocateObject(object);
        return true;
      }
    // The search ends at the first object that names the city, even when all its points are
    // deleted; later objects are not tried.
    break;
  }
  ShowError("City is not found.");
  return false;
}

bool CanAddPostalItem(int kind) {
  bool countries, regions;
  {
    // The scope covers just the two emptiness reads, so no warning is shown from inside it.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    countries = !TheMap.countries.empty();
    regions = !TheMap.regions.empty();
  }
  if (kind == kPostalRegions && !countries) {
    ShowWarning("Please create countries first.");
    return false;
  }
  if ((kind == kPostalCities || kind == kPostalHighways) && !regions) {
    ShowWarning("Please create regions first.");
    return false;
  }
  return true;
}

// `parent` must be of the type the kind calls for: a country for a region, a region for a city or
// highway. A null parent stops at the && before any text is encoded.
bool AddTypedPostalItem(int kind, const pstring &name, const pstring &abbreviation, postal_item_t *parent) {
  switch (kind) {
    case kPostalCountries:
      return AddCountry(Typed(name), Typed(abbreviation));
    case kPostalRegions:
      return parent && AddRegion(Typed(name), static_cast<country_t *>(parent));
    case kPostalCities:
      return parent && AddCity(Typed(name), static_cast<region_t *>(parent));
    case kPostalZips:
      return !name.empty() && AddZipCode(Typed(name));
    case kPostalHighways:
      return parent && AddHighway(Typed(name), static_cast<region_t *>(parent));
    default:
      return false;
  }
}

void PostalItemTexts(int kind, const postal_item_t &item, pstring &name, pstring &abbreviation) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  name = DecodeMapText(item.name, TheMap);
  // Column 1 is the abbreviation only for these two kinds; for a city or highway it would be
  // another item's name.
  abbreviation = kind == kPostalCountries || kind == kPostalRegions ? PostalCell(kind, item, 1) : pstring();
}

bool RenameTypedPostalItem(int kind, postal_item_t *item, const pstring &name, const pstring &abbreviation) {
  if (!item) return false;
  if (kind == kPostalCountries)
    return RenamePostalItemWithAbbreviation(static_cast<country_t *>(item), Typed(name), Typed(abbreviation));
  if (kind == kPostalRegions)
    return RenamePostalItemWithAbbreviation(static_cast<region_t *>(item), Typed(name), Typed(abbreviation));
  // The remaining kinds have just a name, so `abbreviation` is ignored.
  return RenamePostalItem(item, Typed(name));
}

postal_item_t *LastPostalItem(int kind) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  switch (kind) {
    case kPostalCountries:
      return Last(TheMap.countries);
    case kPostalRegions:
      return Last(TheMap.regions);
    case kPostalCities:
      return Last(TheMap.cities);
    case kPostalZips:
      return Last(TheMap.zips);
    case kPostalHighways:
      return Last(TheMap.highways);
    default:
      return nullptr;
  }
}
