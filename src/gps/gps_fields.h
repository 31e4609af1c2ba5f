#pragma once
// The GPS text fields: the current fix as the GPS panel and the navigation strip show it, with
// the trip odometer. A port thread rewrites them after every fix and status change; the panel's
// and the strip's paints on the user-interface thread read whole copies. Both happen under a
// lock of the fields' own, so no reader sees half a text and no port thread waits for a window.
//
// What the map window must do about the fix (turn to the course, repaint the cursor, keep it in
// view) is gathered with the fields and carried out on the user-interface thread.
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"
#include "geodesy/units.h"
#include "gps/gps_fix.h"

constexpr size_t kGpsPositionTextSize = 96;

struct gps_text_fields_t {
  char16_t speed[kUnitTextSize];
  char16_t speed_unit[kUnitTextSize];
  char16_t average_speed[kUnitTextSize];
  char16_t odometer[kUnitTextSize];
  char16_t odometer_unit[kUnitTextSize];
  char16_t altitude[kUnitTextSize];
  char16_t altitude_unit[kUnitTextSize];
  // A whole number in the elevation unit.
  char16_t vertical_error[kUnitTextSize];
  char16_t vertical_error_unit[kUnitTextSize];
  char16_t horizontal_error[kUnitTextSize];
  char16_t horizontal_error_unit[kUnitTextSize];
  char16_t position[kGpsPositionTextSize];
  char16_t fix_type[kUnitTextSize];
  char16_t satellites[kUnitTextSize];
};

// Width of one bar of the panel's SNR chart, `span` pixels wide: a bar a satellite in view and
// one more, 13 with none. A receiver may report any count, and the table holds 12, so the
// divisor stays from 2 to 13.
uint32_t SnrBarWidth(uint32_t span, int32_t in_view);

// "Invalid", "3D", "3d diff" ... by fix type; "Unknown" for any other value.
const char *FixTypeName(int32_t fix_type);

// A copy of every field at once.
void GetGpsTextFields(gps_text_fields_t &out);
// The fields, the odometer and the map window's requests from `fix` (any thread).
void UpdateGpsTextFields(const gps_fix_t &fix);
// "Reset Counters": the next fix with a time starts the trip again at 0.
void ResetGpsTrip();
// The strip's first look: its placeholders ("SPD", "ALT" ...) in the fields that have never
// been written, and the unit names of 0; fields that hold values keep them.
void SetNaviBarPlaceholders();
// Every field empty, the trip and the requests as at program start (tests).
void ResetGpsTextFields();

// What the fixes asked of the map window since the user-interface thread last looked.
struct gps_view_requests_t {
  // Turn the map (when its rotation flag is set) to `angle` radians.
  bool turn = false;
  float angle = 0.0f;
  // The position differs from the last one shown: the cursor moves.
  bool moved = false;
  // The latest position, for keeping the cursor in view.
  bool has_position = false;
  point_t position = {0.0f, 0.0f};
};
gps_view_requests_t TakeGpsViewRequests();
// User-interface thread: the turn (RedrawMap), the cursor's repaint (RepaintMapWindow) and,
// with KeepCursorVisible (default 1), the keep-in-view move.
void ApplyGpsViewRequests(const gps_view_requests_t &requests);

// When `position` lies outside the keep-in-view box (0.4 to 0.6 of the window's width, 0.2 to
// 0.3 of its height above the bottom edge, as the screen shows it, so turned with the map), the
// view moves it ahead of the travel (CenterViewLookAhead) and redraws; true when it moved.
// Nothing while the map is empty. Takes MapLock for the test, not for the move.
bool KeepGpsCursorInView(const point_t &position);
