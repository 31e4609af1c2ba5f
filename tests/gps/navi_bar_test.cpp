// The navigation strip's layout, its columns and the road name of its top line.
#include "gps/navi_bar.h"

#include <gtest/gtest.h>

#include "foundation/format_text.h"

namespace {

// Pins the exact pixel positions for one width, so a change to the rounding or the margins shows
// up as a changed number.
TEST(NaviBar, LayoutOfA240PixelStrip) {
  const navi_bar_layout_t l = PlanNaviBar(240, kNaviBarHeight);
  EXPECT_EQ(l.line_y, 17);
  EXPECT_EQ(std::vector<int32_t>(l.column_line_x, l.column_line_x + 4), (std::vector<int32_t>{53, 106, 159, 213}));
  // Values in the middle columns start 4 pixels right of their line (53 gives 57); the last starts
  // only 2 right of it, 215 after 213.
  EXPECT_EQ(std::vector<int32_t>(l.value_x, l.value_x + 5), (std::vector<int32_t>{3, 57, 110, 163, 215}));
  EXPECT_EQ(l.value_y, 28);
  EXPECT_EQ(std::vector<int32_t>(l.label_x, l.label_x + 5), (std::vector<int32_t>{3, 57, 110, 163, 218}));
  EXPECT_EQ(l.label_y, 18);
  // Half of the 240-pixel width.
  EXPECT_EQ(l.title_x, 120);
}

TEST(NaviBar, ErrorPairShowsEachErrorWithItsOwnUnit) {
  gps_text_fields_t f{};
  FormatText(f.odometer, kUnitTextSize, "12");
  FormatText(f.odometer_unit, kUnitTextSize, "km");
  FormatText(f.altitude, kUnitTextSize, "300");
  FormatText(f.altitude_unit, kUnitTextSize, "ft");
  // The two errors get different units on purpose: with the same unit, a label taken from the
  // wrong error would go unnoticed.
  FormatText(f.horizontal_error, kUnitTextSize, "9");
  FormatText(f.horizontal_error_unit, kUnitTextSize, "m");
  FormatText(f.vertical_error, kUnitTextSize, "49");
  FormatText(f.vertical_error_unit, kUnitTextSize, "ft");
  navi_column_t c[kNaviBarColumns];
  NaviBarColumns(f, false, c);
  EXPECT_EQ(c[2].value, f.odometer);
  EXPECT_EQ(c[2].label, f.odometer_unit);
  EXPECT_EQ(c[3].value, f.altitude);
  EXPECT_EQ(ToUtf8(c[4].label), "sat");
  // The flag swaps the odometer and altitude in columns 2 and 3 for the errors.
  NaviBarColumns(f, true, c);
  EXPECT_EQ(c[2].value, f.horizontal_error);
  EXPECT_EQ(c[2].label, f.horizontal_error_unit);
  EXPECT_EQ(c[3].value, f.vertical_error);
  // Feet, not the horizontal error's metres.
  EXPECT_EQ(ToUtf8(c[3].label), "ft");
  EXPECT_EQ(c[0].label, c[1].label);
}

TEST(NaviBar, RoadNameLosesItsTypeCode) {
  // A code is cut only when it is closed and short enough: four digits (1c04) go, while five
  // (12345) leave the label whole.
  const struct {
    const char16_t *label;
    const char16_t *name;
  } rows[] = {
      {u"~[0x2f]Main Street", u"Main Street"},
      {u"~[0x1c04]A1", u"A1"},
      {u"~[0x", u"~[0x"},
      {u"~[0x2f]", u""},
      {u"~[0x2f", u"~[0x2f"},
      {u"~[0x12345]X", u"~[0x12345]X"},
      {u"Main Street", u"Main Street"},
      {u"", u""},
  };
  for (const auto &row : rows) EXPECT_EQ(RoadNameWithoutCode(row.label), pstring(row.name)) << ToUtf8(row.label);
}

}  // namespace
