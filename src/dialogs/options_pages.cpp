/*
 * Turns stored settings into plain page structures and writes edited ones back, with no window
 * code involved. A page's values come from its Load function as booleans, list rows and texts; its
 * Apply function takes the same structure, stores it and brings the running program into line
 * through shared state such as TheView, UnitSettings and the snap and stick flags. List rows count
 * from 0, with -1 for no usable choice, and an Apply keeps the stored value in that case. Redraws
 * come after the values are written, because painting may read them. The tracks folder and the
 * recording switch have store functions of their own, outside ApplyIoPage.
 */
#include "dialogs/options_pages.h"

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "geodesy/units.h"
#include "gps/gps_cursor.h"
#include "gps/suspend_killer.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "view/drawing_settings.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

// Sixteen units are ample: the largest 32-bit number has ten digits.
pstring Decimal(uint32_t value) {
  char16_t text[16];
  FormatText(text, 16, "%u", value);
  return text;
}

// A stored list position; -1 when the list has no such entry.
int StoredRow(const char16_t *name, uint32_t def, int count) {
  // The comparison is unsigned, so a huge stored value such as 0xFFFFFFFF is out of range and
  // cannot slip through as a negative row. With nine choices, 8 gives row 8 and 9 gives -1.
  const uint32_t value = ReadSettingDword(name, def);
  return value < static_cast<uint32_t>(count) ? static_cast<int>(value) : -1;
}

}  // namespace

// ---- QuickTick ------------------------------------------------------------------------------

quick_tick_page_t LoadQuickTickPage() {
  quick_tick_page_t page;
  page.mini_map = ReadSettingBool(u"ShowMiniMap", false);
  page.ruler = ReadSettingBool(u"ShowRuler", true);
  page.grid = ReadSettingBool(u"ShowGrid", false);
  page.labels = ReadSettingBool(u"ShowLabels", true);
  // Start-up loads the recent map when nothing is stored: the box shows what will happen.
  page.auto_load = ReadSettingBool(u"AutoLoadRecent", true);
  page.backlight = ReadSettingBool(u"Backlight", true);
  // The box is the inverse of the setting: stored 0 shows it checked, any other value unchecked.
  // ApplyQuickTickPage turns it round again, so the two must change together.
  page.full_screen = ReadSettingDword(u"FullScreen", 0) == 0;
  page.zoom_in_gps = ReadSettingBool(u"ZoomInGps", true);
  return page;
}

// The settings are written before the redraw at the end, since painting reads at least one of them
// back.
void ApplyQuickTickPage(const quick_tick_page_t &page, SuspendKiller *keeper) {
  WriteSettingBool(u"ShowGrid", page.grid);
  WriteSettingBool(u"ShowMiniMap", page.mini_map);
  WriteSettingBool(u"ShowRuler", page.ruler);
  WriteSettingBool(u"ShowLabels", page.labels);
  WriteSettingBool(u"AutoLoadRecent", page.auto_load);
  WriteSettingBool(u"Backlight", page.backlight);
  WriteSettingDword(u"FullScreen", page.full_screen ? 0 : 1);
  WriteSettingBool(u"ZoomInGps", page.zoom_in_gps);
  // The keeper may be null; the setting is stored all the same.
  if (keeper) keeper->Enable(page.backlight);
  // The map window's paint shows or hides the mini-map to match ShowMiniMap.
  RedrawMap();
}

// ---- Navi -----------------------------------------------------------------------------------

navi_page_t LoadNaviPage() {
  navi_page_t page;
  page.lock_on_road = ReadSettingBool(u"LockOnRoad", true);
  page.show_compass = ReadSettingBool(u"ShowCompass", true);
  page.rotate_map = ReadSettingBool(u"RotateMap", true);
  page.keep_cursor_visible = ReadSettingBool(u"KeepCursorVisible", true);
  // The track recorder keeps the track in view when nothing is stored.
  page.keep_track_visible = ReadSettingBool(u"KeepTrackVisible", true);
  // The stored number counts from 1 and the row from 0, so a stored 3 shows row 2. Both 0 and 6
  // are outside the list and give -1.
  const uint32_t update = ReadSettingDword(u"GPSUpdate", 1);
  page.update_row = update >= 1 && update <= kGpsUpdateChoices ? static_cast<int>(update) - 1 : -1;
  return page;
}

// Stores the page and also sets the two values that the running program keeps in memory, so that
// rotation and road lock do not wait for a restart. They are set before the redraw, which can then
// use them.
void ApplyNaviPage(const navi_page_t &page) {
  WriteSettingBool(u"ShowCompass", page.show_compass);
  WriteSettingBool(u"RotateMap", page.rotate_map);
  WriteSettingBool(u"LockOnRoad", page.lock_on_road);
  WriteSettingBool(u"KeepCursorVisible", page.keep_cursor_visible);
  WriteSettingBool(u"KeepTrackVisible", page.keep_track_visible);
  // Without a choice the stored period stays: -1 + 1 would stop the GPS updates.
  if (page.update_row >= 0 && page.update_row < kGpsUpdateChoices)
    WriteSettingDword(u"GPSUpdate", static_cast<uint32_t>(page.update_row + 1));
  TheView.rotate = page.rotate_map ? 1 : 0;
  RoadLockFlag = page.lock_on_road ? 1 : 0;
  RedrawMap();
}

// ---- I/O ------------------------------------------------------------------------------------

io_page_t LoadIoPage() {
  // Rows here equal the stored numbers, unlike the update period of the Navi page. Each list is
  // checked against its own length, so one bad value leaves the other two rows intact.
  io_page_t page;
  page.port_row = StoredRow(u"ComAuto", 0, kGpsPortChoices);
  page.protocol_row = StoredRow(u"GpsProt", 0, kGpsProtocolChoices);
  page.baud_row = StoredRow(u"Baud", 1, kBaudChoices);
  // One unit more than the longest folder, for the terminating zero. The size handed to the read
  // is in bytes, not in units.
  char16_t folder[kTracksFolderUnits + 1] = {};
  ReadSettingString(u"TracksFolder", folder, sizeof folder, u"");
  page.tracks_folder = folder;
  page.record_track = ReadSettingBool(u"RecordTrack", false);
  return page;
}

// The three choices are written in turn, and a missing one ends the chain for port and protocol:
// without a protocol the port is already stored, but the baud rate is not touched.
void ApplyIoPage(const io_page_t &page) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (page.port_row < 0) return;
  WriteSettingDword(u"ComAuto", static_cast<uint32_t>(page.port_row));
  if (page.protocol_row < 0) return;
  WriteSettingDword(u"GPSProt", static_cast<uint32_t>(page.protocol_row));
  // No baud rate chosen keeps the stored one; -1 would read as 4800 only by accident.
  if (page.baud_row >= 0) WriteSettingDword(u"Baud", static_cast<uint32_t>(page.baud_row));
}

// Cuts the folder so that it fits the buffer of LoadIoPage together with its terminator: 300 units
// store the first 260, and exactly 260 stay whole.
void StoreTracksFolder(const pstring &folder) {
  const pstring cut = folder.length() > kTracksFolderUnits ? pstring(folder.c_str(), kTracksFolderUnits) : folder;
  WriteSettingString(u"TracksFolder", cut.c_str());
}

void StoreRecordTrack(bool on) { WriteSettingBool(u"RecordTrack", on); }

// ---- View -----------------------------------------------------------------------------------

uint32_t StoredWidth(const pstring &text, uint32_t zero_width) {
  // Leading spaces are skipped. Anything left after the digits voids the whole text, so "7" gives
  // 7, but "7px" and "-7" count as 0 and yield the zero width.
  const char16_t *p = text.c_str();
  while (*p == u' ') ++p;
  uint32_t value = 0;
  bool digits = false;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    digits = true;
    // Saturates: every number above 10 stores 10.
    if (value <= 10) value = value * 10 + static_cast<uint32_t>(*p - u'0');
  }
  if (!digits || *p) value = 0;
  if (value == 0) return zero_width;
  return value > 10 ? 10 : value;
}

view_page_t LoadViewPage() {
  view_page_t page;
  page.background = ReadBackgroundColor();
  // Any nonzero number counts as hatched, and so does a missing setting.
  page.hatched = ReadSettingDword(u"TransparentPolygonFill", 1) != 0;
  page.track_color = ReadTrackColor();
  page.track_width = Decimal(ReadTrackWidth());
  page.route_color = ReadRouteColor();
  page.route_width = Decimal(ReadRouteWidth());
  return page;
}

// Compares with what is stored, not with the button chosen before. With hatched stored, a click on
// hollow is a change and a click on hatched is not.
bool FillChoiceChanges(bool hatched) { return (ReadSettingDword(u"TransparentPolygonFill", 1) != 0) != hatched; }

void ApplyViewPage(const view_page_t &page) {
  WriteSettingDword(u"Color_BG", page.background);
  WriteSettingBool(u"TransparentPolygonFill", page.hatched);
  WriteSettingDword(u"TrackColor", page.track_color);
  // An empty, unreadable or zero width becomes 3, and 25 becomes 10, so the stored width lies
  // between 1 and 10.
  WriteSettingDword(u"TrackWidth", StoredWidth(page.track_width, 3));
  WriteSettingDword(u"RouteColor", page.route_color);
  WriteSettingDword(u"RouteWidth", StoredWidth(page.route_width, 3));
  RedrawMap();
}

// ---- Units ----------------------------------------------------------------------------------

namespace {

// The row is the entry's place and the value is what gets stored, and they need not agree: here
// row 0 stands for value 1. Reordering entries only changes the display, while changing a value
// alters the meaning of settings already stored.
constexpr unit_entry_t kElevationEntries[] = {{1150, 1}, {1151, 0}};
constexpr unit_entry_t kDistanceEntries[] = {{1152, 0}, {1153, 1}, {1154, 2}};
// Hectares are value 3 and acres 2, though hectares come first.
constexpr unit_entry_t kAreaEntries[] = {{1155, 0}, {1156, 1}, {1157, 3}, {1158, 2}};
constexpr unit_entry_t kAzimuthEntries[] = {{1159, 0}, {1160, 1}};
constexpr unit_entry_t kPositionEntries[] = {{1170, 0}, {1171, 1}, {1172, 2}, {1173, 3}};

// Ties a unit list to its field in memory and to the name it is stored under, so that one function
// serves all five lists. The field is a pointer to member and is applied to UnitSettings.
struct unit_setting_t {
  std::atomic<int32_t> unit_settings_t::*field;
  const char16_t *name;
};
// In the order of kUnitTables.
constexpr unit_setting_t kUnitSettings[kUnitLists] = {
    {&unit_settings_t::elevation_unit, u"OptionElevationUnit"},
    {&unit_settings_t::distance_unit, u"OptionDistanceUnit"},
    {&unit_settings_t::area_unit, u"OptionAreaUnit"},
    {&unit_settings_t::azimuth_format, u"OptionAzimuthFormat"},
    {&unit_settings_t::position_format, u"OptionPositionFormat"},
};

template <size_t N>
constexpr unit_list_t Table(const unit_entry_t (&entries)[N]) {
  // The length is deduced from the array, so an entry added to a list is counted without further
  // change.
  return {entries, N};
}

// Sets and stores list `list`'s chosen value when it is new; true when it was.
bool ApplyUnit(int list, const std::optional<int32_t> &chosen) {
  // No choice means that the list had no selection; memory and the stored setting both stay.
  if (!chosen) return false;
  std::atomic<int32_t> &current = UnitSettings.*kUnitSettings[list].field;
  // The test is against memory, so a value equal to the current one is not written again.
  if (current.load() == *chosen) return false;
  current = *chosen;
  WriteSettingDword(kUnitSettings[list].name, static_cast<uint32_t>(*chosen));
  return true;
}

}  // namespace

const unit_list_t kUnitTables[kUnitLists] = {Table(kElevationEntries), Table(kDistanceEntries), Table(kAreaEntries),
                                             Table(kAzimuthEntries), Table(kPositionEntries)};

int32_t CurrentUnitValue(int list) {
  // A list number outside the table gives -1 and does not index past it.
  return list >= 0 && list < kUnitLists ? (UnitSettings.*kUnitSettings[list].field).load() : -1;
}

// Finds the row by value, since the two can differ: in the area list value 3 is row 2 and value 2
// is row 3.
int UnitRow(const unit_list_t &table, int32_t value) {
  for (size_t i = 0; i < table.count; ++i)
    if (table.entries[i].value == value) return static_cast<int>(i);
  return -1;
}

void ApplyUnitsPage(const std::optional<int32_t> (&chosen)[kUnitLists]) {
  // Both results are taken before they are combined. Written as one expression with ||, a changed
  // elevation unit would skip the call for the distance and lose that choice.
  const bool elevation = ApplyUnit(kUnitElevation, chosen[kUnitElevation]);
  const bool distance = ApplyUnit(kUnitDistance, chosen[kUnitDistance]);
  ApplyUnit(kUnitAzimuth, chosen[kUnitAzimuth]);
  ApplyUnit(kUnitArea, chosen[kUnitArea]);
  // The map shows elevations and distances (the ruler among them); azimuths and areas show in
  // the next text formatted.
  if (elevation || distance) RedrawMap();
  // Positions are drawn over the map picture, which stays as it is.
  if (ApplyUnit(kUnitPosition, chosen[kUnitPosition])) RepaintMapWindow();
}

// ---- Edit -----------------------------------------------------------------------------------

edit_page_t LoadEditPage() {
  edit_page_t page;
  page.snap = ReadSettingBool(u"OptionSnapToGrid", true);
  page.stick = ReadSettingBool(u"OptionStick", true);
  page.color = ReadNewObjectColor();
  page.width = Decimal(ReadNewObjectWidth());
  return page;
}

void ApplyEditPage(const edit_page_t &page) {
  // The flags in memory and the stored settings are set from the same boxes, so they agree after
  // OK.
  OptionSnapToGrid = page.snap ? 1 : 0;
  OptionStick = page.stick ? 1 : 0;
  WriteSettingBool(u"OptionSnapToGrid", page.snap);
  WriteSettingBool(u"OptionStick", page.stick);
  WriteSettingDword(u"Color_New", page.color);
  // An empty or zero width becomes 1 here, where the track and route widths use 3.
  WriteSettingDword(u"Width_New", StoredWidth(page.width, 1));
  RedrawMap();
}

// ---- Bounds ---------------------------------------------------------------------------------

bounds_page_t LoadBoundsPage() {
  // The lock is held over all four sides, so they belong to one state of the map.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // The sides map as x0 west, y0 south, x1 east and y1 north. The pair of letters passed with each
  // one tells the two axes apart.
  const rect_t &b = TheMap.bounds;
  char16_t text[kUnitTextSize];
  bounds_page_t page;
  FormatCoordinate(text, b.x0, u'E', u'W');
  page.west = text;
  FormatCoordinate(text, b.y0, u'N', u'S');
  page.south = text;
  FormatCoordinate(text, b.x1, u'E', u'W');
  page.east = text;
  FormatCoordinate(text, b.y1, u'N', u'S');
  page.north = text;
  return page;
}
