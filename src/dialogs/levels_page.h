#pragma once
// What the "Levels" options page and its "Level Settings" dialog show: one row per level of the
// map (bits, grid cell, the GPS and MapSource zoom names) and which of the page's buttons work.
// The changes themselves are the level actions (ChangeLevelSettings, InsertLevel, RemoveLevel).
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

// Null outside 10 to 26 bits and above zoom 8.
const char *LevelBitsName(uint32_t bits);
const char *LevelZoomName(uint32_t zoom);

enum : int { kLevelName, kLevelBits, kLevelGrid, kLevelGpsZoom, kLevelMapSourceZoom, kLevelColumns };
struct level_row_t {
  uint32_t level = 0;
  pstring cells[kLevelColumns];
};
// Takes MapLock.
std::vector<level_row_t> ListLevels();

// A map has at most this many levels: "Insert before" stops there.
constexpr size_t kMaxLevels = 10;
struct level_buttons_t {
  bool insert = false;
  bool remove = false;
  bool change = false;
};
// When row `level` becomes selected (-1: none has the selection mark). Takes MapLock. When the
// page opens, Insert follows this, and a map without levels disables Remove and Change.
level_buttons_t LevelButtonsForSelection(int32_t level);

// One entry of a "Level Settings" list: the value and "%d (%s)" of it and its name.
struct level_choice_t {
  uint32_t value;
  pstring text;
};
// Bits from the highest the map's type set takes (24 for the Garmin set, else 26) down to 10;
// zooms 0 to 8.
std::vector<level_choice_t> LevelBitsChoices();
std::vector<level_choice_t> LevelZoomChoices();
// The level's current bits and zoom; false for a level the map does not have.
bool LevelSettingsOf(uint32_t level, uint32_t &bits, uint32_t &zoom);
