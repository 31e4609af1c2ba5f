/*
 * Builds the main menu bar and keeps its submenus in step with the map, the undo history and the
 * loader. CreateMainMenuBar has to succeed first: the menu is reached from MenuBar by way of
 * MainMenu, and updates are skipped while that gives null. The fill and rebuild functions change
 * which items exist, while UpdateMenuState gathers the inputs, lets ComputeMenuStates decide, and
 * applies the enabled states, undo captions and level check to the items present.
 */
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <thread>

#include "editing/undo_history.h"
#include "formats/loader_flags.h"
#include "formats/map_loading.h"
#include "formats/message_log.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/recent_list.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"

HWND MenuBar = nullptr;

namespace {

constexpr int kMenuBarImages = 10;
// Zero-based positions of the popups within the main menu, which GetSubMenu takes in place of
// command ids; they have to follow the order in the menu resource.
constexpr int kRecentSubmenu = 1;
constexpr int kScalesSubmenu = 3;
constexpr int kLevelsSubmenu = 4;

bool FileExists(const char16_t *path) { return GetFileAttributesW(AsWide(path)) != INVALID_FILE_ATTRIBUTES; }

std::wstring ActionName(const CEditAction *action) {
  const pstring name = action ? ShownActionName(*action) : pstring();
  return name.c_str() ? AsWide(name.c_str()) : L"";
}

void SetUndoRedoItem(HMENU menu, UINT command, uint32_t label, uint32_t shortcut, const CEditAction *last,
                     bool enabled) {
  std::wstring name = ActionName(last);
  std::u16string text = UndoRedoCaption(LoadResString(label), AsU16(name.c_str()), LoadResString(shortcut), enabled);
  ReplaceMenuItem(menu, command, enabled ? MF_ENABLED : MF_GRAYED, command, AsWide(text.c_str()));
}

HMENU LevelsMenu() {
  HMENU main = MainMenu();
  return main ? GetSubMenu(main, kLevelsSubmenu) : nullptr;
}

// One radio check among "Auto" and the level items. The range form of CheckMenuRadioItem
// needs both ends in the menu, and a map with fewer than ten levels lacks the last one.
void UpdateLevelMenuChecks() {
  HMENU levels = LevelsMenu();
  if (!levels) return;
  CheckMenuItem(levels, kCmdLevelAuto, MF_BYCOMMAND | MF_UNCHECKED);
  for (int32_t i = 0; i < kMaxMenuLevels; ++i) CheckMenuItem(levels, kCmdLevelFirst + i, MF_BYCOMMAND | MF_UNCHECKED);
  const UINT checked = LevelMenuCheckedCommand();
  CheckMenuRadioItem(levels, checked, checked, checked, MF_BYCOMMAND);
}

}  // namespace

bool CreateMainMenuBar() {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = MainWindow;
  info.dwFlags = SHCMBF_HIDESIPBUTTON;
  info.nToolBarId = IDM_MAIN_MENU_BAR;
  info.hInstRes = ResourceModule();
  info.nBmpId = IDB_MENU_BAR;
  info.cBmpImages = kMenuBarImages;
  if (!SHCreateMenuBar(&info)) return false;
  MenuBar = info.hwndMB;
  return MenuBar != nullptr;
}

HMENU MainMenu() {
  if (!MenuBar) return nullptr;
  return reinterpret_cast<HMENU>(SendMessageW(MenuBar, SHCMBM_GETSUBMENU, 0, kCmdMainMenu));
}

// By command, popups are searched depth first and the first match is deleted and re-inserted at
// its own index, so the item keeps its place. By position, command is an index in this menu alone.
// False means that nothing matched or that the insertion failed, in which case the old item is
// already gone.
bool ReplaceMenuItem(HMENU menu, UINT command, UINT flags, UINT new_command, const wchar_t *text) {
  if (!menu) return false;
  int count = GetMenuItemCount(menu);
  if (flags & MF_BYPOSITION) {
    if (static_cast<int>(command) >= count) return false;
    DeleteMenu(menu, command, MF_BYPOSITION);
    return InsertMenuW(menu, command, (flags & ~MF_BYPOSITION) | MF_BYPOSITION | MF_STRING, new_command, text);
  }
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (ReplaceMenuItem(sub, command, flags, new_command, text)) return true;
    } else if (GetMenuItemID(menu, i) == command) {
      DeleteMenu(menu, i, MF_BYPOSITION);
      return InsertMenuW(menu, i, flags | MF_BYPOSITION | MF_STRING, new_command, text);
    }
  }
  return false;
}

// Row numbers go straight into the command ids, and separator rows use one up: with a separator at
// row 3, row 4 is still command 2804. Rows added earlier are not cleared, so a second call would
// append them again.
void FillScaleMenu() {
  HMENU main = MainMenu();
  HMENU scales = main ? GetSubMenu(main, kScalesSubmenu) : nullptr;
  if (!scales) return;
  size_t rows = 0;
  ScaleTable(rows);
  for (size_t i = 0; i < rows; ++i) {
    char16_t text[64];
    if (FormatScaleMenuItem(static_cast<uint32_t>(i), text, 64))
      AppendMenuW(scales, MF_STRING, kCmdScaleFirst + i, AsWide(text));
    else
      AppendMenuW(scales, MF_SEPARATOR, 0, nullptr);
  }
  DeleteMenu(scales, 0, MF_BYPOSITION);
}

void RebuildLevelMenu() {
  HMENU levels = LevelsMenu();
  if (!levels) return;
  size_t count;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    count = TheMap.bits.size();
  }
  for (int32_t i = 0; i < kMaxMenuLevels; ++i) DeleteMenu(levels, kCmdLevelFirst + i, MF_BYCOMMAND);
  for (const level_menu_item_t &item : LevelMenuItems(count)) {
    const std::wstring text = L"Level&" + std::to_wstring(item.level);
    AppendMenuW(levels, MF_STRING | (item.greyed ? MF_GRAYED : MF_ENABLED), item.command, text.c_str());
  }
  // The deleted items took their check mark along, so Auto holds it until UpdateLevelMenuChecks
  // applies the current choice.
  CheckMenuRadioItem(levels, kCmdLevelAuto, kCmdLevelAuto, kCmdLevelAuto, MF_BYCOMMAND);
}

void UpdateMenuState() {
  HMENU menu = MainMenu();
  if (!menu) return;
  menu_inputs_t in;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    in.map_empty = TheMap.lists[0].objects.empty() && TheMap.lists[1].objects.empty() &&
                   TheMap.lists[2].objects.empty() && TheMap.attachments.empty();
    in.selection = !Selection.empty();
  }
  // The loader flag is read once, so the item states and the undo captions agree within one pass.
  in.loading = LoaderBusy != 0;
  in.log_has_lines = !IsMessageLogEmpty();
  in.wtr_data = WtrDataPresent != 0;
  in.clipboard_has_map_data = MapClipboardFormat && IsClipboardFormatAvailable(MapClipboardFormat);
  for (size_t i = 0; i < RecentMaps.size() && i < kRecentShown; ++i)
    in.recent_exists.push_back(RecentFileExists(RecentMaps[i], FileExists));
  for (const menu_item_state_t &item : ComputeMenuStates(in))
    EnableMenuItem(menu, item.command, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));

  const bool can_undo = !UndoList.empty() && !in.loading;
  const bool can_redo = !RedoList.empty() && !in.loading;
  // back() is taken only from a non-empty list. During a load the last action is still passed, but
  // its name stays out of the caption because enabled is false.
  SetUndoRedoItem(menu, kCmdUndo, IDS_UNDO, IDS_UNDO_KEY, UndoList.empty() ? nullptr : UndoList.back(), can_undo);
  SetUndoRedoItem(menu, kCmdRedo, IDS_REDO, IDS_REDO_KEY, RedoList.empty() ? nullptr : RedoList.back(), can_redo);
  UpdateLevelMenuChecks();
}

// Recent maps.

void LoadRecentMaps() {
  RecentMaps.Load();
  // With nothing stored, the submenu keeps its initial item.
  if (RecentMaps.size()) RebuildRecentMenu();
}

void RebuildRecentMenu() {
  HMENU main = MainMenu();
  HMENU recent = main ? GetSubMenu(main, kRecentSubmenu) : nullptr;
  if (!recent) return;
  // On the first rebuild position 0 is the initial item; later it is a recent entry that the loop
  // would delete anyway.
  DeleteMenu(recent, 0, MF_BYPOSITION);
  for (UINT i = 0; i < kRecentShown; ++i) DeleteMenu(recent, kCmdRecentFirst + i, MF_BYCOMMAND);
  for (size_t i = 0; i < RecentMaps.size() && i < kRecentShown; ++i)
    AppendMenuW(recent, MF_STRING | (LoaderBusy ? MF_GRAYED : MF_ENABLED), kCmdRecentFirst + i,
                AsWide(RecentMaps[i].c_str()));
}

// path is read again after Add has shifted the entries, so it must not point into RecentMaps. The
// join keeps it valid for the thread, which captures only the pointer.
void AddRecentMap(const char16_t *path) {
  RecentMaps.Add(path);
  RebuildRecentMenu();
  // Wine's shell ends COM on a thread of the multithreaded apartment (its CoUninitialize follows
  // a CoInitialize that failed there), and the apartment with the automation server's class
  // would go with the user-interface thread's: the shell gets a thread of its own.
  std::thread([path] { SHAddToRecentDocs(SHARD_PATHW, AsWide(path)); }).join();
}

// Menu item kCmdRecentFirst + i shows entry i, so command 2002 goes with index 2; an index past
// the end is ignored.
void OpenRecentMap(size_t index) {
  if (index >= RecentMaps.size()) return;
  LoadMapFiles({pstring(RecentMaps[index].c_str())}, true);
}
