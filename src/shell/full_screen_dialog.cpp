/*
 * Fits a dialog to the handheld's screen, moves the main window below the task bar that the dialog
 * brings back, and gives the dialog, or the sheet it is a page of, one menu bar.
 */
#include <windows.h>

#include "platform/wince/property_sheet.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_win32.h"

HWND CreateDialogMenuBar(HWND dialog) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = dialog;
  info.nToolBarId = IDM_DIALOG_MENU_BAR;
  info.hInstRes = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  return SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

void InitFullScreenDialog(HWND dialog, int) {
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_SIPDOWN};
  if (!SHInitDialog(&info)) return;
  // With the flag at 0 the main window sits at y 0, where the task bar shown here would cover its
  // top. The flag keeps its value, so the next activation can restore the layout.
  if (FullScreenFlag == 0 && MainWindow) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow(MainWindow, 0, kMenuBarHeight, width, height - kMenuBarHeight, TRUE);
    SHFullScreen(MainWindow, SHFS_SHOWTASKBAR);
  }
  // The pages of a sheet share the sheet's one bar.
  HWND host = PropertySheetOfPage(dialog);
  if (!host) host = dialog;
  if (!SHFindMenuBar(host)) CreateDialogMenuBar(host);
}
