/*
 * Ties the view's scale, in metres per pixel, to the scale menu, the ruler's text, the zoom and
 * the map level drawn. A zoom stores the new scale in the shared TheView, moves the origin to suit
 * and updates the transform under MapLock; the redraw follows after the lock's scope. Conversions
 * read the distance unit at each call, and the ruler's pixel length depends on it. The level is a
 * pinned shown_level or, when that is negative, comes from comparing the scale with limits tied to
 * the map's bit counts.
 */
#include "view/scales.h"

#include <algorithm>
#include <cmath>

#include "formats/loader_flags.h"
#include "foundation/format_text.h"
#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

constexpr scale_row_t kSeparator = {nullptr, 0.0f, 0};

// Values are metres along the 45 pixel ruler, in the kilometre rows too ("1.5" is 1500);
// small_unit only picks the unit's name.
constexpr scale_row_t kMetricRows[] = {
    {u"10", 10, 1},          {u"15", 15, 1},          {u"20", 20, 1},          {u"30", 30, 1},
    {u"50", 50, 1},          {u"70", 70, 1},          kSeparator,              {u"100", 100, 1},
    {u"150", 150, 1},        {u"200", 200, 1},        {u"300", 300, 1},        {u"500", 500, 1},
    {u"700", 700, 1},        kSeparator,              {u"1", 1000, 0},         {u"1.5", 1500, 0},
    {u"2", 2000, 0},         {u"3", 3000, 0},         {u"5", 5000, 0},         {u"7", 7000, 0},
    kSeparator,              {u"10", 10000, 0},       {u"15", 15000, 0},       {u"20", 20000, 0},
    {u"30", 30000, 0},       {u"50", 50000, 0},       {u"70", 70000, 0},       kSeparator,
    {u"100", 100000, 0},     {u"150", 150000, 0},     {u"200", 200000, 0},     {u"300", 300000, 0},
    {u"500", 500000, 0},     {u"700", 700000, 0},     kSeparator,              {u"1000", 1000000, 0},
    {u"1500", 1500000, 0},   {u"2000", 2000000, 0},   {u"3000", 3000000, 0},
};
// A row's index is its menu command less 2800, separators included, so inserting a row shifts the
// commands of those after it.
static_assert(std::size(kMetricRows) == 39);

// Unlike the metric rows, these values are in the unit of their label: feet with small_unit,
// otherwise statute or nautical miles.
constexpr scale_row_t kImperialRows[] = {
    {u"20", 20, 1},     {u"30", 30, 1},     {u"50", 50, 1},     {u"80", 80, 1},     kSeparator,
    {u"120", 120, 1},   {u"200", 200, 1},   {u"300", 300, 1},   {u"500", 500, 1},   {u"800", 800, 1},
    kSeparator,         {u"0.2", 0.2f, 0},  {u"0.3", 0.3f, 0},  {u"0.5", 0.5f, 0},  {u"0.7", 0.7f, 0},
    kSeparator,         {u"1", 1, 0},       {u"1.5", 1.5f, 0},  {u"2.5", 2.5f, 0},  {u"4", 4, 0},
    {u"7", 7, 0},       kSeparator,         {u"10", 10, 0},     {u"15", 15, 0},     {u"25", 25, 0},
    {u"40", 40, 0},     {u"70", 70, 0},     kSeparator,         {u"100", 100, 0},   {u"150", 150, 0},
    {u"250", 250, 0},   {u"400", 400, 0},   {u"700", 700, 0},   kSeparator,         {u"1000", 1000, 0},
    {u"1500", 1500, 0},
};
static_assert(std::size(kImperialRows) == 36);

// Metres of the long unit outside the metric system; 0 in the metric system. Any value but
// nautical (1) and statute (2) counts as metric everywhere.
float LongUnitMetres() {
  switch (UnitSettings.distance_unit.load()) {
    case 1: return 1852.0f;
    case 2: return 1609.3f;
    default: return 0.0f;
  }
}

constexpr float kMetricRuler = 45.0f;
constexpr float kFootMetres = 0.3048f;

// Largest scale at which a level of 27 - i bits per coordinate is the automatic level.
constexpr float kLevelLimits[18] = {0.0f,      0.6666667f, 1.7777778f, 2.6666667f, 6.6666665f, 11.111111f,
                                    26.666666f, 44.444443f, 66.666664f, 177.77777f, 266.66666f, 666.66669f,
                                    1111.1111f, 2666.6667f, 4444.4443f, 11111.111f, 17777.777f, 26666.666f};

// The limit of a level with `bits` bits; bit counts from files outside 10 to 27 take the
// nearest row.
float LevelLimit(uint32_t bits) {
  const int64_t i = 27 - static_cast<int64_t>(bits);
  return kLevelLimits[std::clamp<int64_t>(i, 0, 17)];
}

std::string UnitName(uint32_t id) { return ToUtf8(LoadResString(id)); }

uint32_t LongUnitName() { return UnitSettings.distance_unit.load() == 2 ? kStrMiles : kStrNauticalMiles; }

// ZoomAround's step with MapLock held; false when the scale stays.
bool ZoomLocked(float s, int32_t x, int32_t y) {
  // Clamped before rounding, since RoundScale takes a logarithm and needs a positive scale.
  s = RoundScale(std::clamp(s, kMinScale, kMaxScale));
  view_state_t &v = TheView;
  if (s == v.scale) return false;
  const float ny = kMetresPerDegree / s;
  const float nx = kMetresPerDegree * TheMap.cos_mid_lat / s;
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(v.client_height - y);
  // Keeps the map point under (x, y) in place: 100 pixels from the left, going from 1000 to 2000
  // pixels per degree moves the origin by 0.1 - 0.05 = 0.05. This needs the old pixels_per_degree,
  // so UpdateViewTransform has to come after.
  v.origin_x += fx / v.pixels_per_degree_x - fx / nx;
  v.origin_y += fy / v.pixels_per_degree_y - fy / ny;
  v.scale = s;
  UpdateViewTransform();
  return true;
}

}  // namespace

const scale_row_t *ScaleTable(size_t &rows) {
  if (LongUnitMetres() == 0.0f) {
    rows = std::size(kMetricRows);
    return kMetricRows;
  }
  rows = std::size(kImperialRows);
  return kImperialRows;
}

float ScaleFromTableRow(uint32_t row) {
  size_t rows;
  const scale_row_t *table = ScaleTable(rows);
  if (row >= rows || !table[row].label) return TheView.scale;
  const scale_row_t &r = table[row];
  const float unit = LongUnitMetres();
  // 0.0222222 is 1 / 45, one over the ruler's pixels: the 100 metre row gives 2.22222 metres per
  // pixel.
  if (unit == 0.0f) return r.value * 0.0222222f;
  // For nautical miles the ruler is 83.34 pixels long, so the row of 1 gives 1 / 83.34 * 1852 =
  // 22.22 metres per pixel and the row of 500 feet gives 1.83.
  const float ruler = unit * 0.045f;
  return r.small_unit ? r.value / ruler * kFootMetres : r.value / ruler * unit;
}

bool FormatScaleMenuItem(uint32_t row, char16_t *text, size_t units) {
  size_t rows;
  const scale_row_t *table = ScaleTable(rows);
  if (row >= rows || !table[row].label) return false;
  const bool metric = LongUnitMetres() == 0.0f;
  const uint32_t unit = table[row].small_unit ? (metric ? kStrMetres : kStrFeet) : (metric ? kStrKilometres : LongUnitName());
  FormatText(text, units, "%s %s", ToUtf8(table[row].label).c_str(), UnitName(unit).c_str());
  return true;
}

float FitScaleToRect(const rect_t &r) {
  const float width = r.x1 > r.x0 ? r.x1 - r.x0 : 0.0f;
  const float height = r.y1 > r.y0 ? r.y1 - r.y0 : 0.0f;
  const int32_t cw = TheView.client_width > 20 ? TheView.client_width - 20 : 20;
  const int32_t ch = TheView.client_height > 20 ? TheView.client_height - 20 : 20;
  const float sx = width * kMetresPerDegree / static_cast<float>(cw) * TheMap.cos_mid_lat;
  const float sy = height * kMetresPerDegree / static_cast<float>(ch);
  // The larger scale shows more ground, so both sides fit. A rectangle without size gives 0, which
  // has to be clamped before use.
  return sx > sy ? sx : sy;
}

// Rounds the scale so that the ruler's distance has two significant digits: in metric, 2.3 spans
// 103.5 metres, which becomes 100 and returns 2.2222.
float RoundScale(float s) {
  float k = kMetricRuler;
  const float unit = LongUnitMetres();
  // Below 4 the rounding is done in feet along the ruler: 0.147638 is 0.045 * 3.28084. From 4 on,
  // 45 * s counts thousandths of the long unit, which has the same digits, so the metric factor
  // serves.
  if (unit != 0.0f && s < 4.0f) k = unit * 0.147638f;
  const float d = k * s;
  const float e = static_cast<float>(std::log10(static_cast<double>(d)));
  const float m = std::pow(10.0f, e - std::floor(e));
  const float p = std::pow(10.0f, std::floor(e));
  return std::floor(m * 10.0f + 0.5f) * 0.1f / k * p;
}

void ZoomAround(float scale, int32_t x, int32_t y, bool redraw) {
  bool changed;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    changed = ZoomLocked(scale, x, y);
  }
  if (changed && redraw) RedrawMap();
}

void ZoomFullMap() {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    view_state_t &v = TheView;
    // A map of one point has no size: the fit gives 0, which is no scale.
    v.scale = std::clamp(FitScaleToRect(TheMap.bounds), kMinScale, kMaxScale);
    // The origin below needs the pixels per degree of the new scale, and the transform then has to
    // take in the new origin, hence two calls.
    UpdateViewTransform();
    // Half the map less half the window, in degrees: a map 2 degrees wide in a window showing 1.6
    // gets 0.2. The result is negative when the window is the wider.
    v.origin_x = RectWidth(TheMap.bounds) * 0.5f - static_cast<float>(v.client_width) / (v.pixels_per_degree_x * 2.0f);
    v.origin_y = RectHeight(TheMap.bounds) * 0.5f - static_cast<float>(v.client_height) / (v.pixels_per_degree_y * 2.0f);
    UpdateViewTransform();
  }
  RedrawMap();
}

float FormatRulerDistance(float s, char16_t *text, size_t units) {
  const float unit = LongUnitMetres();
  if (unit == 0.0f) {
    const float c = s * kMetricRuler;
    const bool km = c >= 1000.0f;
    const float v = km ? c * 0.001f : c;
    const std::string name = UnitName(km ? kStrKilometres : kStrMetres);
    const int32_t tenths = FloorToInt((v + 0.01f) * 10.0f + 0.5f);
    if (tenths % 10 == 0)
      FormatText(text, units, "%d %s", tenths / 10, name.c_str());
    else
      FormatText(text, units, "%d.%d %s", tenths / 10, tenths % 10, name.c_str());
    return kMetricRuler;
  }
  const float ruler = unit * 0.045f;
  float f = s * 0.045f;
  uint32_t name_id = LongUnitName();
  // The limit lies just under 0.2, so the 0.2 row keeps its long unit despite float error. Below
  // it the text changes to feet while the ruler keeps its length.
  if (f < 0.1999f) {
    f = s * 3.28084f * ruler;
    name_id = kStrFeet;
  }
  const std::string name = UnitName(name_id);
  // A value that rounds up into the next range takes that range's form.
  if (f < 0.999f) {
    const int32_t n = FloorToInt(f * 100.0f + 0.5f);
    // 0.998 rounds to 100 hundredths, falls through and prints as 1; in the same way 9.98 prints
    // as 10 further down.
    if (n < 100) {
      if (n % 10 == 0)
        FormatText(text, units, "0.%d %s", n / 10, name.c_str());
      else
        FormatText(text, units, "0.%02d %s", n, name.c_str());
      return ruler;
    }
  }
  if (f < 9.99f) {
    const int32_t n = FloorToInt(f * 10.0f + 0.5f);
    if (n < 100) {
      if (n % 10 == 0)
        FormatText(text, units, "%d %s", n / 10, name.c_str());
      else
        FormatText(text, units, "%d.%d %s", n / 10, n % 10, name.c_str());
      return ruler;
    }
  }
  FormatText(text, units, "%d %s", FloorToInt(f + 0.5f), name.c_str());
  return ruler;
}

int32_t GetLevelForScale(float s) {
  const int32_t shown = TheView.shown_level;
  if (shown >= 0) return shown;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<uint32_t> &bits = TheMap.bits;
  const size_t n = bits.size();
  if (n < 2) return 0;
  int32_t k = 0;
  // Counts the limits under s to get the bits the scale calls for: at s = 10 four limits lie
  // below, so b = 22, and a map with levels of 24, 22 and 20 bits gets level 1.
  for (size_t i = 1; i < 18; ++i)
    if (kLevelLimits[i] < s) ++k;
  const uint32_t b = static_cast<uint32_t>(26 - k);
  if (b > bits[0]) return 0;
  for (size_t j = 0; j + 2 <= n; ++j)
    if (bits[j] <= b) return static_cast<int32_t>(j);
  return static_cast<int32_t>(n - 2);
}

namespace {

// With an end level beyond its own, an element shows at every level between, both included: level
// 1 with end 3 shows at 1, 2 and 3. Otherwise it shows at its own level only.
bool ShownAtLevel(int32_t level, int32_t end_level, int32_t shown) {
  if (level < end_level) return level <= shown && shown <= end_level;
  return level == shown;
}

}  // namespace

bool IsElementLevelShown(int32_t level, int32_t end_level) {
  const int32_t shown = TheView.shown_level;
  if (shown >= 0) return ShownAtLevel(level, end_level, shown);
  // DrawMapObject gets here with MapLock already held by the renderer's caller, so the lock must
  // let the same thread enter again.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const std::vector<uint32_t> &bits = TheMap.bits;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(bits.size(), INT32_MAX));
  if (n == 0) return true;
  // With one level that level is the automatic one, as GetLevelForScale has it.
  if (n == 1) return ShownAtLevel(level, end_level, 0);
  const float s = TheView.scale;
  const int32_t last = std::min(std::max(level, end_level), n - 2);
  // Asks whether the automatic level lies in the element's range. Level i covers the scales above
  // the limit of i - 1 up to its own; level 0 has no lower end and level n - 2 no upper one. An
  // element on the last level alone runs through no i and stays hidden.
  for (int32_t i = std::max(level, 0); i <= last; ++i) {
    const float limit = LevelLimit(bits[static_cast<size_t>(i)]);
    if (i == n - 2 && s > limit) return true;
    if (i == 0 && s <= limit) return true;
    if (i > 0 && LevelLimit(bits[static_cast<size_t>(i - 1)]) < s && s <= limit) return true;
  }
  return false;
}

// True only when the level changed and the caller has to redraw. An unchanged level returns false
// at once; one the map lacks also rebuilds the menu.
bool SetShownLevel(int32_t level) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (level == TheView.shown_level) return false;
    if (level == -1 || (level >= 0 && static_cast<size_t>(level) < TheMap.bits.size())) {
      TheView.shown_level = level;
      return true;
    }
  }
  RebuildLevelMenu();
  UpdateMenuState();
  return false;
}

std::vector<level_menu_item_t> LevelMenuItems(size_t level_count) {
  std::vector<level_menu_item_t> items;
  const int32_t n = static_cast<int32_t>(std::min<size_t>(level_count, kMaxMenuLevels));
  for (int32_t i = 0; i < n; ++i) {
    // The last level holds no objects and is greyed, unless it is the map's only level.
    const bool greyed = level_count >= 2 && level_count <= kMaxMenuLevels && static_cast<size_t>(i) == level_count - 1;
    items.push_back({kCmdLevelFirst + static_cast<uint32_t>(i), i, greyed});
  }
  return items;
}

uint32_t LevelMenuCheckedCommand() {
  const int32_t shown = TheView.shown_level;
  return shown < 0 ? kCmdLevelAuto : kCmdLevelFirst + static_cast<uint32_t>(shown);
}

void LocateObject(map_object_t &object) {
  ClearSelection();
  rect_t r = kEmptyRect;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (object_list_t &list : TheMap.lists)
      for (map_object_t &o : list.objects)
        if (&o == &object && !IsObjectHidden(o)) {
          ExtendRectByRect(r, o.bbox);
          Selection.push_back({&list, &o, -1, {0.0f, 0.0f}, nullptr});
        }
  }
  // A narrow object gets 0.001 degrees more on each side, so that a single point still has a size
  // to fit.
  if (!(r.x1 - r.x0 >= 0.02f)) {
    r.x0 -= 0.001f;
    r.x1 += 0.001f;
  }
  if (!(r.y1 - r.y0 >= 0.02f)) {
    r.y0 -= 0.001f;
    r.y1 += 0.001f;
  }
  ZoomAround(FitScaleToRect(r), TheView.client_width / 2, TheView.client_height / 2, false);
  CenterViewOn({(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f});
  RedrawMap();
}

bool HandleViewCommand(uint32_t command) {
  const bool busy = LoaderBusy.load() != 0;
  const int32_t cx = TheView.client_width / 2;
  const int32_t cy = TheView.client_height / 2;
  if (command == 32800) {
    // The command counts as handled even when the loader is busy and nothing is done; false is
    // kept for commands outside the ranges here.
    if (busy) return true;
    bool empty;
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      empty = RectIsEmpty(TheMap.bounds);
    }
    if (!empty) ZoomFullMap();
  } else if (command == 32801 || command == 32802) {
    if (!busy) ZoomAround(TheView.scale * (command == 32801 ? kZoomInFactor : kZoomOutFactor), cx, cy, true);
  } else if (command >= 2800 && command <= 2899) {
    if (!busy) ZoomAround(ScaleFromTableRow(command - 2800), cx, cy, true);
  } else if (command == kCmdLevelAuto) {
    if (busy) return true;
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      TheView.shown_level = -1;
    }
    RedrawMap();
    UpdateMenuState();
  } else if (command >= kCmdLevelFirst && command < kCmdLevelFirst + kMaxMenuLevels) {
    if (SetShownLevel(static_cast<int32_t>(command - kCmdLevelFirst))) {
      RedrawMap();
      UpdateMenuState();
    }
  } else if (command >= 2300 && command <= 2399) {
    SetShownLevel(static_cast<int32_t>(command - 2300));
    RedrawMap();
    UpdateMenuState();
  } else {
    return false;
  }
  return true;
}
