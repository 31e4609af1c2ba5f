/*
 * Turns measurements, coordinates and bearings into display text in the chosen units.
 * LoadUnitSettings fills the shared UnitSettings, and the formatters that depend on a choice read
 * its field at call time, so a change shows in the next text. Text goes through a bounded writer
 * into the caller's buffer of kUnitTextSize units; a unit name goes to a second buffer, which may
 * be null. The last two functions return conversion factors instead of text.
 */
#include "geodesy/units.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/format_text.h"
#include "foundation/settings.h"

unit_settings_t UnitSettings;

namespace {

// UTF-8 of the degree sign, for the formats
#define DEG "\xC2\xB0"

// floor(x) as a signed 32-bit integer, saturated; 0 for not-a-number.
int32_t Floor(double x) {
  // Handled apart because casting not-a-number or an out-of-range value to an integer is undefined
  // in C++.
  if (std::isnan(x)) return 0;
  double f = std::floor(x);
  if (f >= 2147483647.0) return INT32_MAX;
  if (f <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// Appends to a caller's text of kUnitTextSize units, keeping it terminated at every step.
class text_writer_t {
 public:
  explicit text_writer_t(char16_t *text) : text_(text) { text_[0] = 0; }
  void Unit(char16_t u) {
    if (used_ + 1 < kUnitTextSize) {
      text_[used_++] = u;
      text_[used_] = 0;
    }
  }
  void Printf(const char *format, ...) TROVA_PRINTF(2, 3);
  int Count() const { return static_cast<int>(used_); }

 private:
  char16_t *text_;
  size_t used_ = 0;
};

void text_writer_t::Printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // The returned count moves the write position, so it has to stay below the room passed in, or
  // the next size would wrap around.
  used_ += FormatTextV(text_ + used_, kUnitTextSize - used_, format, args);
  va_end(args);
}

void SetUnit(char16_t *unit, const char16_t *name) {
  if (!unit) return;
  size_t i = 0;
  for (; name[i] && i + 1 < kUnitTextSize; ++i) unit[i] = name[i];
  unit[i] = 0;
}

void Clear(char16_t *text, char16_t *unit) {
  text[0] = 0;
  SetUnit(unit, u"");
}

// Whether a printed value rounded up to a whole 60 and must carry.
bool RoundsToSixty(const char *format, float v) {
  // Testing the printed form makes the carry agree with what is shown: with %06.3f, 59.9996 prints
  // as 60.000 and carries, 59.9994 does not.
  char printed[64];
  std::snprintf(printed, sizeof printed, format, static_cast<double>(v));
  return std::strtod(printed, nullptr) >= 60.0;
}

struct unit_setting_def_t {
  const char16_t *name;
  std::atomic<int32_t> unit_settings_t::*field;
  int32_t def;
  // values 0 .. count - 1 are valid
  int32_t count;
};

// A count must grow together with the code that handles its field, or LoadUnitSettings replaces
// the new value with the default.
const unit_setting_def_t kUnitSettingDefs[] = {
    {u"OptionElevationUnit", &unit_settings_t::elevation_unit, 1, 2},
    {u"OptionDistanceUnit", &unit_settings_t::distance_unit, 0, 3},
    {u"OptionAreaUnit", &unit_settings_t::area_unit, 0, 4},
    {u"OptionAzimuthFormat", &unit_settings_t::azimuth_format, 0, 2},
    {u"OptionPositionFormat", &unit_settings_t::position_format, 2, 4},
};

const char16_t *const kCompassPoints[8] = {u"N", u"NE", u"E", u"SE", u"S", u"SW", u"W", u"NW"};

}  // namespace

void LoadUnitSettings() {
  for (const unit_setting_def_t &d : kUnitSettingDefs) {
    // A stored value above INT32_MAX turns negative here and so also falls back to the default.
    auto v = static_cast<int32_t>(ReadSettingDword(d.name, static_cast<uint32_t>(d.def)));
    // A value no formatter knows would blank every text that follows this setting.
    (UnitSettings.*d.field) = (v >= 0 && v < d.count) ? v : d.def;
  }
}

int FormatCoordinate(char16_t *text, float v, char16_t positive, char16_t negative) {
  text_writer_t out(text);
  int32_t format = UnitSettings.position_format;
  if (format == 0) {
    out.Printf("%0.5f", static_cast<double>(v));
    return out.Count();
  }
  // The writer has already emptied the text, so an unknown format yields an empty string.
  if (format < 1 || format > 3) return 0;
  char16_t letter = v < 0 ? negative : positive;
  // Also turns -0 into 0, which would otherwise print as "-0.000" minutes.
  v = std::fabs(v);
  if (format == 1) {
    out.Unit(u' ');
    out.Unit(letter);
    out.Printf("%0.5f" DEG, static_cast<double>(v));
    return out.Count();
  }
  // Whole degrees are split off and the rest becomes minutes: 12.5 gives 12 degrees and 30.000
  // minutes.
  int32_t d = Floor(v);
  float m = (v - static_cast<float>(d)) * 60.0f;
  out.Unit(letter);
  if (format == 2) {
    if (RoundsToSixty("%06.3f", m)) ++d, m = 0;
    out.Printf("%d" DEG "%06.3f'", d, static_cast<double>(m));
    return out.Count();
  }
  int32_t s = Floor(m);
  float seconds = (m - static_cast<float>(s)) * 60.0f;
  if (RoundsToSixty("%04.1f", seconds)) ++s, seconds = 0;
  // The carry runs upwards: 59 minutes 59.97 seconds becomes 60 minutes, then one more degree and
  // 0 minutes.
  if (s >= 60) ++d, s -= 60;
  out.Printf("%d" DEG "%02d'%04.1f\"", d, s, static_cast<double>(seconds));
  return out.Count();
}

int FormatLatitude(char16_t *text, float degrees) { return FormatCoordinate(text, degrees, u'N', u'S'); }
int FormatLongitude(char16_t *text, float degrees) { return FormatCoordinate(text, degrees, u'E', u'W'); }

// Latitude (y) is written before longitude (x). Each goes to a local buffer first, because
// FormatCoordinate starts its text anew.
int FormatPosition(char16_t *text, const point_t &p) {
  char16_t lon[kUnitTextSize];
  FormatLongitude(lon, p.x);
  text_writer_t out(text);
  char16_t lat[kUnitTextSize];
  FormatLatitude(lat, p.y);
  for (const char16_t *u = lat; *u; ++u) out.Unit(*u);
  out.Unit(u' ');
  for (const char16_t *u = lon; *u; ++u) out.Unit(*u);
  return out.Count();
}

// Decimals shrink as the value grows: 0.25 gives 0.250, 12.5 gives 12.50, 250 gives 250.0 and
// 1234.6 gives 1 235. Nonzero negative values print with four decimals; not-a-number fails each
// comparison and ends as 0 through Floor.
int FormatNumber(char16_t *text, float v) {
  text_writer_t out(text);
  if (v < 1) {
    if (v == 0)
      out.Printf("0");
    else if (static_cast<double>(v) >= 0.1)
      out.Printf("%0.3f", static_cast<double>(v));
    else
      out.Printf("%0.4f", static_cast<double>(v));
  } else if (v < 100) {
    out.Printf("%0.2f", static_cast<double>(v));
  } else if (v < 1000) {
    out.Printf("%0.1f", static_cast<double>(v));
  } else {
    return FormatGroupedInteger(text, Floor(v + 0.5f));
  }
  return out.Count();
}

// From a million up the number is rounded to whole thousands, so 1234567 becomes 1 235 000, while
// 999999 becomes 999 999. Negative numbers take the first branch and are not grouped.
int FormatGroupedInteger(char16_t *text, int32_t n) {
  text_writer_t out(text);
  if (n < 1000) {
    out.Printf("%d", n);
  } else if (n < 1000000) {
    out.Printf("%d %03d", n / 1000, n % 1000);
  } else {
    // In 64 bits: n + 500 must not overflow near the top of the range.
    int64_t k = (static_cast<int64_t>(n) + 500) / 1000;
    int64_t m = k / 1000;
    out.Printf("%d %03d 000", static_cast<int>(m), static_cast<int>(k - m * 1000));
  }
  return out.Count();
}

int FormatUnsigned(char16_t *text, uint32_t n) {
  text_writer_t out(text);
  out.Printf("%u", static_cast<unsigned>(n));
  return out.Count();
}

void FormatDistance(char16_t *text, char16_t *unit, float v) {
  int32_t setting = UnitSettings.distance_unit;
  if (setting == 0) {
    if (v < 10) {
      text_writer_t(text).Printf("%0.1f", static_cast<double>(v));
      SetUnit(unit, u"m");
    } else if (v < 1000) {
      // The branch is chosen before rounding, so 999.6 shows as 1000 m, not 1.00 km.
      text_writer_t(text).Printf("%d", Floor(v + 0.5f));
      SetUnit(unit, u"m");
    } else {
      FormatNumber(text, v * 0.001f);
      SetUnit(unit, u"km");
    }
  } else if (setting == 1 || setting == 2) {
    // 1 / 1852 and 1 / 1609.3
    float u = v * (setting == 1 ? 0.0005399568f : 0.00062138814f);
    // Below one whole unit the text changes to feet: 1000 m is 0.54 nm and shows as 3281 ft.
    if (u < 1) {
      float feet = v * 3.28084f;
      if (feet < 10)
        text_writer_t(text).Printf("%0.1f", static_cast<double>(feet));
      else
        text_writer_t(text).Printf("%d", Floor(feet + 0.5f));
      SetUnit(unit, u"ft");
    } else {
      FormatNumber(text, u);
      SetUnit(unit, setting == 1 ? u"nm" : u"mi");
    }
  } else {
    Clear(text, unit);
  }
}

// Follows the distance setting: 100 km/h shows as 54 kt or 62 mph.
void FormatSpeed(char16_t *text, char16_t *unit, float kmh) {
  switch (UnitSettings.distance_unit) {
    case 0:
      text_writer_t(text).Printf("%0.0f", static_cast<double>(kmh));
      SetUnit(unit, u"km/h");
      break;
    case 1:
      text_writer_t(text).Printf("%0.0f", static_cast<double>(kmh * 0.5399568f));
      SetUnit(unit, u"kt");
      break;
    case 2:
      text_writer_t(text).Printf("%0.0f", static_cast<double>(kmh * 0.6213882f));
      SetUnit(unit, u"mph");
      break;
    default:
      Clear(text, unit);
  }
}

void FormatArea(char16_t *text, char16_t *unit, float v) {
  switch (UnitSettings.area_unit) {
    case 0:
      // v is in square metres; 100000 is the first value shown in square kilometres, as 0.100.
      if (v < 100000) {
        FormatGroupedInteger(text, Floor(v + 0.5f));
        SetUnit(unit, u"sq m");
      } else {
        FormatNumber(text, static_cast<float>(static_cast<double>(v) * 0.000001));
        SetUnit(unit, u"sq km");
      }
      break;
    case 1: {
      float u = v * 3.8612325e-07f;
      // The change from square feet to square miles lies near 25900 square metres.
      if (u < 0.01f) {
        // truncated, not rounded
        FormatGroupedInteger(text, Floor(v * 10.76391f));
        SetUnit(unit, u"sq ft");
      } else {
        FormatNumber(text, u);
        SetUnit(unit, u"sq mi");
      }
      break;
    }
    case 2:
      FormatNumber(text, static_cast<float>(static_cast<double>(v) * 0.00024709661477637757));
      SetUnit(unit, u"ac");
      break;
    case 3:
      FormatNumber(text, static_cast<float>(static_cast<double>(v) * 0.0001));
      SetUnit(unit, u"ha");
      break;
    default:
      Clear(text, unit);
  }
}

// value_unit says what v is in, 0 for feet and 1 for metres; it is converted only when the chosen
// unit differs, so 100 m shows as 328 ft. An unknown setting blanks the unit but still prints the
// unconverted number.
void FormatElevation(char16_t *text, char16_t *unit, float v, int32_t value_unit, uint8_t coarse) {
  switch (UnitSettings.elevation_unit) {
    case 0:
      SetUnit(unit, u"ft");
      if (value_unit == 1) v *= 3.28084f;
      break;
    case 1:
      SetUnit(unit, u"m");
      if (value_unit == 0) v *= 0.3048f;
      break;
    default:
      SetUnit(unit, u"");
  }
  text_writer_t out(text);
  // The sign comes before the rounding, so -0.2 shows as "-0".
  if (v < 0) {
    out.Unit(u'-');
    v = -v;
  }
  // With coarse set this rounds to the nearest whole number; otherwise 12.9 shows as 12 and 12.96
  // as 13.
  int32_t n = Floor(v + (coarse ? 0.5f : 0.05f));
  char16_t digits[kUnitTextSize];
  FormatUnsigned(digits, static_cast<uint32_t>(n < 0 ? 0 : n));
  for (const char16_t *u = digits; *u; ++u) out.Unit(*u);
}

void FormatElevationMetres(char16_t *text, char16_t *unit, float metres) {
  FormatElevation(text, unit, metres, 1, 0);
}

void FormatAzimuth(char16_t *text, float bearing) {
  switch (UnitSettings.azimuth_format) {
    case 0: {
      int32_t d = Floor(static_cast<double>(bearing + 0.5f)) % 360;
      // 359.6 rounds to a whole turn, which is north.
      if (d < 0) d += 360;
      text_writer_t(text).Printf("%d" DEG " true", d);
      break;
    }
    case 1: {
      float sector = static_cast<float>((static_cast<double>(bearing) + 22.5) * 0.022222222222222223);
      // Sectors are 45 degrees wide and centred on their points, hence the added 22.5. The mask
      // wraps the index: 350 gives 8, which becomes 0 (N), and -30 gives -1, which becomes 7 (NW).
      SetUnit(text, kCompassPoints[Floor(sector) & 7]);
      break;
    }
    default:
      text[0] = 0;
  }
}

void FormatTemperature(char16_t *text, char16_t *unit, float celsius) {
  text_writer_t(text).Printf("%0.1f", static_cast<double>(celsius));
  SetUnit(unit, u"\u00B0C");
}

namespace {

struct unit_choice_t {
  const char16_t *name;
  float factor;
};

// A setting outside its choices has no unit name and a factor of 1.
template <size_t N>
float PickUnit(int32_t setting, const unit_choice_t (&choices)[N], char16_t *unit) {
  // The setting is the index into choices, so their order must match the values the formatters
  // switch on.
  const bool known = setting >= 0 && static_cast<size_t>(setting) < N;
  SetUnit(unit, known ? choices[setting].name : u"");
  return known ? choices[setting].factor : 1.0f;
}

}  // namespace

// The factor is kilometres per chosen unit, so it converts from that unit, whereas FormatDistance
// converts to it from metres.
float GetDistanceUnit(char16_t *unit) {
  static const unit_choice_t kChoices[] = {{u"km", 1.0f}, {u"nm", 1.852f}, {u"mi", 1.6093f}};
  return PickUnit(UnitSettings.distance_unit, kChoices, unit);
}

// The factor is metres per chosen unit: 100 ft times 0.3048 is 30.48 m.
float GetElevationUnit(char16_t *unit) {
  static const unit_choice_t kChoices[] = {{u"ft", 0.3048f}, {u"m", 1.0f}};
  return PickUnit(UnitSettings.elevation_unit, kChoices, unit);
}
