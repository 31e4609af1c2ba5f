#pragma once
// Scales of the view in metres per pixel: the scale menus of the three unit systems, fitting
// and zooming, the rounding of every chosen scale to two significant digits of the ruler, the
// ruler's text, and the shown level (one chosen level, or the automatic one for the scale).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"

struct map_object_t;

constexpr float kMinScale = 0.0666667f;   // 3 m over the metric ruler
constexpr float kMaxScale = 66666.664f;   // 3000 km
constexpr float kZoomInFactor = 0.8408964f;   // 2 to the power -1/4
constexpr float kZoomOutFactor = 1.1892071f;  // 2 to the power 1/4

// Row of a scale menu; a null label is a separator.
struct scale_row_t {
  const char16_t *label;
  float value;  // metres, or feet for small-unit rows and units otherwise outside the metric system
  uint8_t small_unit;
};
// The table of the current distance unit (metric, or nautical and statute) and its row count.
const scale_row_t *ScaleTable(size_t &rows);

// Scale at which the ruler shows the row's label in the row's unit; the current scale for a
// separator or a row outside the table.
float ScaleFromTableRow(uint32_t row);
// False for a separator (or a row outside the table); otherwise the item text, e.g. "1.5 km".
bool FormatScaleMenuItem(uint32_t row, char16_t *text, size_t units);

// Scale that shows the rectangle with 10 pixels to spare on every side; 0 for an empty one.
float FitScaleToRect(const rect_t &rect);
// Two significant digits of the ruler distance.
float RoundScale(float scale);
// New scale (clamped, rounded) keeping the map point under window pixel (x, y) in place.
// Nothing happens when the rounded scale is the current one. Takes MapLock; redraws after it.
void ZoomAround(float scale, int32_t x, int32_t y, bool redraw);
// Fits the whole map into the window, centred, and redraws.
void ZoomFullMap();

constexpr size_t kRulerTextSize = 32;
// The ruler's distance text ("10 km", "0.25 nm", "273 ft") and its length in pixels.
float FormatRulerDistance(float scale, char16_t *text, size_t units);

// The chosen shown level, else the automatic level for the scale. Takes MapLock.
int32_t GetLevelForScale(float scale);
// Whether an element or point item of `level` in an object whose end level is `end_level` is
// drawn at the shown level. W/T/R objects are drawn at every level; callers test that first.
bool IsElementLevelShown(int32_t level, int32_t end_level);
// -1 (automatic) or a level of the map: the shown level becomes it, true when it changed. Any
// other value rebuilds the level menu and leaves the shown level.
bool SetShownLevel(int32_t level);

// The "Levels" menu: "Auto" and the items of levels 0 to 9.
constexpr uint32_t kCmdLevelAuto = 33000;
constexpr uint32_t kCmdLevelFirst = 33002;
constexpr int32_t kMaxMenuLevels = 10;
struct level_menu_item_t {
  uint32_t command;
  int32_t level;
  bool greyed;
};
// The level items for the map's number of levels (RebuildLevelMenu writes them as "Level&%d").
std::vector<level_menu_item_t> LevelMenuItems(size_t level_count);
// The radio-checked item: "Auto" or that of the shown level.
uint32_t LevelMenuCheckedCommand();

// Selects the object as a whole and zooms onto it.
void LocateObject(map_object_t &object);

// Zoom, scale and level commands of the main window; false for any other command. Zooming and
// "Auto" are ignored while a load runs.
bool HandleViewCommand(uint32_t command);
