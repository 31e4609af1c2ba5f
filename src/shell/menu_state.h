#pragma once
// What UpdateMenuState decides, apart from the menus it applies it to.
#include <cstdint>
#include <string>
#include <vector>

// Commands of the main menu and the menu bar.
enum : uint32_t {
  kCmdExitNone = 8,
  kCmdRotate = 110,
  // The navigation strip's own menu.
  kCmdNaviClose = 111,
  kCmdNaviResetCounters = 112,
  kCmdNaviGpsTime = 162,
  kCmdNaviOdometer = 163,
  kCmdNaviErrors = 164,
  kCmdFind = 165,
  kCmdMainMenu = 620,
  kCmdRecentFirst = 2000,
  kCmdUndoFirst = 2100,
  kCmdRedoFirst = 2200,
  kCmdCreateKindFirst = 2400,
  kCmdExportFirst = 2600,
  kCmdScaleFirst = 2800,
  kCmdFullMap = 32800,
  kCmdZoomIn = 32801,
  kCmdZoomOut = 32802,
  kCmdDragMode = 32851,
  kCmdZoomMode = 32852,
  kCmdSelectMode = 32853,
  kCmdCreateMode = 32854,
  kCmdAddFile = 32901,
  kCmdLog = 32908,
  kCmdProperties = 32910,
  kCmdDelete = 33102,
  kCmdAboutNone = 33200,
  kCmdOptions = 33304,
  kCmdEscape = 33305,
  kCmdGps = 34007,
  // Enter and Backspace of the tool modes.
  kCmdEnter = 34037,
  kCmdBackspace = 34038,
  kCmdExport = 34011,
  kCmdGoTo = 34026,
  kCmdAbout = 34072,
  kCmdExit = 34093,
  kCmdFullScreen = 34113,
  kCmdRecentEmpty = 34135,
  kCmdUndo = 34155,
  kCmdRedo = 34156,
  kCmdPaste = 34157,
  kCmdDeleteNone = 34158,
  kCmdCopy = 34159,
  kCmdNaviBar = 34165,
  kCmdSaveMap = 34171,
  kCmdNightView = 34184,
  kCmdClose = 34186,
  kCmdGpsPanel = 34189,
  kCmdScalesPlaceholder = 34190,
};
constexpr uint32_t kCmdGdbExport = kCmdExportFirst + 1;

// True for the commands that do nothing while a load runs.
bool IsIgnoredWhileLoading(uint32_t command);

struct menu_inputs_t {
  bool map_empty = true;
  bool loading = false;
  bool log_has_lines = false;
  bool wtr_data = false;
  bool selection = false;
  bool clipboard_has_map_data = false;
  // Per recent entry (at most ten are used): its file exists.
  std::vector<bool> recent_exists;
  bool can_undo = false;  // the history is not empty
  bool can_redo = false;
};

struct menu_item_state_t {
  uint32_t command;
  bool enabled;
};

// Enabled or grey for every command the menu state covers, in a fixed order; Undo and Redo are
// not in it (UndoCaption).
std::vector<menu_item_state_t> ComputeMenuStates(const menu_inputs_t &in);

// "&Undo" [" " name] "\t" "Ctrl+Z": the name only when `enabled`.
std::u16string UndoRedoCaption(const char16_t *label, const char16_t *name, const char16_t *shortcut, bool enabled);
