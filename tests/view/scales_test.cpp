/*
 * Checks the arithmetic between metres per pixel, the ruler's text and the map's detail levels,
 * and then the functions that change the view with it. The early tests call pure conversions on
 * literal scales; the later ones set TheMap and TheView by hand, call a zoom, level or command
 * function, and read back the view and the recorded service calls. Those two globals are shared
 * state, so a test that sets the scale directly calls UpdateViewTransform before it relies on
 * pixels per degree. TakeServiceCalls hands over the recorded calls and empties the record, so it
 * is also called just to drop earlier ones. The last test checks from a second thread that view
 * changes wait for MapLock.
 */
#include "view/scales.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "foundation/format_text.h"
#include "view_fixture.h"

namespace {

using trova_test::TakeServiceCalls;
using view_test::ViewTest;
using Calls = std::vector<std::string>;

class Scales : public ViewTest {
 protected:
  // Gives the map one level per bit count, finest first in these tests, with a zoom entry for each
  // so that both arrays keep the same length.
  static void SetLevels(std::vector<uint32_t> bits) {
    // The size has to be read before the move on the next line, which leaves the parameter in an
    // unspecified state.
    TheMap.zoom.assign(bits.size(), 0);
    TheMap.bits = std::move(bits);
  }
};

std::string Text(const char16_t *t) { return ToUtf8(t); }

// A menu row stands for a round distance on a ruler of fixed pixel length: 45 pixels for unit 0,
// 83.34 for unit 1 and 72.4185 for unit 2. Row 15 of unit 0 gives 33.3333 m/px * 45 = 1500 m,
// shown as "1.5 km"; row 16 of unit 1 gives 22.2222 * 83.34 = 1852 m, which is 1 nm.
TEST_F(Scales, TableRowsShowTheirLabelOnTheRuler) {
  const struct {
    int32_t unit;
    uint32_t row;
    float scale;
    const char *item;
  } cases[] = {
      {0, 0, 0.222222f, "10 m"},       {0, 15, 33.3333f, "1.5 km"},      {0, 21, 222.222f, "10 km"},
      {0, 38, 66666.6f, "3000 km"},    {1, 0, 0.0731462f, "20 ft"},      {1, 16, 22.2222f, "1 nm"},
      {1, 35, 33333.3f, "1500 nm"},    {2, 0, 0.08418f, "20 ft"},        {2, 11, 4.44444f, "0.2 mi"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " row " << c.row);
    UnitSettings.distance_unit = c.unit;
    // The tolerance is relative because the scales run from 0.07 to 66666.
    EXPECT_NEAR(ScaleFromTableRow(c.row), c.scale, c.scale * 1e-4f);
    char16_t text[32];
    ASSERT_TRUE(FormatScaleMenuItem(c.row, text, 32));
    EXPECT_EQ(Text(text), c.item);
  }
}

// A row without an item gives back the current scale, so using it as a zoom target changes
// nothing. Row 1000 shows that a row far past the table is accepted as input too.
TEST_F(Scales, SeparatorsAndRowsPastTheTableAreNoItems) {
  const struct {
    int32_t unit;
    uint32_t row;
  } cases[] = {{0, 6}, {0, 34}, {0, 39}, {1, 4}, {1, 33}, {1, 36}, {2, 1000}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " row " << c.row);
    UnitSettings.distance_unit = c.unit;
    char16_t text[32] = u"x";
    EXPECT_FALSE(FormatScaleMenuItem(c.row, text, 32));
    EXPECT_EQ(ScaleFromTableRow(c.row), TheView.scale);
  }
}

// The scale is turned into the ruler's distance, cut to two significant digits and turned back.
// For unit 0, 373.733 * 45 = 16818 m becomes 17000 m, and 17000 / 45 = 377.778.
TEST_F(Scales, RoundScaleKeepsTwoDigitsOfTheRuler) {
  const struct {
    int32_t unit;
    float in, out;
  } cases[] = {
      {0, 444.0f, 444.444f},          // 19 980 m -> 20 km
      {0, 373.733f, 377.778f},        // 16 818 m -> 17 km
      {0, 0.0666667f, 0.0666667f},    // 3 m
      {0, 66666.664f, 66666.67f},     // 3000 km
      {0, 1.1f, 1.1111111f},          // 49.5 m -> 50 m
      {1, 1.0f, 0.9874716f},          // 273.4 ft -> 270 ft
      {1, 4.5f, 4.4444447f},          // at and above 4 m/px the metric digits serve
      {2, 2.0f, 2.0202545f},          // 475.2 ft -> 480 ft
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " scale " << c.in);
    UnitSettings.distance_unit = c.unit;
    // The tolerance of two millionths leaves room for float rounding only; a wrong second digit
    // would be off by about one percent or more.
    EXPECT_NEAR(RoundScale(c.in), c.out, c.out * 2e-6f);
  }
}

// The scale that fits is the larger of the two axes' needs. The margins take 20 pixels from each
// axis, so the divisors are 220 across and 248 down.
TEST_F(Scales, FitScaleKeepsTenPixelsAroundTheRectangle) {
  // A degree of longitude is cos_mid_lat times as long as one of latitude, so with 0.5 the
  // horizontal need is halved.
  TheMap.cos_mid_lat = 0.5f;
  // 2 degrees over 220 pixels, times the cosine, against 1 degree over 248 pixels.
  EXPECT_FLOAT_EQ(FitScaleToRect({0.0f, 0.0f, 2.0f, 1.0f}), 2.0f * kMetresPerDegree / 220.0f * 0.5f);
  // Here the height decides: 1 / 248 = 0.0040 against 0.5 / 220 * 0.5 = 0.0011.
  EXPECT_FLOAT_EQ(FitScaleToRect({0.0f, 0.0f, 0.5f, 1.0f}), kMetresPerDegree / 248.0f);
  // Zero means that the rectangle gives no scale. Both an empty rectangle and a single point
  // return it, so a caller must clamp the result before dividing by it.
  EXPECT_EQ(FitScaleToRect(kEmptyRect), 0.0f);
  EXPECT_EQ(FitScaleToRect({3.0f, 4.0f, 3.0f, 4.0f}), 0.0f);
  // A window of 20 pixels or less counts as 20.
  TheView.client_width = 5;
  // Without that floor, 5 - 20 would make the divisor negative. The rectangle has no height, so
  // the width alone decides.
  EXPECT_FLOAT_EQ(FitScaleToRect({0.0f, 0.0f, 2.0f, 0.0f}), 2.0f * kMetresPerDegree / 20.0f * 0.5f);
}

// The asked scale is clamped to the limits and rounded to two ruler digits, and the origin then
// moves so that the point under the given pixel stays put. Zooming in from 20 km on the ruler
// lands on 17 km (377.778 m/px), zooming out on 24 km (533.333 m/px). Zero is clamped to the
// smallest scale like 0.01.
TEST_F(Scales, ZoomAroundClampsRoundsAndKeepsThePixelsPoint) {
  TheMap.bounds = {10.0f, 50.0f, 12.0f, 51.0f};
  const struct {
    float asked, result;
    int32_t x, y;
  } cases[] = {
      {100000.0f, 66666.67f, 120, 134},
      {0.01f, 0.0666667f, 0, 0},
      {444.444f * kZoomInFactor, 377.778f, 200, 30},
      {444.444f * kZoomOutFactor, 533.333f, 17, 250},
      {0.0f, 0.0666667f, 120, 134},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asked);
    // Every case starts from the same view, since the one before left its own scale and origin
    // behind.
    TheView.scale = 444.444f;
    TheView.origin_x = 0.3f;
    TheView.origin_y = 0.1f;
    UpdateViewTransform();
    // The map point at the pixel's corner, counted from the window's bottom edge.
    auto at = [&c] {
      return point_t{static_cast<float>(c.x) / TheView.pixels_per_degree_x + TheView.origin_x,
                     static_cast<float>(268 - c.y) / TheView.pixels_per_degree_y + TheView.origin_y};
    };
    const point_t before = at();
    TakeServiceCalls();
    ZoomAround(c.asked, c.x, c.y, true);
    EXPECT_NEAR(TheView.scale, c.result, c.result * 2e-6f);
    // The derived pixels per degree must follow the new scale; a stale value would draw the map at
    // the old size.
    EXPECT_NEAR(TheView.pixels_per_degree_y, kMetresPerDegree / c.result, 1e-5f * kMetresPerDegree / c.result);
    const point_t after = at();
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);
    EXPECT_EQ(TakeServiceCalls(), Calls{"RedrawMap"});
  }
}

// The comparison is made after rounding: 444 * 45 = 19980 m rounds to 20 km, the distance that is
// already shown.
TEST_F(Scales, ZoomAroundToTheSameScaleDoesNothing) {
  TheMap.bounds = {10.0f, 50.0f, 12.0f, 51.0f};
  // Taken from RoundScale rather than written as a literal, so that it matches bit for bit what
  // ZoomAround computes.
  TheView.scale = RoundScale(444.444f);
  UpdateViewTransform();
  // A marker value: any recentring would move it.
  TheView.origin_x = 0.25f;
  ZoomAround(444.0f, 10, 10, true);  // rounds to the current scale
  EXPECT_EQ(TheView.origin_x, 0.25f);
  EXPECT_TRUE(TakeServiceCalls().empty());
  // With the last argument false the scale changes but no redraw is requested, which leaves that
  // to the caller.
  ZoomAround(1000.0f, 10, 10, false);
  EXPECT_TRUE(TakeServiceCalls().empty());
  EXPECT_NEAR(TheView.scale, 1000.0f, 0.01f);
}

// Fits the bounds and centres them. Across, 2 degrees times the cosine of 50.5 degrees is about
// 1.27 over 220 pixels, more than 1 degree over 248, so the width decides.
TEST_F(Scales, ZoomFullMapCentresTheMap) {
  TheMap.bounds = {10.0f, 50.0f, 12.0f, 51.0f};
  TheMap.cos_mid_lat = std::cos(50.5f * 3.14159265f / 180.0f);
  ZoomFullMap();
  EXPECT_FLOAT_EQ(TheView.scale, FitScaleToRect(TheMap.bounds));  // not rounded
  EXPECT_EQ(TakeServiceCalls(), Calls{"RedrawMap"});
  // The wider axis fills the window but for 10 pixels each side; both are centred.
  EXPECT_NEAR(MapXToScreen(10.0f), 10, 1);
  EXPECT_NEAR(MapXToScreen(12.0f), 230, 1);
  // The two edges lie at equal distances from the middle of the rows 0 to 267, so their positions
  // add up to 267.
  EXPECT_NEAR(MapYToScreen(50.0f) + MapYToScreen(51.0f), 267, 1);
}

// One waypoint or one POI: bounds of a single point must still give a usable scale.
TEST_F(Scales, ZoomFullMapOfOnePointKeepsTheSmallestScale) {
  TheMap.bounds = {24.9f, 60.2f, 24.9f, 60.2f};
  ZoomFullMap();
  // The fit returns 0 for a point, and the clamp raises it to kMinScale. Pixels per degree are
  // kMetresPerDegree divided by the scale, so a scale of 0 would make them infinite and spoil the
  // origin.
  EXPECT_FLOAT_EQ(TheView.scale, kMinScale);
  ASSERT_TRUE(std::isfinite(TheView.pixels_per_degree_x));
  ASSERT_TRUE(std::isfinite(TheView.origin_x));
  EXPECT_EQ(MapXToScreen(24.9f), 120);
  EXPECT_EQ(MapYToScreen(60.2f), 133);
}

// The function writes the text and returns the ruler's length in pixels, which depends on the unit
// and not on the scale. The distance is rounded for display: 43.5556 * 45 = 1960 m reads "2 km",
// and for unit 1, 50 * 83.34 = 4167 m is 2.25 nm and reads "2.3 nm".
TEST_F(Scales, RulerTexts) {
  const struct {
    int32_t unit;
    float scale;
    const char *text;
    float length;
  } cases[] = {
      {0, 222.222f, "10 km", 45.0f},   {0, 0.5f, "22.5 m", 45.0f},     {0, 43.5556f, "2 km", 45.0f},
      {0, 20.0f, "900 m", 45.0f},      {0, 33.3333f, "1.5 km", 45.0f}, {1, 4.5f, "0.2 nm", 83.34f},
      {1, 1.0f, "273 ft", 83.34f},     {1, 22.2222f, "1 nm", 83.34f},  {1, 22.1556f, "1 nm", 83.34f},
      {1, 6.0f, "0.27 nm", 83.34f},    {1, 50.0f, "2.3 nm", 83.34f},   {1, 500.0f, "23 nm", 83.34f},
      {1, 221.8f, "10 nm", 83.34f},    {2, 0.08418f, "20 ft", 72.4185f},
      {2, 22.2222f, "1 mi", 72.4185f},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " scale " << c.scale);
    UnitSettings.distance_unit = c.unit;
    char16_t text[kRulerTextSize];
    EXPECT_NEAR(FormatRulerDistance(c.scale, text, kRulerTextSize), c.length, 1e-3f);
    EXPECT_EQ(Text(text), c.text);
  }
}

// The scale is turned into a bit count, and the first level with at most that many bits is taken.
// 5 m/px asks for 23 bits, which skips the level of 24 and takes the one of 22. With several
// levels the choice stops at the last but one, so level 2 stays hidden even at 5000 m/px.
TEST_F(Scales, AutomaticLevelFollowsTheScale) {
  SetLevels({24, 22, 20});
  const struct {
    float scale;
    int32_t level;
    bool shown[3];
  } cases[] = {
      {2.0f, 0, {true, false, false}},    // 24 bits
      {5.0f, 1, {false, true, false}},    // 23 bits
      {20.0f, 1, {false, true, false}},   // 21 bits: none has so few, the last but one
      {5000.0f, 1, {false, true, false}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scale);
    TheView.scale = c.scale;
    EXPECT_EQ(GetLevelForScale(c.scale), c.level);
    for (int32_t level = 0; level < 3; ++level) EXPECT_EQ(IsElementLevelShown(level, level), c.shown[level]) << level;
  }
  // An object spanning levels 0 to 2 shows through whichever of them is automatic.
  for (float s : {2.0f, 5.0f, 5000.0f}) {
    TheView.scale = s;
    EXPECT_TRUE(IsElementLevelShown(0, 2)) << s;
  }
}

// A chosen level overrides the scale. An element shows when the chosen level lies between its own
// level and its end level, both included.
TEST_F(Scales, ChosenLevelShowsWhatSpansIt) {
  SetLevels({24, 22, 20, 18});
  TheView.shown_level = 1;
  EXPECT_EQ(GetLevelForScale(2.0f), 1);
  const struct {
    int32_t level, end;
    // An end below the element's own level, as in {1, 0}, still leaves it visible on its own
    // level; {2, 0} does not stretch it down to level 1.
    bool shown;
  } cases[] = {{0, 2, true}, {1, 1, true}, {1, 0, true}, {0, 0, false}, {2, 3, false}, {2, 0, false}, {0, 1, true}};
  for (const auto &c : cases) EXPECT_EQ(IsElementLevelShown(c.level, c.end), c.shown) << c.level << " " << c.end;
}

// With no levels there is nothing to filter by, so any pair of levels passes, even one whose end
// lies below its start, and the automatic level falls back to 0.
TEST_F(Scales, MapWithoutLevelsShowsEverything) {
  EXPECT_TRUE(IsElementLevelShown(0, 0));
  EXPECT_TRUE(IsElementLevelShown(5, 2));
  EXPECT_EQ(GetLevelForScale(100.0f), 0);
}

// A map of one level: that level is the automatic one at every scale, and its menu item works.
TEST_F(Scales, OneLevelMapShowsItsLevel) {
  SetLevels({24});
  // There is no last but one level here, so a single level has to be chosen as it is, up to
  // kMaxScale.
  for (float s : {kMinScale, 2.0f, 444.444f, kMaxScale}) {
    TheView.scale = s;
    EXPECT_EQ(GetLevelForScale(s), 0);
    EXPECT_TRUE(IsElementLevelShown(0, 0)) << s;
    EXPECT_FALSE(IsElementLevelShown(1, 1)) << s;
  }
  const std::vector<level_menu_item_t> items = LevelMenuItems(1);
  ASSERT_EQ(items.size(), 1u);
  // Menu commands are 33002 plus the level; 33000 is the automatic choice.
  EXPECT_EQ(items[0].command, 33002u);
  EXPECT_FALSE(items[0].greyed);
  EXPECT_TRUE(SetShownLevel(0));
}

// Bit counts come from files; outside 10 to 27 they take the nearest row of the limits.
TEST_F(Scales, BitCountsOutsideTheLimitTableTakeItsEnds) {
  // More than 27 bits count as 27 (limit 0), fewer than 10 as 10 (26 666.666 m/px).
  SetLevels({0xFFFFFFFFu, 3, 2, 40});
  const struct {
    float scale;
    bool shown[4];
  } cases[] = {
      {kMinScale, {false, true, false, false}},
      {20000.0f, {false, true, false, false}},
      {30000.0f, {false, false, true, false}},  // past level 1's limit: the last but one
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scale);
    TheView.scale = c.scale;
    for (int32_t level = 0; level < 4; ++level) EXPECT_EQ(IsElementLevelShown(level, level), c.shown[level]) << level;
  }
  // 18 bits at 100 m/px: the first level of at most that many.
  EXPECT_EQ(GetLevelForScale(100.0f), 1);
}

// The menu holds at most ten items, and the map's last level is greyed if it is among them. With
// 12 levels the last is level 11, which has no item, so nothing is greyed; a map's only level
// stays usable.
TEST_F(Scales, LevelMenuGreysTheLastOfUpToTenLevels) {
  const struct {
    size_t levels;
    size_t items;
    int32_t greyed;  // -1 none
  } cases[] = {{0, 0, -1}, {1, 1, -1}, {2, 2, 1}, {3, 3, 2}, {10, 10, 9}, {12, 10, -1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.levels);
    const std::vector<level_menu_item_t> items = LevelMenuItems(c.levels);
    ASSERT_EQ(items.size(), c.items);
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].command, 33002u + i);
      EXPECT_EQ(items[i].level, static_cast<int32_t>(i));
      EXPECT_EQ(items[i].greyed, static_cast<int32_t>(i) == c.greyed);
    }
  }
}

// Returns true only when the shown level changes. It asks for no redraw itself; the command
// handler does that after a true result.
TEST_F(Scales, SetShownLevel) {
  SetLevels({24, 22, 20});
  EXPECT_TRUE(SetShownLevel(2));
  EXPECT_EQ(LevelMenuCheckedCommand(), 33004u);
  EXPECT_FALSE(SetShownLevel(2));
  EXPECT_TRUE(TakeServiceCalls().empty());
  // A level the map lacks rebuilds the menu and keeps the level.
  for (int32_t wrong : {3, 5, -2}) {
    EXPECT_FALSE(SetShownLevel(wrong));
    EXPECT_EQ(TheView.shown_level, 2);
    EXPECT_EQ(TakeServiceCalls(), (Calls{"RebuildLevelMenu", "UpdateMenuState"}));
  }
  EXPECT_TRUE(SetShownLevel(-1));
  EXPECT_EQ(LevelMenuCheckedCommand(), 33000u);
}

// The return value says whether the command belongs to the view, not whether it had an effect:
// 32803 is left to others, while a zoom during a load is swallowed and still returns true.
TEST_F(Scales, ViewCommands) {
  SetLevels({24, 22, 20});
  TheMap.bounds = {10.0f, 50.0f, 12.0f, 51.0f};
  UpdateViewTransform();
  EXPECT_FALSE(HandleViewCommand(32803));
  EXPECT_TRUE(HandleViewCommand(32801));
  EXPECT_NEAR(TheView.scale, 377.778f, 1e-3f);
  // 2800 plus a row of the scale table; row 21 is 10 km, or 222.222 m/px.
  EXPECT_TRUE(HandleViewCommand(2800 + 21));
  EXPECT_NEAR(TheView.scale, 222.222f, 1e-3f);
  EXPECT_EQ(TakeServiceCalls(), (Calls{"RedrawMap", "RedrawMap"}));
  // Level 1 from the menu redraws; the same again does not; 2300 + level always does.
  EXPECT_TRUE(HandleViewCommand(33003));
  EXPECT_TRUE(HandleViewCommand(33003));
  EXPECT_TRUE(HandleViewCommand(2301));
  EXPECT_EQ(TakeServiceCalls(), (Calls{"RedrawMap", "UpdateMenuState", "RedrawMap", "UpdateMenuState"}));
  // While a load runs zooming and "Auto" do nothing.
  LoaderBusy = 1;
  for (uint32_t command : {32800u, 32801u, 32802u, 2800u, 33000u}) EXPECT_TRUE(HandleViewCommand(command));
  EXPECT_NEAR(TheView.scale, 222.222f, 1e-3f);
  EXPECT_EQ(TheView.shown_level, 1);
  EXPECT_TRUE(TakeServiceCalls().empty());
  LoaderBusy = 0;
  EXPECT_TRUE(HandleViewCommand(33000));
  EXPECT_EQ(TheView.shown_level, -1);
  EXPECT_TRUE(HandleViewCommand(32800));
  // The change to automatic redraws and updates the menu, while the full map only redraws.
  EXPECT_EQ(TakeServiceCalls(), (Calls{"RedrawMap", "UpdateMenuState", "RedrawMap"}));
  // Full map of an empty map does nothing.
  ClearMapData(TheMap);
  EXPECT_TRUE(HandleViewCommand(32800));
  EXPECT_TRUE(TakeServiceCalls().empty());
}

TEST_F(Scales, LocateObjectSelectsAndCentresIt) {
  TheMap.bounds = {10.0f, 50.0f, 12.0f, 51.0f};
  UpdateViewTransform();
  map_object_t *o = AddNewObject(TheMap, kKindPoint);
  o->bbox = {11.0f, 50.5f, 11.0f, 50.5f};
  // A second object in the same place: the selection must hold the object passed in, not whatever
  // a search at that position would find.
  map_object_t *other = AddNewObject(TheMap, kKindPoint);
  other->bbox = o->bbox;
  LocateObject(*o);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, o);
  EXPECT_EQ(Selection[0].list, &TheMap.lists[kKindPoint]);
  // An element of -1 stands for the whole object.
  EXPECT_EQ(Selection[0].element, -1);
  // A point is widened to 0.002 degrees, then fitted and centred.
  EXPECT_NEAR(TheView.scale, 1.02222f, 1e-5f);  // 0.002 degrees over 220 pixels, rounded to 46 m
  EXPECT_EQ(MapXToScreen(11.0f), 120);
  EXPECT_EQ(MapYToScreen(50.5f), 133);
  EXPECT_EQ(TakeServiceCalls().back(), "RedrawMap");
}

// Every thread changes the view under MapLock: with the lock held here, another thread's
// change must wait for it.
TEST_F(Scales, ViewChangesWaitForMapLock) {
  TheMap.bounds = {10.0f, 50.0f, 12.0f, 51.0f};
  TheMap.bits = {24, 22, 20};
  UpdateViewTransform();
  const struct {
    const char *what;
    std::function<void()> change;
  } cases[] = {
      {"ZoomAround", [] { ZoomAround(1000.0f, 5, 5, false); }},
      {"ZoomFullMap", [] { ZoomFullMap(); }},
      {"SetScrollPosition", [] { SetScrollPosition(33, 44); }},
      {"CenterViewOn", [] { CenterViewOn({11.5f, 50.2f}); }},
      {"CenterViewLookAhead", [] { CenterViewLookAhead({11.5f, 50.9f}); }},
      {"SetShownLevel", [] { SetShownLevel(1); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TheView.scale = 444.444f;
    TheView.origin_x = TheView.origin_y = 0.0f;
    TheView.shown_level = -1;
    UpdateViewTransform();
    // A copy taken before the thread starts, so that later reads are compared with fixed values.
    const view_state_t before = TheView;
    EnterLock(&MapLock);
    std::thread other(c.change);
    // Gives the other thread time to reach the lock; a change that did not take it would normally
    // have reached the view by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool unchanged = TheView.scale == before.scale && TheView.origin_x == before.origin_x &&
                           TheView.origin_y == before.origin_y && TheView.scroll_x == before.scroll_x &&
                           TheView.shown_level == before.shown_level;
    // Must come before the join: the other thread waits for this lock, so joining first would
    // never end.
    LeaveLock(&MapLock);
    other.join();
    EXPECT_TRUE(unchanged);
    // At least one field must differ now. Otherwise the case would pass with a change that does
    // nothing at all.
    EXPECT_FALSE(TheView.scale == before.scale && TheView.origin_x == before.origin_x &&
                 TheView.scroll_y == before.scroll_y && TheView.shown_level == before.shown_level);
  }
}

}  // namespace
