/*
 * Turns the level tables of TheMap into row texts, button states and choice lists for the level
 * dialogs. Bits and zoom are parallel arrays indexed by level; functions that read them hold
 * MapLock and hand back copies, so a caller can fill its window without the lock. Rows and choices
 * draw on the same two name tables, which keeps their wording alike.
 */
#include "dialogs/levels_page.h"

#include <algorithm>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "model/type_set.h"

namespace {

// Indexed by bits - kFewestBits: entry 0 is for 10 bits, entry 16 for 26, and 24 bits finds "120
// m" at entry 14. The table and both limits must change together.
constexpr const char *kBitsNames[] = {
    "1200 km",       "800 km", "300 - 500 km", "200 km", "80 km - 120 km", "50 km",          "20 km - 30 km",
    "12 km",         "5 km - 8 km", "3 km",    "2 km",   "800 m - 1.2 km", "500 m",          "200 m - 300 m",
    "120 m",         "50 m - 80 m", "0 m - 30 m",
};
constexpr uint32_t kFewestBits = 10, kMostBits = 26;
constexpr const char *kZoomNames[] = {"under 1.2 km", "1.2 - 3 km",   "3 - 8 km",    "8 - 12 km", "12 - 30 km",
                                      "50 - 120 km",  "120 - 300 km", "over 300 km", "unknown"};
constexpr uint32_t kLastZoom = 8;

pstring Printf(const char *format, ...) TROVA_PRINTF(1, 2);
pstring Printf(const char *format, ...) {
  char16_t text[96];
  va_list args;
  va_start(args, format);
  FormatTextV(text, 96, format, args);
  va_end(args);
  return text;
}

}  // namespace

const char *LevelBitsName(uint32_t bits) {
  // The lower limit is tested first, so the unsigned subtraction cannot wrap.
  return bits >= kFewestBits && bits <= kMostBits ? kBitsNames[bits - kFewestBits] : nullptr;
}

const char *LevelZoomName(uint32_t zoom) { return zoom <= kLastZoom ? kZoomNames[zoom] : nullptr; }

std::vector<level_row_t> ListLevels() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  std::vector<level_row_t> rows;
  // Should the arrays differ in length, only levels that have both values get a row.
  const size_t n = std::min(TheMap.bits.size(), TheMap.zoom.size());
  // Without a type set or its function the cell size is taken as 0, and the row is still listed.
  const grid_cell_fn cell = TheMap.type_set ? TheMap.type_set->grid_cell_size : nullptr;
  for (size_t i = 0; i < n; ++i) {
    level_row_t row;
    row.level = static_cast<uint32_t>(i);
    const uint32_t bits = TheMap.bits[i], zoom = TheMap.zoom[i];
    row.cells[kLevelName] = Printf("Level%u=", static_cast<unsigned>(i));
    row.cells[kLevelBits] = Printf("%u", bits);
    char16_t number[kUnitTextSize], unit[kUnitTextSize];
    FormatDistance(number, unit, cell ? cell(TheMap, static_cast<int>(i)) : 0.0f);
    row.cells[kLevelGrid] = Printf("%s %s", ToUtf8(number).c_str(), ToUtf8(unit).c_str());
    const char *bits_name = LevelBitsName(bits);
    row.cells[kLevelGpsZoom] = Printf("%s", bits_name ? bits_name : "(INVALID)");
    const char *zoom_name = LevelZoomName(zoom);
    row.cells[kLevelMapSourceZoom] = zoom_name ? Printf("Zoom%u=%u (%s)", static_cast<unsigned>(i), zoom, zoom_name) : Printf("(INVALID)");
    rows.push_back(std::move(row));
  }
  return rows;
}

// With four levels, Remove works for levels 0 to 2 but not for 3 or -1. Insert and Change depend
// on the count alone.
level_buttons_t LevelButtonsForSelection(int32_t level) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const size_t n = TheMap.bits.size();
  level_buttons_t b;
  b.insert = n < kMaxLevels;
  // The last level holds no objects and cannot go; two levels are the fewest a map keeps.
  b.remove = n >= 3 && level >= 0 && static_cast<size_t>(level) + 1 != n;
  b.change = n >= 1;
  return b;
}

std::vector<level_choice_t> LevelBitsChoices() {
  uint32_t highest;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    highest = TheMap.type_set == &GarminTypeSet ? 24 : kMostBits;
  }
  std::vector<level_choice_t> out;
  // The floor of 10 ends the countdown long before the unsigned value could wrap, and a start of
  // at most 26 keeps the name from being null.
  for (uint32_t bits = highest; bits >= kFewestBits; --bits)
    out.push_back({bits, Printf("%u (%s)", bits, LevelBitsName(bits))});
  return out;
}

std::vector<level_choice_t> LevelZoomChoices() {
  std::vector<level_choice_t> out;
  for (uint32_t zoom = 0; zoom <= kLastZoom; ++zoom) out.push_back({zoom, Printf("%u (%s)", zoom, kZoomNames[zoom])});
  return out;
}

bool LevelSettingsOf(uint32_t level, uint32_t &bits, uint32_t &zoom) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // On false both outputs keep what the caller put there.
  if (level >= TheMap.bits.size() || level >= TheMap.zoom.size()) return false;
  bits = TheMap.bits[level];
  zoom = TheMap.zoom[level];
  return true;
}
