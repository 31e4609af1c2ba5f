/*
 * Runs the main window: its procedure passes device buttons to the key handlers, context menus to
 * the current mouse mode, and menu and toolbar commands to OnCommand. Size, move and activation
 * messages keep two layouts in step with FullScreenFlag, and LayOutMapWindow then fits the map
 * window above the menu bar. Commands are offered to the mouse mode first and then to the view and
 * dialog handlers, with the rest handled here. While LoaderBusy is set, the mode is bypassed and
 * some commands are dropped.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "automation/com_server_win32.h"
#include "dialogs/options_sheet_win32.h"
#include "editing/actions/create_delete.h"
#include "editing/editing_services.h"
#include "editing/operations/delete_selection.h"
#include "editing/undo_history.h"
#include "formats/loader_flags.h"
#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "formats/message_log.h"
#include "foundation/cs_lock.h"
#include "gps/gps_screens_win32.h"
#include "gps/gps_win32.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/hardware_keys.h"
#include "shell/hardware_keys_win32.h"
#include "shell/dialog_commands_win32.h"
#include "shell/menu_state.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/modes/create_mode.h"
#include "view/modes/mouse_modes.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

// 0: the main window starts at the top of the screen and the task bar is hidden. 1: the task bar
// is shown and the window starts below it.
uint8_t FullScreenFlag = 0;

namespace {

SHACTIVATEINFO ActivateInfo;

// Does nothing before the menu bar exists.
void CheckButton(UINT command, bool checked) {
  if (MenuBar) SendMessageW(MenuBar, TB_CHECKBUTTON, command, MAKELONG(checked ? TRUE : FALSE, 0));
}

// The height is the same for both flags. On a 320-pixel screen with a bar of 26, flag 0 covers 0
// to 294 and flag 1 covers 26 to 320, so the lower strip then lies under the menu bar.
void MoveToLayout(uint8_t flag) {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  MoveWindow(MainWindow, 0, flag ? kMenuBarHeight : 0, width, height - kMenuBarHeight, TRUE);
}

// The map window ends above the menu bar, which stays over the main window's lower strip in
// the shown-task-bar layout.
int MapWindowHeight(HWND window, int client_height) {
  RECT bar;
  if (!MenuBar || !IsWindowVisible(MenuBar) || !GetWindowRect(MenuBar, &bar)) return client_height;
  POINT top = {0, bar.top};
  ScreenToClient(window, &top);
  // In that example the menu bar's top is at screen y 294. For a window at 26 this is client y
  // 268, so the map gets 268 of 294 pixels; for a window at 0 it gets all 294. The clamp covers a
  // bar that lies wholly above or below the client area.
  return std::clamp<int>(top.y, 0, client_height);
}

// Undo or redo `count` actions with the view's centre kept.
void UndoRedoKeepingView(size_t count, bool redo) {
  rect_t visible = kEmptyRect;
  // Read before the actions run, so that they cannot affect the centre restored below.
  GetVisibleMapRect(visible);
  for (size_t i = 0; i < count; ++i) redo ? RedoLastAction() : UndoLastAction();
  CenterViewOn(point_t{(visible.x0 + visible.x1) * 0.5f, (visible.y0 + visible.y1) * 0.5f});
  RedrawMap();
  UpdateMenuState();
}

// The three buttons act as a group in which all may be off: the command of the mode already on
// switches back to mode 0, any other command switches over.
void ToggleMode(UINT command, int32_t mode) {
  const UINT others[3] = {kCmdZoomMode, kCmdSelectMode, kCmdCreateMode};
  if (CurrentMouseModeIndex == mode) {
    CheckButton(command, false);
    SetMouseMode(0);
    // Leaving mode 2 by its own button also drops the selection; switching to another mode does
    // not do so here.
    if (mode == 2) ClearSelection();
    return;
  }
  for (UINT other : others)
    if (other != command) CheckButton(other, false);
  CheckButton(command, true);
  SetMouseMode(mode);
}

void ToggleFullScreen() {
  if (FullScreenFlag) {
    SHFullScreen(MainWindow, SHFS_HIDETASKBAR);
    FullScreenFlag = 0;
  } else {
    SHFullScreen(MainWindow, SHFS_SHOWTASKBAR);
    FullScreenFlag = 1;
  }
  MoveToLayout(FullScreenFlag);
}

void ShowDropDown(HWND window, NMTOOLBARW *note) {
  RECT rect;
  SendMessageW(MenuBar, TB_GETRECT, note->iItem, reinterpret_cast<LPARAM>(&rect));
  // TB_GETRECT answers in the bar's own coordinates, while TrackPopupMenuEx wants screen
  // coordinates.
  MapWindowPoints(MenuBar, HWND_DESKTOP, reinterpret_cast<POINT *>(&rect), 2);
  HMENU popup = CreatePopupMenu();
  if (note->iItem == kCmdCreateMode) {
    AppendMenuW(popup, MF_STRING, kCmdCreateKindFirst, L"Point");
    AppendMenuW(popup, MF_STRING, kCmdCreateKindFirst + 1, reinterpret_cast<const wchar_t *>(LoadResString(IDS_POLYLINE_ITEM)));
    AppendMenuW(popup, MF_STRING, kCmdCreateKindFirst + 2, reinterpret_cast<const wchar_t *>(LoadResString(IDS_POLYGON_ITEM)));
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kCmdCreateKindFirst + 3, L"WayPoint");
    AppendMenuW(popup, MF_STRING, kCmdCreateKindFirst + 4, L"Route");
    // CreateWtrKind 1 marks entry 3 (WayPoint) and 2 marks entry 4 (Route); at 0 the mark is the
    // create kind itself, 0 to 2.
    UINT mark = kCmdCreateKindFirst + (CreateWtrKind ? CreateWtrKind + 2 : GetCreateKind());
    CheckMenuRadioItem(popup, kCmdCreateKindFirst, kCmdCreateKindFirst + 5, mark, MF_BYCOMMAND);
  } else if (note->iItem == kCmdUndo || note->iItem == kCmdRedo) {
    const auto &list = note->iItem == kCmdUndo ? UndoList : RedoList;
    UINT first = note->iItem == kCmdUndo ? kCmdUndoFirst : kCmdRedoFirst;
    // The newest action is at the back of the list and is shown first, so entry i stands for i + 1
    // steps. At most 22 are offered.
    for (size_t i = 0; i < list.size() && i < 22; ++i) {
      const pstring name = ShownActionName(*list[list.size() - 1 - i]);
      AppendMenuW(popup, MF_STRING, first + i, name.c_str() ? reinterpret_cast<const wchar_t *>(name.c_str()) : L"");
    }
  }
  // The button's rectangle is excluded so that the popup does not cover it.
  TPMPARAMS exclude{sizeof(TPMPARAMS), rect};
  TrackPopupMenuEx(popup, TPM_VERTICAL | TPM_RIGHTALIGN, rect.right, rect.bottom, window, &exclude);
  // The choice arrives as a WM_COMMAND that carries only the id, so the menu can go at once.
  DestroyMenu(popup);
}

void OnClose(HWND window) {
  // The loader is told to stop before the wait, which would otherwise last until the map is
  // loaded.
  if (LoaderBusy) {
    LoadInterrupt = 1;
  }
  // Also joins a loader thread that has already ended.
  WaitForLoaderThread();
  // A modified map is offered for saving first; Cancel keeps the program running.
  if (!AskSaveModified()) return;
  // Comes after the question, so Cancel leaves the GPS running.
  CloseGpsServices();
  DestroyWindow(window);
}

void ToggleNightView() {
  const bool on = !NightView.load();
  SetNightView(on);
  if (HMENU main = MainMenu()) CheckMenuItem(main, kCmdNightView, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  RedrawMap();
  // The small map's picture is made anew before its window is told to repaint at once, or it would
  // show the old colours.
  UpdateMiniMapPicture();
  if (MiniMap) RedrawWindow(MiniMap, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The order decides who gets a command: the mouse mode, then the numbered ranges, then the view
// and dialog handlers, then the switch. An id taken early never reaches the later steps.
void OnCommand(HWND window, UINT command) {
  const bool loading = LoaderBusy != 0;
  if (!loading && ForwardCommandToMode(command)) return;
  if (loading && IsIgnoredWhileLoading(command)) return;

  if (command >= kCmdRecentFirst && command < kCmdRecentFirst + 100) return OpenRecentMap(command - kCmdRecentFirst);
  // The offset is the entry's place in the drop-down: the first entry undoes one action, the third
  // undoes three.
  if (command >= kCmdUndoFirst && command < kCmdUndoFirst + 100)
    return UndoRedoKeepingView(command - kCmdUndoFirst + 1, false);
  if (command >= kCmdRedoFirst && command < kCmdRedoFirst + 100)
    return UndoRedoKeepingView(command - kCmdRedoFirst + 1, true);
  if (command >= kCmdCreateKindFirst && command <= kCmdCreateKindFirst + 4) {
    // Entries 0 to 2 are create kinds themselves. WayPoint (3) is kind 0, a point, with
    // CreateWtrKind 1; Route (4) is kind 1, a polyline, with CreateWtrKind 2.
    int k = static_cast<int>(command - kCmdCreateKindFirst);
    if (k <= 2) {
      CreateWtrKind = 0;
      SetCreateKind(k);
    } else {
      SetCreateKind(k == 3 ? 0 : 1);
      CreateWtrKind = k == 3 ? 1 : 2;
    }
    SendMessageW(window, WM_COMMAND, kCmdCreateMode, 0);
    return;
  }
  if (command >= kCmdExportFirst && command < kCmdExportFirst + 100) return ExportByTypeIndex(command - kCmdExportFirst);
  // Zoom, scale and level commands.
  if (HandleViewCommand(command)) return;
  if (HandleDialogCommand(command)) return;
  switch (command) {
    case kCmdExitNone:
    case kCmdExit:
      SendMessageW(window, WM_CLOSE, 0, 0);
      return;
    case kCmdRotate:
      return Rotate90();
    case kCmdDragMode:
      return SetMouseMode(0);
    case kCmdZoomMode:
      return ToggleMode(kCmdZoomMode, 1);
    case kCmdSelectMode:
      return ToggleMode(kCmdSelectMode, 2);
    case kCmdCreateMode:
      return ToggleMode(kCmdCreateMode, 4);
    case 32855:
      return SetMouseMode(3);
    case 32856:
      return SetMouseMode(5);
    case 32857:
      return SetMouseMode(6);
    case kCmdLog:
      return ShowMessageLog();
    case kCmdOptions:
      OptionsSheet();
      return;
    case 33020:
    case 33023:
      UpdateMenuState();
      InvalidateRect(window, nullptr, TRUE);
      return;
    case 33022:
    case 33024:
    case 33025:
      UpdateMenuState();
      return RedrawMap();
    case 33300:
      // The map is not redrawn while the loader runs, but the menu state is updated either way.
      if (!LoaderBusy) RedrawMap();
      return UpdateMenuState();
    case kCmdEscape:
      // During loading, Escape stops the loader and waits for its thread, leaving the selection
      // alone; otherwise it clears the selection. The mode gets its Escape last in both cases.
      if (LoaderBusy) {
        LoadInterrupt = 1;
        WaitForLoaderThread();
      } else {
        ClearSelection();
      }
      return ForwardEscapeToMode();
    case kCmdEnter:
      return ForwardEnterToMode();
    case kCmdBackspace:
      return ForwardBackspaceToMode();
    case kCmdFullScreen:
      return ToggleFullScreen();
    case kCmdUndo:
      // Undo is the first entry of the undo range, so it takes the same path with a count of one.
      SendMessageW(window, WM_COMMAND, kCmdUndoFirst, 0);
      return;
    case kCmdRedo:
      SendMessageW(window, WM_COMMAND, kCmdRedoFirst, 0);
      return;
    case kCmdDelete:
    case kCmdDeleteNone:
      return DeleteSelection();
    case kCmdPaste:
      RedrawMap();
      return UpdateMenuState();
    case kCmdCopy:
      return UpdateMenuState();
    case kCmdSaveMap:
      SaveMapAsPolish();
      return;
    case kCmdClose:
      CloseMap();
      return;
    case kCmdNightView:
      return ToggleNightView();
    case kCmdGpsPanel:
      return ShowGpsPanel();
    case kCmdNaviBar:
      return ShowNaviBar();
    case kCmdGps:
      return ToggleGpsTracking();
    default:
      return;
  }
}

}  // namespace

// Only applies a layout; FullScreenFlag is left to the caller. The task bar is hidden before the
// window moves up to the top, and shown after the window has moved down.
void ApplyFullScreenLayout(uint8_t flag) {
  if (flag == 0) {
    SHFullScreen(MainWindow, SHFS_HIDETASKBAR);
    MoveToLayout(0);
  } else {
    MoveToLayout(1);
    SHFullScreen(MainWindow, SHFS_SHOWTASKBAR);
  }
}

void LayOutMapWindow() {
  // Size messages can arrive while the windows are still being created.
  if (!MapWindow || !MainWindow) return;
  RECT client;
  GetClientRect(MainWindow, &client);
  MoveWindow(MapWindow, 0, 0, client.right, MapWindowHeight(MainWindow, client.bottom), TRUE);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      // Registration reads only keys and modifiers, and loading changes only actions, so the
      // loaded bindings need no second registration.
      RegisterHardwareKeys(window);
      LoadHardwareKeys();
      ActivateInfo = SHACTIVATEINFO{};
      ActivateInfo.cbSize = 12;
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_SIZE: {
      RECT rect;
      GetWindowRect(window, &rect);
      // Corrects a window whose top does not match the flag. After the move the top matches, so
      // the messages it causes do not start another move. While ModelessLabelActive is set, the
      // window is not pulled up and the task bar stays visible.
      if (FullScreenFlag == 0 && rect.top > 0 && !ModelessLabelActive) {
        SHFullScreen(window, SHFS_HIDETASKBAR);
        MoveToLayout(0);
      } else if (FullScreenFlag == 1 && rect.top == 0) {
        MoveToLayout(1);
        SHFullScreen(window, SHFS_SHOWTASKBAR);
      } else if (ModelessLabelActive) {
        SHFullScreen(window, SHFS_SHOWTASKBAR);
      }
      LayOutMapWindow();
      return 0;
    }
    case WM_MOVE:
      // Both layouts have one size: a move alone changes how much of the window the bar covers.
      LayOutMapWindow();
      return 0;
    case WM_ACTIVATE:
      SHHandleWMActivate(window, wparam, lparam, &ActivateInfo, 0);
      // The high word tells whether the window is minimized. The hot keys are registered on
      // activation in either state, but the layout is applied only when the whole value matches,
      // that is, when the window is not minimized.
      if (LOWORD(wparam) == WA_ACTIVE || LOWORD(wparam) == WA_CLICKACTIVE) RegisterHardwareKeys(window);
      if (wparam == WA_ACTIVE || wparam == WA_CLICKACTIVE) {
        ApplyFullScreenLayout(FullScreenFlag);
        UpdateMenuState();
      }
      return 0;
    case WM_CLOSE:
      OnClose(window);
      return 0;
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(window, wparam, lparam, &ActivateInfo);
      return 0;
    case WM_NOTIFY: {
      auto *header = reinterpret_cast<NMHDR *>(lparam);
      // NMTOOLBARW begins with the NMHDR, so the same lparam can be read as either once the code
      // is known.
      if (header->code == TBN_DROPDOWN) ShowDropDown(window, reinterpret_cast<NMTOOLBARW *>(lparam));
      else if (header->code == NM_RCLICK && ModelessLabelActive) SetFocus(MainWindow);
      return 0;
    }
    case WM_CONTEXTMENU: {
      int x = static_cast<short>(LOWORD(lparam));
      int y = static_cast<short>(HIWORD(lparam));
      // Both coordinates at -1 mean the menu was asked for from the keyboard, so the cursor's
      // place is used. The casts to short matter: without the sign, 0xFFFF would read as 65535.
      if (x == -1 && y == -1) {
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        x = cursor.x;
        y = cursor.y;
      }
      ForwardContextMenuToMode(x, y);
      return 0;
    }
    case WM_KEYDOWN:
      OnHardwareKeyDown(window, static_cast<UINT>(wparam));
      return 0;
    case WM_KEYUP:
      OnHardwareKeyUp(window, static_cast<UINT>(wparam));
      return 0;
    case WM_HOTKEY:
      // The low word holds the modifiers and the high word the virtual key, which the id already
      // gives.
      OnHardwareHotKey(window, static_cast<UINT>(wparam), LOWORD(lparam));
      return 0;
    case WM_COMMAND:
      OnCommand(window, LOWORD(wparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (ModelessLabelActive) SetFocus(window);
      return 0;
    case WM_CHAR:
    case WM_DRAWITEM:
      return 0;
    case WM_SIZING:
      return 1;
    case kMsgAutomationRequest:
      // The result of the request goes back to the sender as the message's result.
      return RunAutomationRequest(lparam);
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GuardedWindowProc<MainWndProc>;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kMainWindowClass;
  // A class registered earlier counts as success, so calling this twice does no harm.
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
