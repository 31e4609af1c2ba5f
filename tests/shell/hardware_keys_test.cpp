// The device buttons: the table and its five settings, the 15 actions and the hot-key phases.
#include "shell/hardware_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "foundation/settings.h"
#include "model/map_data.h"
#include "platform/settings_backend.h"
#include "shell/menu_state.h"
#include "view/modes/mouse_modes.h"
#include "view/view_state.h"

namespace {

class HardwareKeysTest : public ::testing::Test {
 protected:
  // Under Wine the key is the registry's, which the program's tests share.
  static void DeleteKeys() {
    for (const char16_t *name : {u"HK0", u"HK1", u"HK2", u"HK3", u"HK4"}) PlatformDeleteSetting(SettingsKey, name);
  }
  void TearDown() override { DeleteKeys(); }
  void SetUp() override {
    if (!SettingsKey) OpenSettingsKey();
    DeleteKeys();
    std::copy(std::begin(kDefaultHardwareButtons), std::end(kDefaultHardwareButtons), HardwareButtonTable);
    ResetHotKeyPhases();
    TheMap.rotation_angle = 0.0f;
    TheView.rotate = 0;
    CurrentMouseModeIndex = 0;
  }
};

TEST_F(HardwareKeysTest, SettingsRebindTheApplicationButtons) {
  WriteSettingDword(u"HK2", kKeyActionNaviBar);
  WriteSettingDword(u"HK3", kKeepBuiltInAction);
  // A value of the wrong size keeps the built-in action too.
  const uint16_t short_value = 9;
  PlatformWriteSetting(SettingsKey, u"HK4", kSettingTypeDword, &short_value, sizeof short_value);
  // An action number beyond the table is kept and does nothing.
  WriteSettingDword(u"HK0", 40);
  LoadHardwareKeys();
  EXPECT_EQ(HardwareButtonTable[2].action, kKeyActionNaviBar);
  EXPECT_EQ(HardwareButtonTable[3].action, kKeyActionGps);
  EXPECT_EQ(HardwareButtonTable[4].action, kKeyActionNaviBar);
  EXPECT_EQ(HardwareButtonTable[0].action, 40u);
  EXPECT_EQ(HardwareButtonTable[1].action, kKeyActionZoomOut);

  const hardware_key_effect_t strip = HardwareKeyDown(0xC3);
  EXPECT_TRUE(strip.toggle_navi_bar);
  EXPECT_EQ(strip.command, 0u);
  const hardware_key_effect_t nothing = HardwareKeyDown(0xC1);
  EXPECT_EQ(nothing.command, 0u);
  EXPECT_FALSE(nothing.toggle_navi_bar);
  EXPECT_EQ(nothing.hscroll, kScrollNone);

  WriteSettingDword(u"HK2", kKeepBuiltInAction);
  std::copy(std::begin(kDefaultHardwareButtons), std::end(kDefaultHardwareButtons), HardwareButtonTable);
  LoadHardwareKeys();
  EXPECT_EQ(HardwareKeyDown(0xC3).command, kCmdFind);

  // Saving writes the five rows back as numbers.
  HardwareButtonTable[1].action = kKeyActionOptions;
  SaveHardwareKeys();
  EXPECT_EQ(ReadSettingDword(u"HK1", 0), kKeyActionOptions);
  EXPECT_EQ(ReadSettingDword(u"HK2", 0), kKeyActionFind);
}

TEST_F(HardwareKeysTest, ActionsAskForTheirCommandsAndScrolls) {
  struct row_t {
    uint32_t action;
    uint32_t command;
    int32_t hscroll;
    int32_t vscroll;
  } rows[] = {
      {kKeyActionEmpty, 0, kScrollNone, kScrollNone},
      {kKeyActionScrollLeft, 0, 0, kScrollNone},
      {kKeyActionScrollRight, 0, 1, kScrollNone},
      {kKeyActionScrollDown, 0, kScrollNone, 1},
      {kKeyActionScrollUp, 0, kScrollNone, 0},
      {kKeyActionZoomIn, 32801, kScrollNone, kScrollNone},
      {kKeyActionZoomOut, 32802, kScrollNone, kScrollNone},
      {kKeyActionGps, 34007, kScrollNone, kScrollNone},
      {kKeyActionFind, 165, kScrollNone, kScrollNone},
      {kKeyActionOptions, 33304, kScrollNone, kScrollNone},
      {15, 0, kScrollNone, kScrollNone},
  };
  for (const row_t &row : rows) {
    const hardware_key_effect_t effect = RunHardwareAction(row.action);
    EXPECT_EQ(effect.command, row.command) << row.action;
    EXPECT_EQ(effect.hscroll, row.hscroll) << row.action;
    EXPECT_EQ(effect.vscroll, row.vscroll) << row.action;
    EXPECT_FALSE(effect.redraw) << row.action;
  }
  // The arrows' release ends the pan on both axes; an application button's release asks nothing.
  const hardware_key_effect_t up = HardwareKeyUp(0x25);
  EXPECT_EQ(up.hscroll, kScrollEnd);
  EXPECT_EQ(up.vscroll, kScrollEnd);
  EXPECT_EQ(HardwareKeyUp(0xC1).hscroll, kScrollNone);
  EXPECT_EQ(HardwareKeyDown(0x41).command, 0u);
}

TEST_F(HardwareKeysTest, ModeCycleSkipsPointsAndReleasesTheLastButton) {
  // Next Mode from the drag mode four times, each posted command carried out as the main window would.
  const int32_t mode_of[] = {0, 1, 2, 4};
  const uint32_t expected[] = {kCmdZoomButton, kCmdSelectButton, kCmdCreateButton, kCmdDragMap};
  for (int i = 0; i < 4; ++i) {
    const hardware_key_effect_t effect = RunHardwareAction(kKeyActionNextMode);
    EXPECT_EQ(effect.command, expected[i]) << i;
    EXPECT_EQ(effect.uncheck_button, i == 3 ? kCmdCreateButton : 0u) << i;
    CurrentMouseModeIndex = mode_of[(i + 1) % 4];
  }
  EXPECT_EQ(CurrentMouseModeIndex, 0);
  const hardware_key_effect_t back = RunHardwareAction(kKeyActionPrevMode);
  EXPECT_EQ(back.command, kCmdCreateButton);
  CurrentMouseModeIndex = 1;
  const hardware_key_effect_t to_drag = RunHardwareAction(kKeyActionPrevMode);
  EXPECT_EQ(to_drag.command, kCmdDragMap);
  EXPECT_EQ(to_drag.uncheck_button, kCmdZoomButton);
  for (int32_t mode : {3, 5}) {
    CurrentMouseModeIndex = mode;
    EXPECT_EQ(RunHardwareAction(kKeyActionNextMode).command, 0u) << mode;
    EXPECT_EQ(RunHardwareAction(kKeyActionPrevMode).command, 0u) << mode;
  }
}

TEST_F(HardwareKeysTest, TurnsWrapInSinglePrecision) {
  // Left from 0 wraps to 5.49, not 6.28 - 0.785.
  const hardware_key_effect_t left = RunHardwareAction(kKeyActionRotateLeft);
  EXPECT_TRUE(left.redraw);
  EXPECT_EQ(TheView.rotate, 1);
  EXPECT_EQ(TheMap.rotation_angle, 5.49f);

  TheMap.rotation_angle = 0.0f;
  for (int i = 0; i < 8; ++i) RunHardwareAction(kKeyActionRotateRight);
  // The eighth sum is 6.2799997 in single precision: not above 6.28, so it stays.
  EXPECT_EQ(TheMap.rotation_angle, 6.2799997f);
  RunHardwareAction(kKeyActionRotateRight);
  EXPECT_EQ(TheMap.rotation_angle, 0.0f);
}

TEST_F(HardwareKeysTest, HotKeyPhasesArePerKey) {
  // Press and release of one button.
  EXPECT_EQ(HotKeyStep(0xC5, kHotKeyModWin), hot_key_step_t::kPress);
  EXPECT_EQ(HotKeyStep(0xC5, kHotKeyModWin), hot_key_step_t::kIgnored);  // key repeat
  EXPECT_EQ(HotKeyStep(0xC5, kHotKeyModWin | kHotKeyModKeyUp), hot_key_step_t::kRelease);
  // A release seen while no press is awaited counts as a press.
  EXPECT_EQ(HotKeyStep(0xC4, kHotKeyModKeyUp), hot_key_step_t::kPress);
  // A second button pressed while the first is still held is a press of its own.
  EXPECT_EQ(HotKeyStep(0xC1, kHotKeyModWin), hot_key_step_t::kPress);
  EXPECT_EQ(HotKeyStep(0xC2, kHotKeyModWin), hot_key_step_t::kPress);
  EXPECT_EQ(HotKeyStep(0xC1, kHotKeyModKeyUp), hot_key_step_t::kRelease);
  EXPECT_EQ(HotKeyStep(0xC2, kHotKeyModKeyUp), hot_key_step_t::kRelease);
}

}  // namespace
