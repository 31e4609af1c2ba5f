// The setting pages of the Options sheet over the settings store: what each page shows, what its
// OK stores, and what it changes in the running program.
#include "dialogs/options_pages.h"

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings.h"
#include "geodesy/units.h"
#include "gps/gps_cursor.h"
#include "gps/suspend_killer.h"
#include "dialogs/keys_page.h"
#include "shell/hardware_keys.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "support/fake_gps_services.h"
#include "support/service_fakes.h"
#include "view/view_state.h"

namespace {

using trova_test::TakeServiceCalls;

// Every setting the program keeps, so that a test sees exactly what a page stored.
const char16_t *const kEverySetting[] = {
    u"OptionSnapToGrid", u"OptionStick", u"FullScreen", u"Backlight", u"RotateMap", u"LockOnRoad",
    u"AutoLoadRecent", u"ShowMiniMap", u"ShowGrid", u"ShowRuler", u"ShowCompass", u"ShowLabels",
    u"TransparentPolygons", u"TransparentPolygonFill", u"Color_BG", u"TrackColor", u"TrackWidth",
    u"RouteColor", u"RouteWidth", u"Color_New", u"Width_New", u"SelectMode", u"MiniMapX", u"MiniMapY",
    u"ZoomInGps", u"KeepCursorVisible", u"KeepTrackVisible", u"RecordTrack", u"GPSUpdate", u"GpsProt",
    u"ComAuto", u"Baud", u"TracksFolder", u"OptionElevationUnit", u"OptionDistanceUnit", u"OptionAreaUnit",
    u"OptionAzimuthFormat", u"OptionPositionFormat", u"DefaultTypeSet", u"Language",
    u"HK0", u"HK1", u"HK2", u"HK3", u"HK4",
};

// Asks for each name with a null data pointer, so only the value's presence matters, not its type
// or content. The result follows the order of kEverySetting, so expected lists must be in that
// order too. A setting absent from kEverySetting goes unseen here and is not deleted by Forget, so
// a new setting has to be added there.
std::vector<std::string> StoredSettings() {
  std::vector<std::string> out;
  for (const char16_t *name : kEverySetting) {
    // Declared inside the loop so that each query starts from size 0 and not from what the name
    // before it left.
    uint32_t type = 0, size = 0;
    if (PlatformQuerySetting(SettingsKey, name, &type, nullptr, &size) == kSettingsOk) out.push_back(ToUtf8(name));
  }
  return out;
}

// Gives each test an empty settings store, an empty map and a fresh view. The pages work on
// program-wide globals, so whatever a test changes in them must be put back here or it reaches the
// next test.
class OptionsPages : public ::testing::Test {
 protected:
  // The key is opened first because Forget deletes through SettingsKey.
  void SetUp() override {
    OpenSettingsKey();
    Forget();
    ClearMapData(TheMap);
    TheView = view_state_t{};
    // The units in force live in UnitSettings, outside the settings store, so Forget does not
    // reset them. They are saved here by list index and written back field by field in TearDown.
    for (int i = 0; i < kUnitLists; ++i) saved_units_[i] = CurrentUnitValue(i);
    trova_test::ResetServiceFakes();
    trova_test::ResetFakePower();
  }
  void TearDown() override {
    Forget();
    UnitSettings.elevation_unit = saved_units_[kUnitElevation];
    UnitSettings.distance_unit = saved_units_[kUnitDistance];
    UnitSettings.area_unit = saved_units_[kUnitArea];
    UnitSettings.azimuth_format = saved_units_[kUnitAzimuth];
    UnitSettings.position_format = saved_units_[kUnitPosition];
    // Enabling the power keeper can leave values under its own names, which it lists itself, so
    // they are deleted from that list as well as through kEverySetting.
    for (const char16_t *name : SuspendKiller::kSavedNames) PlatformDeleteSetting(SettingsKey, name);
    TheView = view_state_t{};
    std::copy(std::begin(kDefaultHardwareButtons), std::end(kDefaultHardwareButtons), HardwareButtonTable);
  }
  // The result of each delete is ignored, since most tests store only a few of the names.
  static void Forget() {
    for (const char16_t *name : kEverySetting) PlatformDeleteSetting(SettingsKey, name);
  }
  int32_t saved_units_[kUnitLists] = {};
};

// Only a whole number counts as typed: "5x" and "-4" are treated like empty text and give the
// default, while a leading blank is accepted. The upper limit also holds for a number too large
// for 32 bits, so 99999999999 gives 10 and does not wrap around to something small.
TEST(StoredWidth, ZeroAndTextGiveTheDefaultAndLargeNumbersTen) {
  const struct {
    const char16_t *typed;
    // The width stored for zero or unreadable text. The View page's track width falls back to 3
    // and the Edit page's new object width to 1, so both are tried.
    uint32_t zero_width, stored;
  } cases[] = {
      {u"", 3, 3},    {u"0", 3, 3},   {u"abc", 3, 3}, {u"5x", 3, 3},          {u"-4", 3, 3},
      {u"1", 3, 1},   {u"10", 3, 10}, {u"11", 3, 10}, {u"99999999999", 3, 10}, {u" 7", 3, 7},
      {u"0", 1, 1},   {u"", 1, 1},    {u"4", 1, 4},
  };
  for (const auto &c : cases)
    EXPECT_EQ(StoredWidth(c.typed, c.zero_width), c.stored) << ToUtf8(c.typed) << " with " << c.zero_width;
}

TEST_F(OptionsPages, ViewPageShowsTheReadersAndStoresClampedWidths) {
  // 40 lies above the limit of 10, which separates what the page shows from what its OK stores.
  WriteSettingDword(u"RouteWidth", 40);
  const char16_t text[] = u"1";
  // With its terminator the text takes 4 bytes, as many as a DWORD, so the size alone cannot
  // reject it; the reader has to look at the type.
  PlatformWriteSetting(SettingsKey, u"TrackColor", kSettingTypeString, text, sizeof text);
  view_page_t page = LoadViewPage();
  EXPECT_EQ(page.track_color, 0x808080u) << "a REG_SZ colour shows the default";
  EXPECT_EQ(page.route_color, 0xFF0000u);
  EXPECT_EQ(ToUtf8(page.track_width.c_str()), "3");
  EXPECT_EQ(ToUtf8(page.route_width.c_str()), "40") << "the page shows what is stored";
  EXPECT_TRUE(page.hatched);

  page.track_width = u"";
  page.hatched = false;
  page.background = 0x123456;
  // Asked before ApplyViewPage, while the hatched fill is still in force: false would be a change,
  // true would not.
  EXPECT_TRUE(FillChoiceChanges(false));
  EXPECT_FALSE(FillChoiceChanges(true));
  ApplyViewPage(page);
  EXPECT_EQ(ReadSettingDword(u"TrackWidth", 0), 3u);
  // Nobody edited this width, yet OK passes the shown 40 through the same limit and stores 10.
  EXPECT_EQ(ReadSettingDword(u"RouteWidth", 0), 10u);
  EXPECT_EQ(ReadSettingDword(u"TrackColor", 0), 0x808080u);
  EXPECT_EQ(ReadSettingDword(u"Color_BG", 0), 0x123456u);
  // The fallback differs from the expected value here, so a setting that was never written would
  // fail the check. Later checks pick fallbacks such as 9 or 77 for the same reason.
  EXPECT_EQ(ReadSettingDword(u"TransparentPolygonFill", 1), 0u);
  EXPECT_EQ(TakeServiceCalls(), std::vector<std::string>{"RedrawMap"});
}

TEST_F(OptionsPages, EditPageReadsTheStoreAndSetsTheFlagsInMemory) {
  WriteSettingBool(u"OptionStick", false);
  // Memory and store are set to opposite values, so the page's tick tells which of the two it
  // read.
  OptionStick = 1;
  edit_page_t page = LoadEditPage();
  EXPECT_TRUE(page.snap);
  EXPECT_FALSE(page.stick) << "from the store, not from memory";
  EXPECT_EQ(page.color, 0x808080u);
  EXPECT_EQ(ToUtf8(page.width.c_str()), "1");
  page.snap = false;
  page.stick = true;
  page.width = u"0";
  ApplyEditPage(page);
  EXPECT_EQ(OptionSnapToGrid.load(), 0);
  EXPECT_EQ(OptionStick.load(), 1);
  EXPECT_EQ(ReadSettingDword(u"OptionSnapToGrid", 9), 0u);
  EXPECT_EQ(ReadSettingDword(u"Width_New", 0), 1u) << "new object 0 stores 1";
  EXPECT_EQ(TakeServiceCalls(), std::vector<std::string>{"RedrawMap"});
}

TEST_F(OptionsPages, UnitsPageStoresOnlyWhatChangedAndRedrawsOnlyWhatShowsIt) {
  UnitSettings.elevation_unit = 1;
  UnitSettings.distance_unit = 0;
  UnitSettings.area_unit = 0;
  UnitSettings.azimuth_format = 0;
  UnitSettings.position_format = 2;
  // An empty optional means that the list has no choice, and ApplyUnitsPage leaves such a unit as
  // it is. The loop fills all lists with the values in force, as the page does when it opens.
  std::optional<int32_t> shown[kUnitLists];
  for (int i = 0; i < kUnitLists; ++i) {
    // Rows and values are numbered differently, so the current value has to be looked up. The row
    // is checked before it indexes the entries, because a value without an entry has no valid row.
    const int row = UnitRow(kUnitTables[i], CurrentUnitValue(i));
    ASSERT_GE(row, 0);
    shown[i] = kUnitTables[i].entries[row].value;
  }
  EXPECT_EQ(UnitRow(kUnitTables[kUnitElevation], 1), 0) << "metres first";

  ApplyUnitsPage(shown);
  EXPECT_TRUE(StoredSettings().empty()) << "OK without a change";
  EXPECT_TRUE(TakeServiceCalls().empty());

  std::optional<int32_t> azimuth[kUnitLists];
  for (int i = 0; i < kUnitLists; ++i) azimuth[i] = shown[i];
  azimuth[kUnitAzimuth] = kUnitTables[kUnitAzimuth].entries[1].value;
  ApplyUnitsPage(azimuth);
  EXPECT_EQ(StoredSettings(), std::vector<std::string>{"OptionAzimuthFormat"});
  EXPECT_EQ(UnitSettings.azimuth_format.load(), 1);
  EXPECT_TRUE(TakeServiceCalls().empty()) << "azimuth alone redraws nothing";

  // The third area entry is "Hectares", value 3; the fourth "Acres", value 2.
  const struct {
    // Here row and stored value are kept apart on purpose: area row 2 stores 3 and row 3 stores 2,
    // so storing the row number would fail.
    int list, row;
    int32_t stored;
    std::vector<std::string> calls;
  } cases[] = {
      {kUnitArea, 2, 3, {}},
      {kUnitArea, 3, 2, {}},
      {kUnitDistance, 1, 1, {"RedrawMap"}},
      {kUnitElevation, 1, 0, {"RedrawMap"}},
      {kUnitPosition, 0, 0, {"RepaintMapWindow"}},
  };
  for (const auto &c : cases) {
    // A new array for each case leaves the other four lists without a choice. The units carry over
    // between cases, so the area goes from 0 to 3 and then to 2, and each case is a real change.
    std::optional<int32_t> chosen[kUnitLists];
    chosen[c.list] = kUnitTables[c.list].entries[c.row].value;
    ApplyUnitsPage(chosen);
    EXPECT_EQ(CurrentUnitValue(c.list), c.stored) << c.list;
    EXPECT_EQ(TakeServiceCalls(), c.calls) << c.list;
  }
  EXPECT_EQ(ReadSettingDword(u"OptionAreaUnit", 9), 2u);
  EXPECT_EQ(ReadSettingDword(u"OptionPositionFormat", 9), 0u);
}

// An empty map's bounds are inside out: west is 200 degrees east and east is 200 degrees west.
// Both lie beyond any real longitude, so the page shows these figures until the map has objects.
TEST_F(OptionsPages, BoundsOfTheEmptyMapAreTheEmptyRectangle) {
  UnitSettings.position_format = 2;
  const bounds_page_t page = LoadBoundsPage();
  EXPECT_EQ(ToUtf8(page.west.c_str()), "E200°00.000'");
  EXPECT_EQ(ToUtf8(page.south.c_str()), "N200°00.000'");
  EXPECT_EQ(ToUtf8(page.east.c_str()), "W200°00.000'");
  EXPECT_EQ(ToUtf8(page.north.c_str()), "S200°00.000'");
}

TEST_F(OptionsPages, QuickTickStoresExactlyItsEightValues) {
  quick_tick_page_t page = LoadQuickTickPage();
  EXPECT_FALSE(page.mini_map);
  EXPECT_TRUE(page.auto_load) << "start-up loads the recent map when nothing is stored";
  EXPECT_TRUE(page.full_screen) << "FullScreen 0 ticks the box";
  // Switched on beforehand, so that the cleared backlight tick has a running keeper to switch off.
  SuspendKiller keeper;
  keeper.Enable(true);
  page.full_screen = false;
  page.backlight = false;
  page.mini_map = true;
  ApplyQuickTickPage(page, &keeper);
  // ShowCompass is a known setting too but must not appear, as the page does not store it.
  EXPECT_EQ(StoredSettings(), (std::vector<std::string>{"FullScreen", "Backlight", "AutoLoadRecent", "ShowMiniMap",
                                                        "ShowGrid", "ShowRuler", "ShowLabels", "ZoomInGps"}));
  EXPECT_EQ(ReadSettingDword(u"FullScreen", 9), 1u) << "unticked full screen";
  EXPECT_EQ(ReadSettingDword(u"AutoLoadRecent", 9), 1u) << "OK keeps auto-load on";
  EXPECT_EQ(ReadSettingDword(u"ShowMiniMap", 9), 1u);
  EXPECT_FALSE(keeper.IsOn()) << "the power keeper goes off at once";
  EXPECT_EQ(trova_test::FakeBacklightHolds(), 0);
  EXPECT_EQ(TakeServiceCalls(), std::vector<std::string>{"RedrawMap"});

  // Unticked by the user, auto-load stays off.
  page.auto_load = false;
  // A null keeper is accepted; the settings are stored all the same.
  ApplyQuickTickPage(page, nullptr);
  EXPECT_FALSE(LoadQuickTickPage().auto_load);
}

TEST_F(OptionsPages, NaviSetsTheRotationAndKeepsTheUpdateWithoutAChoice) {
  navi_page_t page = LoadNaviPage();
  EXPECT_TRUE(page.keep_track_visible) << "the track recorder's default";
  EXPECT_EQ(page.update_row, 0);
  // The row is the stored number less one: 3 shows row 2, and row 4 stores 5 further down. A
  // number without a row, such as 9, shows as -1, and OK then leaves it in the store.
  WriteSettingDword(u"GPSUpdate", 3);
  EXPECT_EQ(LoadNaviPage().update_row, 2);
  WriteSettingDword(u"GPSUpdate", 9);
  EXPECT_EQ(LoadNaviPage().update_row, -1);

  page.rotate_map = false;
  page.lock_on_road = false;
  page.update_row = -1;
  // Both flags are set in memory first, so the zeros after ApplyNaviPage can only come from the
  // page.
  TheView.rotate = 1;
  RoadLockFlag = 1;
  ApplyNaviPage(page);
  EXPECT_EQ(TheView.rotate, 0);
  EXPECT_EQ(RoadLockFlag, 0);
  RoadLockFlag = 1;
  EXPECT_EQ(ReadSettingDword(u"GPSUpdate", 0), 9u) << "no choice stores nothing";
  EXPECT_EQ(ReadSettingDword(u"KeepTrackVisible", 0), 1u);
  EXPECT_EQ(TakeServiceCalls(), std::vector<std::string>{"RedrawMap"});
  page.update_row = 4;
  ApplyNaviPage(page);
  EXPECT_EQ(ReadSettingDword(u"GPSUpdate", 0), 5u);
}

TEST_F(OptionsPages, IoStoresThePortChainAndNothingWithoutAPort) {
  io_page_t page = LoadIoPage();
  EXPECT_EQ(page.port_row, 0);
  EXPECT_EQ(page.protocol_row, 0);
  EXPECT_EQ(page.baud_row, 1) << "4800";
  EXPECT_TRUE(page.tracks_folder.empty()) << "an empty folder shows empty, not as the root";

  WriteSettingDword(u"ComAuto", 9);
  page = LoadIoPage();
  EXPECT_EQ(page.port_row, -1) << "COM9 has no entry";
  // A protocol is picked although no port is chosen. The port comes first in the chain, so without
  // it neither protocol nor baud rate is stored, and the 9 stays in ComAuto.
  page.protocol_row = 1;
  ApplyIoPage(page);
  EXPECT_EQ(StoredSettings(), std::vector<std::string>{"ComAuto"}) << "no GPS value stored";
  EXPECT_EQ(ReadSettingDword(u"ComAuto", 0), 9u);

  page.port_row = 2;
  page.protocol_row = 1;  // "GARMIN"
  // Only the baud rate lacks a choice now, so port and protocol are stored and Baud is left out.
  page.baud_row = -1;
  ApplyIoPage(page);
  EXPECT_EQ(ReadSettingDword(u"ComAuto", 0), 2u);
  EXPECT_EQ(ReadSettingDword(u"GpsProt", 0), 1u) << "written as GPSProt, read as GpsProt";
  EXPECT_EQ(ReadSettingDword(u"Baud", 77), 77u) << "no baud choice stores nothing";
  page.baud_row = 4;
  ApplyIoPage(page);
  EXPECT_EQ(ReadSettingDword(u"Baud", 77), 4u);
  EXPECT_EQ(LoadIoPage().protocol_row, 1);

  StoreTracksFolder(pstring(std::u16string(300, u'a').c_str()));
  EXPECT_EQ(LoadIoPage().tracks_folder.length(), kTracksFolderUnits) << "cut to 260 characters";
  // Stored by its own call without ApplyIoPage, and the next load already shows it.
  StoreRecordTrack(true);
  EXPECT_TRUE(LoadIoPage().record_track);
}

// A pick changes the table at once; only OK stores it.
TEST_F(OptionsPages, KeysAssignTheSelectedRowAndStoreOnOk) {
  // Kept to show that assigning to the second button leaves the first alone.
  const uint32_t first = HardwareButtonTable[0].action;
  EXPECT_EQ(KeyActionRow(1), static_cast<int>(HardwareButtonTable[1].action));
  // The row number is also the action number written to the table, so the name is checked first; a
  // reordered list stops the test here.
  const int find = 8;
  ASSERT_EQ(std::string(kKeyActionNames[find]), "Find Items");
  // The button is given as a bit, not as an index: bit 1 is the second button, which is table
  // entry 1 and setting HK1.
  AssignKeyAction(1u << 1, find);  // radio "2"
  EXPECT_EQ(HardwareButtonTable[1].action, 8u);
  EXPECT_EQ(HardwareButtonTable[0].action, first);
  EXPECT_TRUE(StoredSettings().empty()) << "Cancel: HK1 unchanged";
  AssignKeyAction(1u << 1, -1);
  // One past the last row is refused in the same way as -1.
  AssignKeyAction(1u << 1, static_cast<int>(kKeyActionCount));
  EXPECT_EQ(HardwareButtonTable[1].action, 8u) << "no selection assigns nothing";
  HardwareButtonTable[2].action = 40;
  EXPECT_EQ(KeyActionRow(2), -1) << "an action the list does not have";
  // OK stores the whole table, HK0 to HK4, including the buttons that were not touched.
  ApplyKeysPage();
  EXPECT_EQ(ReadSettingDword(u"HK1", 0), 8u);
  EXPECT_EQ(StoredSettings().size(), 5u);
}

}  // namespace
