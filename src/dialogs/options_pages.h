#pragma once
// What the setting pages of the "Options" sheet show and what OK stores and changes in the
// running program, apart from their windows: QuickTick, Navi, I/O, View, Units, Edit and the
// read-only Bounds page. Each Load reads the settings as the page is first shown; each Apply
// is that page's OK. User-interface thread.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/pstring.h"

class SuspendKiller;

// ---- QuickTick ------------------------------------------------------------------------------

struct quick_tick_page_t {
  bool mini_map = false;     // ShowMiniMap
  bool ruler = true;         // ShowRuler
  bool grid = false;         // ShowGrid
  bool labels = true;        // ShowLabels
  bool auto_load = true;     // AutoLoadRecent
  bool backlight = true;     // Backlight
  bool full_screen = true;   // FullScreen 0: the box shows the inverse of the stored flag
  bool zoom_in_gps = true;   // ZoomInGps
};
quick_tick_page_t LoadQuickTickPage();
// Stores the eight settings, switches the power keeper (when there is one) to match the
// backlight box and redraws the map.
void ApplyQuickTickPage(const quick_tick_page_t &page, SuspendKiller *keeper);

// ---- Navi -----------------------------------------------------------------------------------

constexpr int kGpsUpdateChoices = 5;  // "1 s." to "5 s."
struct navi_page_t {
  bool lock_on_road = true;         // LockOnRoad
  bool show_compass = true;         // ShowCompass
  bool rotate_map = true;           // RotateMap
  bool keep_cursor_visible = true;  // KeepCursorVisible
  bool keep_track_visible = true;   // KeepTrackVisible
  // GPSUpdate - 1; -1 when the stored value is outside 1 to 5.
  int update_row = 0;
};
navi_page_t LoadNaviPage();
// Stores the page (GPSUpdate only with an update chosen), sets the map's rotation in the view
// and the road lock of the GPS cursor, and redraws the map.
void ApplyNaviPage(const navi_page_t &page);

// ---- I/O ------------------------------------------------------------------------------------

constexpr int kGpsPortChoices = 9;      // "Auto", "COM1" to "COM8"
constexpr int kGpsProtocolChoices = 3;  // "Auto", "GARMIN", "NMEA0183"
constexpr int kBaudChoices = 5;         // "2400" to "19200"
// The longest TracksFolder the page stores, as the track recorder reads it.
constexpr size_t kTracksFolderUnits = 260;
struct io_page_t {
  // Positions in the three lists; -1 where the stored value has no entry.
  int port_row = 0;
  int protocol_row = 0;
  int baud_row = 1;
  // As stored; an empty value (the program's folder) shows empty, since "\" would be the
  // device's root folder.
  pstring tracks_folder;
  bool record_track = false;
};
io_page_t LoadIoPage();
// OK, under MapLock: ComAuto with a port chosen, then "GPSProt" with a protocol chosen, then
// Baud with a baud rate chosen. Nothing without a port.
void ApplyIoPage(const io_page_t &page);
// Stored at once, before and regardless of OK. The folder is cut to kTracksFolderUnits.
void StoreTracksFolder(const pstring &folder);
void StoreRecordTrack(bool on);

// ---- View -----------------------------------------------------------------------------------

struct view_page_t {
  uint32_t background = 0;  // COLORREF
  bool hatched = true;      // TransparentPolygonFill
  uint32_t track_color = 0;
  pstring track_width;  // as typed
  uint32_t route_color = 0;
  pstring route_width;
};
view_page_t LoadViewPage();
// A click on "<hatched>" (or "<hollow>") changes what is stored.
bool FillChoiceChanges(bool hatched);
// Stores the page (widths through StoredWidth, 3 for 0) and redraws the map.
void ApplyViewPage(const view_page_t &page);

// A width box's text as stored: an unsigned number, 0 (also an empty or non-numeric text)
// giving `zero_width`, anything above 10 giving 10.
uint32_t StoredWidth(const pstring &text, uint32_t zero_width);

// ---- Units ----------------------------------------------------------------------------------

struct unit_entry_t {
  uint32_t string_id;
  int32_t value;
};
struct unit_list_t {
  const unit_entry_t *entries;
  size_t count;
};
// The five lists in the page's order.
enum : int { kUnitElevation, kUnitDistance, kUnitArea, kUnitAzimuth, kUnitPosition, kUnitLists };
extern const unit_list_t kUnitTables[kUnitLists];
// The value in memory that list `list` shows.
int32_t CurrentUnitValue(int list);
// The entry of `value`; -1 when the list has none.
int UnitRow(const unit_list_t &table, int32_t value);
// OK: each list's chosen value (none without a selection), in the order of kUnitTables. A value
// that differs from memory is set there and stored; a new elevation or distance unit redraws the
// map, a new position format repaints the map window.
void ApplyUnitsPage(const std::optional<int32_t> (&chosen)[kUnitLists]);

// ---- Edit -----------------------------------------------------------------------------------

struct edit_page_t {
  bool snap = true;   // OptionSnapToGrid as stored
  bool stick = true;  // OptionStick as stored
  uint32_t color = 0;
  pstring width;
};
edit_page_t LoadEditPage();
// Sets the snap and stick flags in memory, stores the page (the width 1 for 0) and redraws.
void ApplyEditPage(const edit_page_t &page);

// ---- Bounds ---------------------------------------------------------------------------------

struct bounds_page_t {
  pstring west, south, east, north;
};
// The sides of TheMap's bounds in the current position format, read under MapLock.
bounds_page_t LoadBoundsPage();
