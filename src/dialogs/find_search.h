#pragma once
// The searches of the "Find" sheet: streets by name ("Find Address") and points by name and
// category ("Find Place"). Labels are compared as the user sees them: decoded with the map's
// page (model/map_text.h), label code left out, both sides upper-cased. The caller holds MapLock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

struct map_data_t;
struct map_object_t;

// Units of the search field that count.
constexpr size_t kFindTextUnits = 15;
// The user is asked once, after this many matches, whether to go on.
constexpr size_t kFindAskAfter = 300;

struct find_options_t {
  // As typed; only its first kFindTextUnits units are used.
  pstring text;
  // "Match Any Part": the text may stand anywhere in the label, else it must begin it.
  bool any_part = false;
  // "Current View Area": only objects with a point inside `visible`.
  bool visible_only = false;
  rect_t visible = kEmptyRect;
  // Find Place: index of the chosen point type in the map's type set; -1 for "Any Category".
  int32_t category = -1;
};

struct find_result_t {
  map_object_t *object;
  // The object's search text as shown (decoded).
  pstring text;
};

// Asked with the map locked when match kFindAskAfter + 1 has been listed; false ends the
// search with what was found so far.
struct find_continue_t {
  bool (*ask)(void *context) = nullptr;
  void *context = nullptr;
};

// The search key: the first kFindTextUnits units of `typed`, upper-cased.
std::u16string FindSearchKey(const pstring &typed);

// Road polylines (types 0x01..0x0C and 0x16) whose label matches, in list order.
std::vector<find_result_t> FindStreets(const map_data_t &map, const find_options_t &options,
                                       find_continue_t go_on = {});
// Point objects whose label matches, in list order.
std::vector<find_result_t> FindPlaces(const map_data_t &map, const find_options_t &options,
                                      find_continue_t go_on = {});

// One item of the category choice: "name  [count]" and the type's index in the map's type set.
struct place_category_t {
  std::u16string text;
  uint32_t type_index;
};
// The point types that live objects of the map use, in type-set order, with their counts.
std::vector<place_category_t> PlaceCategories(const map_data_t &map);

// The text a tapped result leaves in the recent list of its page: its label as shown, without a
// label code; empty (nothing is added) for an object without a label.
pstring RecentTextOfResult(const map_object_t &object, const map_data_t &map);
