#pragma once
// Cell texts of measures in the user's units, which the GPS record pages and lists share, and a
// GPS record of an object when it is of the kind asked for.
#include <cstdint>

#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "geodesy/units.h"
#include "model/map_object.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"

// A value and its unit ("%s %s" unless told).
inline pstring ValueAndUnit(const char16_t *value, const char16_t *unit, const char *format = "%s %s") {
  char16_t text[2 * kUnitTextSize + 2];
  FormatText(text, sizeof text / sizeof text[0], format, ToUtf8(value).c_str(), ToUtf8(unit).c_str());
  return pstring(text);
}

inline pstring DistanceCell(double metres) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatDistance(value, unit, static_cast<float>(metres));
  return ValueAndUnit(value, unit);
}

inline pstring SpeedCell(double kmh) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatSpeed(value, unit, static_cast<float>(kmh));
  return ValueAndUnit(value, unit);
}

inline pstring ElevationCell(float metres) {
  char16_t value[kUnitTextSize], unit[kUnitTextSize];
  FormatElevationMetres(value, unit, metres);
  return ValueAndUnit(value, unit);
}

// The object's GPS record when it is of `kind`, else null.
template <class Record>
const Record *WtrRecordOf(const map_object_t &object, int32_t kind) {
  if (!object.extra || !object.extra->wtr || object.extra->wtr->kind != kind) return nullptr;
  return static_cast<const Record *>(object.extra->wtr);
}
