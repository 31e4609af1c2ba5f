#pragma once
// The unit settings and the text of every number shown with a unit. The formatters read the
// in-memory settings at each call, so a change on the options page shows at the next repaint.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"

// Units of every number and unit buffer a formatter writes, terminating zero included.
constexpr size_t kUnitTextSize = 32;

// Each setting is one word written only by the user-interface thread and read by any thread.
struct unit_settings_t {
  // OptionElevationUnit: 0 feet, 1 metres
  std::atomic<int32_t> elevation_unit{1};
  // OptionDistanceUnit: 0 metric, 1 nautical, 2 statute (speeds follow it)
  std::atomic<int32_t> distance_unit{0};
  // OptionAreaUnit: 0 square metres and kilometres, 1 square feet and miles, 2 acres, 3 hectares
  std::atomic<int32_t> area_unit{0};
  // OptionAzimuthFormat: 0 degrees, 1 compass point
  std::atomic<int32_t> azimuth_format{0};
  // OptionPositionFormat: 0 +ddd.ddddd, 1 Hddd.ddddd°, 2 Hddd°mm.mmm', 3 Hddd°mm'ss.s"
  std::atomic<int32_t> position_format{2};
};

extern unit_settings_t UnitSettings;

// Reads the five settings once at start-up; a value outside its range gives its default.
void LoadUnitSettings();

// Every formatter writes a zero-terminated text of at most kUnitTextSize units (an empty one
// when the setting it follows is out of range) and, where it has a unit, the unit's name into
// the unit buffer, also of kUnitTextSize units.

// A latitude takes 'N' and 'S', a longitude 'E' and 'W'. Returns the units written.
int FormatCoordinate(char16_t *text, float degrees, char16_t positive, char16_t negative);
int FormatLatitude(char16_t *text, float degrees);
int FormatLongitude(char16_t *text, float degrees);
// Latitude, one blank, longitude.
int FormatPosition(char16_t *text, const point_t &p);

void FormatDistance(char16_t *text, char16_t *unit, float metres);
void FormatSpeed(char16_t *text, char16_t *unit, float kmh);
void FormatArea(char16_t *text, char16_t *unit, float square_metres);
// value_unit: 0 feet, 1 metres (the map header's codes). coarse rounds at .5, else at .95.
// The unit buffer may be null.
void FormatElevation(char16_t *text, char16_t *unit, float value, int32_t value_unit, uint8_t coarse);
void FormatElevationMetres(char16_t *text, char16_t *unit, float metres);
void FormatAzimuth(char16_t *text, float bearing);
void FormatTemperature(char16_t *text, char16_t *unit, float celsius);

// The magnitude-dependent notation the formatters share. Returns the units written.
int FormatNumber(char16_t *text, float v);
// Thousands separated by blanks; millions rounded to whole thousands.
int FormatGroupedInteger(char16_t *text, int32_t n);
// Decimal digits without leading zeros.
int FormatUnsigned(char16_t *text, uint32_t n);

// The long distance unit's name and its length in kilometres.
float GetDistanceUnit(char16_t *unit);
// The elevation unit's name and its length in metres.
float GetElevationUnit(char16_t *unit);
