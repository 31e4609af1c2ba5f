// The main window with its menu bar, as WinMain builds them: the bar's buttons and menus, the
// menu state, the recent maps and the zoom commands.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editing/editing_services.h"
#include "editing/undo_history.h"
#include "foundation/settings.h"
#include "geodesy/units.h"
#include "model/map_data.h"
#include "platform/wince/wince_shell.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/drawing_resources.h"
#include "view/scales.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

// An action without any effect: Do reports success, so PerformAction accepts it, and the name is
// all that the undo caption test needs from it.
class CNamedNote : public CEditAction {
 public:
  void GetName(pstring &text) const override { text += u"Add File"; }
  int GetUndoMode() const override { return kUndoSelf; }
  bool Do() override { return true; }
  void Undo() override {}
  void Redo() override {}
};

// Gives an empty string when the menu has no such command, as the buffer starts zeroed.
std::wstring ItemText(HMENU menu, UINT command) {
  wchar_t text[256] = {};
  GetMenuStringW(menu, command, text, 256, MF_BYCOMMAND);
  return text;
}

// GetMenuState answers with all bits set for a command the menu lacks, so a missing item reads as
// grey, while a false result also proves that the item exists.
bool Grey(HMENU menu, UINT command) { return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// The window and its bar are built once for the suite and shared by its tests. Whatever a test
// leaves in the menus, TheMap, TheView or the settings is what the next one starts with, so
// several tests put back what they change.
class MainMenuBar : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OpenSettingsKey();
    ASSERT_TRUE(RegisterMainWindowClass(GetModuleHandleW(nullptr)));
    MainWindow = CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_VISIBLE, 0, 0, 240, 294, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(MainWindow, nullptr);
    ASSERT_TRUE(CreateMainMenuBar());
    // This comes after the bar is created, because the scale menu it fills is a submenu of the
    // bar's main menu.
    FillScaleMenu();
  }
  static void TearDownTestSuite() {
    DestroyWindow(MainWindow);
    // The handles are globals, so they are cleared to keep later suites from using destroyed
    // windows.
    MainWindow = nullptr;
    MenuBar = nullptr;
    MSG msg;
    // Takes any WM_QUIT out of the thread's queue. Left there, it would end the next message loop
    // on this thread at once, that of a message box included.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
};

TEST_F(MainMenuBar, TheBarHoldsItsButtonsAndDropsTheMainMenu) {
  EXPECT_EQ(SendMessageW(MenuBar, TB_BUTTONCOUNT, 0, 0), 12);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(MenuBar, SHCMBM_GETMENU, 0, 0));
  ASSERT_NE(menu, nullptr);
  HMENU main = MainMenu();
  // The bar's menu is only a container; the main menu is its first submenu, and the other tests
  // reach their submenus by position from there.
  ASSERT_EQ(main, GetSubMenu(menu, 0));
  EXPECT_EQ(GetMenuItemCount(main), 14);
  EXPECT_EQ(SendMessageW(MenuBar, SHCMBM_GETSUBMENU, 0, kCmdZoomIn), 0) << "a button without a menu";
  // Along the bottom 26 pixels of the screen.
  RECT bar;
  GetWindowRect(MenuBar, &bar);
  EXPECT_EQ(bar.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(bar.bottom - bar.top, kMenuBarHeight);
  // The metric scale table, its placeholder gone.
  HMENU scales = GetSubMenu(main, 3);
  // 39 rows is the count for distance unit 0, the same as in the scales test below, which ends on
  // that unit.
  EXPECT_EQ(GetMenuItemCount(scales), 39);
  EXPECT_EQ(GetMenuItemID(scales, 0), kCmdScaleFirst);
}

TEST_F(MainMenuBar, UndoNamesTheLastActionAndGreysWithoutOne) {
  // The captions depend on the shared history, so it has to be empty before the first check.
  ClearActionHistory();
  UpdateMenuState();
  HMENU main = MainMenu();
  EXPECT_EQ(ItemText(main, kCmdUndo), L"&Undo\tCtrl+Z");
  EXPECT_TRUE(Grey(main, kCmdUndo));
  EXPECT_EQ(ItemText(main, kCmdRedo), L"&Redo\tCtrl+Y");
  ASSERT_TRUE(PerformAction(new CNamedNote));
  UpdateMenuState();
  // The name appears between the verb and the tab once there is something to undo. Redo stays
  // grey, since nothing has been undone yet.
  EXPECT_EQ(ItemText(main, kCmdUndo), L"&Undo Add File\tCtrl+Z");
  EXPECT_FALSE(Grey(main, kCmdUndo));
  EXPECT_TRUE(Grey(main, kCmdRedo));
  // The empty map greys what needs one.
  EXPECT_TRUE(Grey(main, kCmdClose));
  EXPECT_TRUE(Grey(main, kCmdSaveMap));
  EXPECT_FALSE(Grey(main, kCmdAddFile));
  ClearActionHistory();
  // The modified flag is global too, so it is reset along with the history.
  MapModified = 0;
}

TEST_F(MainMenuBar, RecentMapsReplaceThePlaceholderAndAGoneFileIsGrey) {
  HMENU recent = GetSubMenu(MainMenu(), 1);
  // Holds only while no recent map has been added, since the placeholder disappears once the list
  // has entries.
  ASSERT_EQ(GetMenuItemID(recent, 0), kCmdRecentEmpty);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The newest entry goes to the top, so the three calls end up in reverse: "C:" at index 0, this
  // program at 1 and the gone file at 2. The last one is therefore also the one stored as
  // RecentF2.
  AddRecentMap(u"C:\\no such folder\\gone.mp");
  AddRecentMap(reinterpret_cast<const char16_t *>(self));
  AddRecentMap(u"C:");
  UpdateMenuState();
  ASSERT_EQ(GetMenuItemCount(recent), 3);
  EXPECT_EQ(ItemText(recent, kCmdRecentFirst), L"C:");
  EXPECT_EQ(ItemText(recent, kCmdRecentFirst + 1), self);
  EXPECT_FALSE(Grey(recent, kCmdRecentFirst));      // too short to ask about
  EXPECT_FALSE(Grey(recent, kCmdRecentFirst + 1));  // exists
  EXPECT_TRUE(Grey(recent, kCmdRecentFirst + 2));   // gone
  char16_t stored[260];
  ReadSettingString(u"RecentF2", stored, sizeof stored, u"");
  EXPECT_EQ(std::u16string(stored), u"C:\\no such folder\\gone.mp");
}

TEST_F(MainMenuBar, ZoomButtonsChangeTheScaleByAQuarterPowerOfTwoAndModesToggle) {
  TheView.scale = 1000.0f;
  // The step is 2 to the power -1/4 or 1/4, then the ruler's rounding of the view.
  SendMessageW(MainWindow, WM_COMMAND, kCmdZoomIn, 0);
  // The unrounded step is 1000 * 0.8408964 = 840.9, which leaves room for the rounding below the
  // 860 checked next.
  const float in = RoundScale(1000.0f * 0.8408964f);
  EXPECT_FLOAT_EQ(TheView.scale, in);
  EXPECT_LT(TheView.scale, 1000.0f * 0.86f);
  SendMessageW(MainWindow, WM_COMMAND, kCmdZoomOut, 0);
  // Zooming out starts from the already rounded scale, so the expected value is built from it and
  // need not come back to exactly 1000.
  EXPECT_FLOAT_EQ(TheView.scale, RoundScale(in * 1.1892071f));

  SendMessageW(MainWindow, WM_COMMAND, kCmdZoomMode, 0);
  EXPECT_TRUE(SendMessageW(MenuBar, TB_ISBUTTONCHECKED, kCmdZoomMode, 0));
  // The default of 9 is neither of the modes expected here, so a setting that was never written
  // fails the check.
  EXPECT_EQ(ReadSettingDword(u"SelectMode", 9), 1u);
  SendMessageW(MainWindow, WM_COMMAND, kCmdSelectMode, 0);
  EXPECT_FALSE(SendMessageW(MenuBar, TB_ISBUTTONCHECKED, kCmdZoomMode, 0));
  EXPECT_TRUE(SendMessageW(MenuBar, TB_ISBUTTONCHECKED, kCmdSelectMode, 0));
  // Pressing the button of the current mode again releases it and returns to mode 0, which is
  // stored as well.
  SendMessageW(MainWindow, WM_COMMAND, kCmdSelectMode, 0);
  EXPECT_FALSE(SendMessageW(MenuBar, TB_ISBUTTONCHECKED, kCmdSelectMode, 0));
  EXPECT_EQ(ReadSettingDword(u"SelectMode", 9), 0u);
}

bool Checked(HMENU menu, UINT command) { return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Needs both bits: the type says that the mark is a bullet, the state that it is shown. A plain
// tick or an unmarked radio item gives false, and so does a missing command.
bool RadioChecked(HMENU menu, UINT command) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE;
  if (!GetMenuItemInfoW(menu, command, FALSE, &info)) return false;
  return (info.fType & MFT_RADIOCHECK) && (info.fState & MFS_CHECKED);
}

TEST_F(MainMenuBar, LevelsMenuHasAnItemPerLevelUpToTenAndOneRadioCheck) {
  HMENU levels = GetSubMenu(MainMenu(), 4);
  ASSERT_NE(levels, nullptr);
  struct level_case_t {
    size_t levels;
    int items;    // level items after "Auto"
    int greyed;   // index of the greyed item, -1 none
  };
  // The last level holds no objects; beyond ten levels no item is the last.
  const level_case_t cases[] = {{3, 3, 2}, {1, 1, -1}, {10, 10, 9}, {12, 10, -1}, {0, 0, -1}, {4, 4, 3}};
  for (const level_case_t &c : cases) {
    // The number of entries is the number of levels; RebuildLevelMenu makes the items from it.
    TheMap.bits.assign(c.levels, 20);
    TheView.shown_level = -1;
    RebuildLevelMenu();
    ASSERT_EQ(GetMenuItemCount(levels), 1 + c.items) << c.levels;
    EXPECT_EQ(GetMenuItemID(levels, 0), kCmdLevelAuto);
    EXPECT_TRUE(RadioChecked(levels, kCmdLevelAuto)) << c.levels;
    for (int i = 0; i < c.items; ++i) {
      const UINT command = kCmdLevelFirst + i;
      EXPECT_EQ(GetMenuItemID(levels, 1 + i), command);
      // The ampersand makes the digit the access key. One digit is enough because the items stop
      // at Level 9.
      EXPECT_EQ(ItemText(levels, command), L"Level&" + std::to_wstring(i));
      // With 3 levels item 2 is grey. With 12 levels the items end at 9 while the last level is
      // 11, so none is grey.
      EXPECT_EQ(Grey(levels, command), i == c.greyed) << c.levels << " levels, item " << i;
      EXPECT_FALSE(Checked(levels, command));
    }
    // Level 1 is chosen below, which needs at least two level items.
    if (c.items < 2) continue;
    // A chosen level: its item alone is checked, also with fewer than ten levels.
    TheView.shown_level = 1;
    // Moving the mark takes only a state update; the menu is not rebuilt.
    UpdateMenuState();
    EXPECT_TRUE(RadioChecked(levels, kCmdLevelFirst + 1)) << c.levels;
    EXPECT_FALSE(Checked(levels, kCmdLevelAuto)) << c.levels;
    EXPECT_FALSE(Checked(levels, kCmdLevelFirst)) << c.levels;
    TheView.shown_level = -1;
    UpdateMenuState();
    EXPECT_TRUE(RadioChecked(levels, kCmdLevelAuto)) << c.levels;
    EXPECT_FALSE(Checked(levels, kCmdLevelFirst + 1)) << c.levels;
  }
  // Leaves the shared map without levels for the tests that follow.
  TheMap.bits.clear();
}

TEST_F(MainMenuBar, NightViewTogglesTheSchemeAndItsCheckMark) {
  HMENU main = MainMenu();
  // The command toggles, so the test relies on starting in day view; its two presses end there
  // again.
  ASSERT_FALSE(NightView.load());
  SendMessageW(MainWindow, WM_COMMAND, kCmdNightView, 0);
  EXPECT_TRUE(NightView.load());
  EXPECT_TRUE(Checked(main, kCmdNightView));
  EXPECT_EQ(SchemeColors[1], 0x3F3F3Fu);
  EXPECT_EQ(SchemeColors[8], 0x80FFFFu);
  SendMessageW(MainWindow, WM_COMMAND, kCmdNightView, 0);
  EXPECT_FALSE(NightView.load());
  EXPECT_FALSE(Checked(main, kCmdNightView));
  // The whole table is compared, so a color that night view changed and day view did not restore
  // shows up.
  for (int i = 0; i < kSchemeColorCount; ++i) EXPECT_EQ(SchemeColors[i], kDaySchemeColors[i]) << i;
}

TEST_F(MainMenuBar, ScalesMenuFollowsTheDistanceUnit) {
  HMENU scales = GetSubMenu(MainMenu(), 3);
  struct unit_case_t {
    int32_t unit;
    int rows;
    // Row, its text ("" for a separator).
    std::vector<std::pair<int, std::wstring>> items;
  };
  // Unit 0 comes last so that the shared menu and UnitSettings are left metric.
  const unit_case_t cases[] = {
      {1, 36, {{0, L"20 ft"}, {4, L""}, {9, L"800 ft"}, {11, L"0.2 nm"}, {16, L"1 nm"}, {35, L"1500 nm"}}},
      {2, 36, {{0, L"20 ft"}, {11, L"0.2 mi"}, {20, L"7 mi"}, {33, L""}, {34, L"1000 mi"}}},
      {0, 39, {{0, L"10 m"}, {6, L""}, {12, L"700 m"}, {14, L"1 km"}, {15, L"1.5 km"}, {38, L"3000 km"}}},
  };
  for (const unit_case_t &c : cases) {
    // Filled once at start-up from a placeholder: start again from one.
    while (GetMenuItemCount(scales) > 0) DeleteMenu(scales, 0, MF_BYPOSITION);
    AppendMenuW(scales, MF_STRING, 34190, L"");
    UnitSettings.distance_unit = c.unit;
    FillScaleMenu();
    ASSERT_EQ(GetMenuItemCount(scales), c.rows) << c.unit;
    for (const auto &[row, text] : c.items) {
      if (text.empty()) {
        EXPECT_EQ(GetMenuState(scales, row, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR)) << row;
        continue;
      }
      // Ids follow the row with separators counted: in metric, row 6 is a separator, and row 14,
      // "1 km", still has the id kCmdScaleFirst + 14.
      EXPECT_EQ(GetMenuItemID(scales, row), kCmdScaleFirst + row) << c.unit << " row " << row;
      EXPECT_EQ(ItemText(scales, kCmdScaleFirst + row), text) << c.unit << " row " << row;
    }
  }
}

}  // namespace
