// What the number and coordinate fields of the dialogs accept.
#include "dialogs/field_checks.h"

#include <gtest/gtest.h>

#include "foundation/format_text.h"
#include "geodesy/units.h"

namespace {

// The kind decides which hemisphere letters and which range of degrees a text is held to.
constexpr coordinate_kind kLat = coordinate_kind::latitude;
constexpr coordinate_kind kLon = coordinate_kind::longitude;

TEST(FieldChecks, ARealFieldIsOneNumberAndNothingElse) {
  // The check and the getter are separate: "12 " is refused as a field, yet the getter still reads
  // 12 from its leading part, and "1.5e3" reads as 1.5. Text with no leading number reads as 0.
  const struct {
    const char16_t *text;
    bool real;
    float value;  // what the getter reads from the leading part
  } cases[] = {
      {u" -0.25", true, -0.25f},
      {u"+3", true, 3.0f},
      {u"12", true, 12.0f},
      {u"12 ", false, 12.0f},    // a trailing blank
      {u"1.5e3", false, 1.5f},   // no exponent
      {u"", false, 0.0f},
      {u"-", false, 0.0f},
      {u"x1", false, 0.0f},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IsRealText(c.text), c.real) << ToUtf8(c.text);
    EXPECT_FLOAT_EQ(RealTextValue(c.text), c.value) << ToUtf8(c.text);
  }
}

// Blanks around the number are allowed, but none inside it, and no sign or hex prefix. 4294967295
// is the largest 32-bit value; one more is refused instead of wrapping to 0.
TEST(FieldChecks, TheInputBoxTakesUnsignedDecimalNumbersOnly) {
  const struct {
    const char16_t *text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {u"0012", true, 12},  {u" 7 ", true, 7},   {u"4294967295", true, 4294967295u},
      {u"-5", false, 0},    {u"4294967296", false, 0}, {u"", false, 0},
      {u"1 2", false, 0},   {u"0x10", false, 0}, {u"+5", false, 0},
  };
  for (const auto &c : cases) {
    // 99 marks the variable, so a refused text can be seen to leave the caller's value alone.
    uint32_t value = 99;
    EXPECT_EQ(ReadUnsignedText(c.text, &value), c.ok) << ToUtf8(c.text);
    EXPECT_EQ(value, c.ok ? c.value : 99u) << ToUtf8(c.text);
  }
}

TEST(FieldChecks, PositionFieldsReadAsCoordinates) {
  point_t p{};
  // 30.5 minutes are 30.5 / 60 = 0.508333 degrees, added to 45. West turns 7.5 negative, and the
  // blank after the letter is accepted.
  ASSERT_TRUE(ReadPositionFields(u"N45°30.500'", u"W 7°30'", &p));
  EXPECT_NEAR(p.y, 45.508333f, 1e-5);
  EXPECT_NEAR(p.x, -7.5f, 1e-5);
  // A minus sign is a southern latitude.
  ASSERT_TRUE(ReadPositionFields(u"-12.25", u"13", &p));
  EXPECT_FLOAT_EQ(p.y, -12.25f);
  // Each line spoils one field: a latitude beyond 90, a letter without a number, an unknown
  // letter, and an empty longitude.
  EXPECT_FALSE(ReadPositionFields(u"N95", u"13", &p));
  EXPECT_FALSE(ReadPositionFields(u"N", u"13", &p));
  EXPECT_FALSE(ReadPositionFields(u"x45", u"13", &p));
  EXPECT_FALSE(ReadPositionFields(u"N45", u"", &p));
  EXPECT_TRUE(IsCoordinateText(u"E181", kLat) == false && IsCoordinateText(u"E179", kLon));
}

TEST(FieldChecks, TheRectangleNeedsWestBelowEastAndSouthBelowNorth) {
  // The edges are compared as signed degrees, so W1 to E1 is -1 to 1 and valid. Equal edges are
  // refused because the rectangle would have no width or height.
  const struct {
    const char16_t *west, *south, *east, *north;
    bool ok;
  } cases[] = {
      {u"E10", u"N50", u"E11", u"N51", true},
      {u"E10", u"N50", u"E10", u"N51", false},  // west = east
      {u"E11", u"N50", u"E10", u"N51", false},
      {u"E10", u"N51", u"E11", u"N51", false},  // south = north
      {u"W1", u"S1", u"E1", u"N1", true},
      {u"E10", u"N50", u"E11", u"x", false},
  };
  for (const auto &c : cases) {
    rect_t r = kEmptyRect;
    EXPECT_EQ(ReadRectangleFields(c.west, c.south, c.east, c.north, &r), c.ok) << ToUtf8(c.west) << ToUtf8(c.east);
    if (c.ok) {
      EXPECT_LT(r.x0, r.x1);
    }
  }
}

TEST(FieldChecks, ShownCoordinatesReadBackInEveryPositionFormat) {
  // The format is global and restored at the end. The checks between are EXPECTs, which carry on
  // after a failure, so the restoring line is still reached.
  const int32_t saved = UnitSettings.position_format;
  for (int32_t format = 0; format < 4; ++format) {
    UnitSettings.position_format = format;
    for (float v : {50.5f, -7.25f, 0.0f}) {
      const pstring lat = CoordinateText(v, kLat), lon = CoordinateText(v, kLon);
      EXPECT_TRUE(IsCoordinateText(lat, kLat)) << format << " " << ToUtf8(lat.c_str());
      EXPECT_TRUE(IsCoordinateText(lon, kLon)) << format << " " << ToUtf8(lon.c_str());
      EXPECT_NEAR(CoordinateTextValue(lat, kLat), v, 1e-4) << format;
    }
  }
  UnitSettings.position_format = saved;
  // These texts depend on the restored format showing degrees and minutes: 0.5 degrees is 30
  // minutes and 0.25 is 15.
  EXPECT_EQ(CoordinateText(50.5f, kLat), pstring(u"N50°30.000'"));
  EXPECT_EQ(CoordinateText(-7.25f, kLon), pstring(u"W7°15.000'"));
}

}  // namespace
