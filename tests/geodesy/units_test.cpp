/*
 * Checks the texts and unit names that the formatting functions write for numbers, coordinates,
 * distances, speeds, areas, elevations and azimuths, and the loading of the unit choices from the
 * settings store. The formatters take their unit or format from the global UnitSettings, so a test
 * sets the field first, refills the buffers and then calls. The fixture restores the defaults
 * around each test because that global outlives it. The store tests add real stored values, which
 * they delete before and after.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "geodesy/units.h"
#include "platform/settings_backend.h"

namespace {

// Turns the UTF-16 result into a narrow string that can be compared with the expected literals,
// degree sign included, and printed readably on failure.
std::string Utf8(const char16_t *text) { return ToUtf8(text); }

// Every test starts from the defaults and leaves them behind.
class Units : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // These values must stay equal to the defaults of LoadUnitSettings, which the store test lists
  // as 1, 0, 0, 0, 2.
  static void Reset() {
    UnitSettings.elevation_unit = 1;
    UnitSettings.distance_unit = 0;
    UnitSettings.area_unit = 0;
    UnitSettings.azimuth_format = 0;
    UnitSettings.position_format = 2;
  }
  // Buffers start full of 'x' so that a missing terminator or a skipped write shows.
  void Fill() {
    std::fill(std::begin(text), std::end(text), u'x');
    std::fill(std::begin(unit), std::end(unit), u'x');
  }
  // The eight extra characters belong to the test, so a write past kUnitTextSize lands in them and
  // can be seen as a lost 'x'.
  char16_t text[kUnitTextSize + 8];
  char16_t unit[kUnitTextSize + 8];
};

// The number of decimals falls as the value grows: four below 0.1, three below 1, two below 100,
// one below 1000, then grouped whole numbers. Zero is a bare "0", and a negative value counts as
// below 0.1, hence "-5.0000".
TEST_F(Units, FormatNumber) {
  struct row_t {
    float v;
    const char *text;
  } rows[] = {
      {0, "0"},           {0.05f, "0.0500"}, {0.1f, "0.100"},        {1, "1.00"},
      {99.994f, "99.99"}, {100, "100.0"},    {999.94f, "999.9"},     {1000, "1 000"},
      {999999.4f, "999 999"}, {1234567, "1 235 000"}, {-5, "-5.0000"},
      // past the 32-bit range the rounded integer stays at its largest value
      {3e38f, "2147 484 000"},
  };
  for (const row_t &r : rows) {
    Fill();
    int n = FormatNumber(text, r.v);
    EXPECT_EQ(Utf8(text), r.text) << r.v;
    // The returned length leaves out the terminator.
    EXPECT_EQ(n, static_cast<int>(std::u16string(text).size()));
  }
}

// From a million on, the number is rounded to whole thousands: 1499499 + 500 = 1499999 gives 1499
// thousands, while 1499500 + 500 = 1500000 gives 1500. Negative numbers are written plainly,
// without groups.
TEST_F(Units, FormatGroupedIntegerAndUnsigned) {
  struct row_t {
    int32_t n;
    const char *text;
  } rows[] = {
      {999, "999"}, {1000, "1 000"}, {12005, "12 005"}, {999999, "999 999"}, {1000000, "1 000 000"},
      {1499499, "1 499 000"}, {1499500, "1 500 000"}, {-7, "-7"}, {INT_MIN, "-2147483648"},
      // thousands of millions are not grouped; n + 500 overflowed 32 bits here
      {999999999, "1000 000 000"}, {INT_MAX, "2147 484 000"}, {INT_MAX - 500, "2147 483 000"},
  };
  for (const row_t &r : rows) {
    Fill();
    FormatGroupedInteger(text, r.n);
    EXPECT_EQ(Utf8(text), r.text) << r.n;
  }
  FormatUnsigned(text, 0);
  EXPECT_EQ(Utf8(text), "0");
  // Read as a signed number this value would be -1; ten digits show it is kept unsigned.
  EXPECT_EQ(FormatUnsigned(text, 4294967295u), 10);
  EXPECT_EQ(Utf8(text), "4294967295");
}

// The sign picks the letter in formats 1 to 3, while format 0 keeps the minus. The carry can run
// through two places: 12.99999 is 59.9994 minutes, so 59.96 seconds, which round to 60.0, fill the
// minute and then the degree, giving 13 degrees.
TEST_F(Units, FormatCoordinate) {
  struct row_t {
    int32_t format;
    float v;
    const char *text;
  } rows[] = {
      {0, 12.5f, "12.50000"},
      {1, 12.5f, " N12.50000\u00b0"},
      {2, 12.5f, "N12\u00b030.000'"},
      {3, 12.5f, "N12\u00b030'00.0\""},
      {0, -0.5f, "-0.50000"},
      {1, -0.5f, " S0.50000\u00b0"},
      {2, -0.5f, "S0\u00b030.000'"},
      {3, -123.25f, "S123\u00b015'00.0\""},
      // Rounding carries into the next minute and degree instead of showing 60.
      {2, 12.999999f, "N13\u00b000.000'"},
      {3, 12.999999f, "N13\u00b000'00.0\""},
      {3, 12.99999f, "N13\u00b000'00.0\""},
      {3, 12.5166636f, "N12\u00b031'00.0\""},
      {2, -12.999999f, "S13\u00b000.000'"},
      // negative zero is no southern coordinate, and no "-0.000" minutes
      {2, -0.0f, "N0\u00b000.000'"},
      // no such format
      {4, 12.5f, ""},
      {-1, 12.5f, ""},
  };
  for (const row_t &r : rows) {
    UnitSettings.position_format = r.format;
    Fill();
    int n = FormatCoordinate(text, r.v, u'N', u'S');
    EXPECT_EQ(Utf8(text), r.text) << "format " << r.format << " value " << r.v;
    EXPECT_EQ(n, static_cast<int>(std::u16string(text).size()));
  }
  UnitSettings.position_format = 2;
  // The point holds longitude in x and latitude in y, but the text puts latitude first.
  FormatPosition(text, {-0.5f, 12.5f});
  EXPECT_EQ(Utf8(text), "N12\u00b030.000' W0\u00b030.000'");
}

TEST_F(Units, TextsAreCutToTheBufferAndTerminated) {
  UnitSettings.position_format = 0;
  Fill();
  // "%0.5f" of 3e38 has 45 characters.
  EXPECT_EQ(FormatCoordinate(text, 3e38f, u'N', u'S'), 31);
  // 31 characters and the terminator fill the 32 places, and the next one must still hold its 'x'.
  EXPECT_EQ(text[31], 0);
  EXPECT_EQ(text[32], u'x');
  // The nearest float to 3e38 is not a round number; its leading digits show that the text is cut
  // at the end, not at the front.
  EXPECT_EQ(Utf8(text).substr(0, 10), "3000000005");
}

// The unit is chosen from the unrounded value: 999.6 m stays in metres and reads "1000", while
// 1000 m becomes "1.00" km. Likewise 1609.3 m is still 5280 ft and 1610 m is the first mile. The
// choice of decimals also precedes rounding, so 9.96 gives "10.0".
TEST_F(Units, FormatDistance) {
  struct row_t {
    int32_t setting;
    float metres;
    const char *text, *unit;
  } rows[] = {
      {0, 9.96f, "10.0", "m"},
      {0, 999.6f, "1000", "m"},
      {0, 1000, "1.00", "km"},
      {0, 1500000, "1 500", "km"},
      {1, 1, "3.3", "ft"},
      {1, 100, "328", "ft"},
      {1, 10000, "5.40", "nm"},
      {1, 500000, "270.0", "nm"},
      {2, 1609.3f, "5280", "ft"},
      {2, 1610, "1.00", "mi"},
      {2, 1000, "3281", "ft"},
      {2, 2000000, "1 243", "mi"},
  };
  for (const row_t &r : rows) {
    UnitSettings.distance_unit = r.setting;
    Fill();
    FormatDistance(text, unit, r.metres);
    EXPECT_EQ(Utf8(text), r.text) << r.setting << " " << r.metres;
    EXPECT_EQ(Utf8(unit), r.unit) << r.setting << " " << r.metres;
  }
}

// Speed has no setting of its own and follows the distance unit: 100 km/h / 1.852 = 53.996, shown
// as 54 knots. Temperature depends on no setting.
TEST_F(Units, FormatSpeedAndTemperature) {
  struct row_t {
    int32_t setting;
    float kmh;
    const char *text, *unit;
  } rows[] = {
      {0, 99.6f, "100", "km/h"},
      {1, 100, "54", "kt"},
      {2, 100, "62", "mph"},
  };
  for (const row_t &r : rows) {
    UnitSettings.distance_unit = r.setting;
    Fill();
    FormatSpeed(text, unit, r.kmh);
    EXPECT_EQ(Utf8(text), r.text);
    EXPECT_EQ(Utf8(unit), r.unit);
  }
  FormatTemperature(text, unit, -3.14f);
  EXPECT_EQ(Utf8(text), "-3.1");
  EXPECT_EQ(Utf8(unit), "\u00b0C");
}

// Here too the unit is settled before rounding: 99999.6 reads "100 000" sq m although 100000
// itself is given in square kilometres. The larger units get their decimals by size, as in
// FormatNumber, so 30000 square metres become "0.0116" sq mi.
TEST_F(Units, FormatArea) {
  struct row_t {
    int32_t setting;
    float square_metres;
    const char *text, *unit;
  } rows[] = {
      {0, 99999, "99 999", "sq m"},
      {0, 99999.6f, "100 000", "sq m"},
      {0, 100000, "0.100", "sq km"},
      {0, 2.5e9f, "2 500", "sq km"},
      // square feet are truncated: 10.76391 and 1076.391
      {1, 1, "10", "sq ft"},
      {1, 100, "1 076", "sq ft"},
      {1, 30000, "0.0116", "sq mi"},
      {2, 4047, "1.00", "ac"},
      {3, 10000, "1.00", "ha"},
      {3, 1234567, "123.5", "ha"},
  };
  for (const row_t &r : rows) {
    UnitSettings.area_unit = r.setting;
    Fill();
    FormatArea(text, unit, r.square_metres);
    EXPECT_EQ(Utf8(text), r.text) << r.setting << " " << r.square_metres;
    EXPECT_EQ(Utf8(unit), r.unit) << r.setting << " " << r.square_metres;
  }
}

// The value comes with its own unit, 0 for feet and 1 for metres, and is converted only if the
// setting differs: 1000 ft * 0.3048 = 304.8, shown as 305 m. With coarse set, 2.5 already rounds
// up to 3; without it 2.94 still gives 2 and only 2.96 gives 3.
TEST_F(Units, FormatElevation) {
  struct row_t {
    int32_t setting;
    float value;
    int32_t value_unit;
    uint8_t coarse;
    const char *text, *unit;
  } rows[] = {
      {1, 2.94f, 1, 0, "2", "m"},
      {1, 2.96f, 1, 0, "3", "m"},
      {1, 2.5f, 1, 1, "3", "m"},
      // the sign is written before the rounding
      {1, -3.4f, 1, 1, "-3", "m"},
      {1, -0.2f, 1, 1, "-0", "m"},
      {1, 1000, 0, 1, "305", "m"},
      {0, 100, 1, 1, "328", "ft"},
      {0, 100, 0, 0, "100", "ft"},
      // no such setting: no unit and no conversion
      {2, 100, 0, 0, "100", ""},
  };
  for (const row_t &r : rows) {
    UnitSettings.elevation_unit = r.setting;
    Fill();
    FormatElevation(text, unit, r.value, r.value_unit, r.coarse);
    EXPECT_EQ(Utf8(text), r.text) << r.setting << " " << r.value;
    EXPECT_EQ(Utf8(unit), r.unit) << r.setting << " " << r.value;
  }
  UnitSettings.elevation_unit = 1;
  // A caller that needs no unit name may pass null for it.
  FormatElevation(text, nullptr, 12, 1, 1);
  EXPECT_EQ(Utf8(text), "12");
}

// In format 1 a direction covers 45 degrees and includes its lower edge: (22.5 + 22.5) / 45 = 1 is
// NE, while 22.4 stays N. At 337.5 the quotient is 8, which has to wrap round to N.
TEST_F(Units, FormatAzimuth) {
  struct row_t {
    int32_t format;
    float bearing;
    const char *text;
  } rows[] = {
      {0, 90, "90\u00b0 true"},
      {0, 359.4f, "359\u00b0 true"},
      // a whole turn is north
      {0, 359.6f, "0\u00b0 true"},
      {0, 0, "0\u00b0 true"},
      {1, 337.5f, "N"},
      {1, 22.4f, "N"},
      {1, 22.5f, "NE"},
      {1, 180, "S"},
      {1, 300, "NW"},
      {2, 90, ""},
  };
  for (const row_t &r : rows) {
    UnitSettings.azimuth_format = r.format;
    Fill();
    FormatAzimuth(text, r.bearing);
    EXPECT_EQ(Utf8(text), r.text) << r.format << " " << r.bearing;
  }
}

TEST_F(Units, SettingsOutOfRangeWriteEmptyTexts) {
  // Both values lie one past the largest valid choice. The buffers are refilled before each
  // formatter, so an empty text proves that it wrote a terminator and did not merely leave an
  // earlier one.
  UnitSettings.distance_unit = 3;
  UnitSettings.area_unit = 4;
  Fill();
  FormatDistance(text, unit, 100);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(unit[0], 0);
  Fill();
  FormatSpeed(text, unit, 100);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(unit[0], 0);
  Fill();
  FormatArea(text, unit, 100);
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(unit[0], 0);
  Fill();
  // An unknown unit has length 1, so scaling by it leaves a value unchanged.
  EXPECT_EQ(GetDistanceUnit(unit), 1.0f);
  EXPECT_EQ(unit[0], 0);
}

// Distance units are measured in kilometres, elevation units in metres.
TEST_F(Units, UnitLengths) {
  struct row_t {
    int32_t setting;
    float length;
    const char *unit;
  } distance[] = {{0, 1, "km"}, {1, 1.852f, "nm"}, {2, 1.6093f, "mi"}},
    elevation[] = {{0, 0.3048f, "ft"}, {1, 1, "m"}, {-1, 1, ""}};
  for (const row_t &r : distance) {
    UnitSettings.distance_unit = r.setting;
    EXPECT_EQ(GetDistanceUnit(unit), r.length);
    EXPECT_EQ(Utf8(unit), r.unit);
  }
  for (const row_t &r : elevation) {
    UnitSettings.elevation_unit = r.setting;
    EXPECT_EQ(GetElevationUnit(unit), r.length);
    EXPECT_EQ(Utf8(unit), r.unit);
  }
}

// The order matters: the store test writes its arrays by index, and Loaded returns the fields in
// this same order.
const char16_t *const kSettingNames[] = {u"OptionElevationUnit", u"OptionDistanceUnit", u"OptionAreaUnit",
                                         u"OptionAzimuthFormat", u"OptionPositionFormat"};

// Works on the real settings key, so values stored under these five names are lost when the tests
// run.
class UnitSettingsStore : public Units {
 protected:
  void SetUp() override {
    Units::SetUp();
    // The key has to be open before Clean, which deletes through it. Cleaning here as well as at
    // the end removes what an interrupted run left behind.
    OpenSettingsKey();
    ASSERT_NE(SettingsKey, nullptr);
    Clean();
  }
  void TearDown() override {
    Clean();
    Units::TearDown();
  }
  static void Clean() {
    for (const char16_t *name : kSettingNames) PlatformDeleteSetting(SettingsKey, name);
  }
  static std::vector<int32_t> Loaded() {
    return {UnitSettings.elevation_unit, UnitSettings.distance_unit, UnitSettings.area_unit,
            UnitSettings.azimuth_format, UnitSettings.position_format};
  }
};

TEST_F(UnitSettingsStore, LoadReadsEachSettingAndFallsBackToItsDefault) {
  const std::vector<int32_t> defaults = {1, 0, 0, 0, 2};
  // Nothing stored (and a memory copy that differs): the defaults.
  UnitSettings.distance_unit = 2;
  // Must also overwrite the 2 set in memory, since a setting that is not stored means its default,
  // not the current value.
  LoadUnitSettings();
  EXPECT_EQ(Loaded(), defaults);

  // The largest valid value of each.
  const uint32_t valid[] = {0, 2, 3, 1, 3};
  for (size_t i = 0; i < 5; ++i) WriteSettingDword(kSettingNames[i], valid[i]);
  LoadUnitSettings();
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 2, 3, 1, 3}));

  // One past the range, and a wild value read as negative: the defaults, not blank texts.
  for (uint32_t wild : {0u, 0xFFFFFFFFu}) {
    const uint32_t past[] = {2, 3, 4, 2, 4};
    // A wild value of 0 only selects the past array; 0xFFFFFFFF is written to all five settings
    // and becomes -1 as a signed number.
    for (size_t i = 0; i < 5; ++i) WriteSettingDword(kSettingNames[i], wild ? wild : past[i]);
    LoadUnitSettings();
    EXPECT_EQ(Loaded(), defaults) << wild;
  }
  FormatDistance(text, unit, 100);
  EXPECT_EQ(Utf8(text), "100");
  EXPECT_EQ(Utf8(unit), "m");

  // A value of the wrong type or size is no setting.
  const char16_t two[] = u"2";
  // The string takes 4 bytes with its terminator, as many as a dword, so its size alone does not
  // give it away.
  PlatformWriteSetting(SettingsKey, u"OptionDistanceUnit", kSettingTypeString, two, sizeof two);
  uint16_t short_value = 2;
  // Here the type is right and 2 is a valid area unit, but only two of a dword's four bytes are
  // stored.
  PlatformWriteSetting(SettingsKey, u"OptionAreaUnit", kSettingTypeDword, &short_value, sizeof short_value);
  LoadUnitSettings();
  EXPECT_EQ(UnitSettings.distance_unit, 0);
  EXPECT_EQ(UnitSettings.area_unit, 0);
}

}  // namespace
