/*
 * Moves text between controls and strings, fits dialogs and property sheets to the screen, and
 * runs dialog templates from the language module. For a sheet, FitPageToSheet first has the sheet
 * and its tabs enlarged, then derives the page's rectangle from the tabs. A window property marks
 * a sheet as done, because a second pass would repeat work meant for the original layout.
 */
#include "dialogs/dialog_helpers_win32.h"

#include <commctrl.h>

#include <cstdarg>
#include <vector>

#include "platform/wince/wince_shell.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

pstring GetControlText(HWND control) {
  const int n = control ? GetWindowTextLengthW(control) : 0;
  if (n <= 0) return pstring();
  std::vector<wchar_t> text(static_cast<size_t>(n) + 1, L'\0');
  // The length asked for beforehand can be larger than the real text, so the string is cut to the
  // number of units actually copied.
  const int got = GetWindowTextW(control, text.data(), n + 1);
  const char16_t *first = AsU16(text.data());
  return pstring(first, first + (got > 0 ? got : 0));
}

void SetControlText(HWND control, const pstring &text) {
  SetWindowTextW(control, text.empty() ? L"" : AsWide(text.c_str()));
}

void SetDlgItemPrintf(HWND dialog, int id, const char *format, ...) {
  char16_t text[520];
  va_list args;
  va_start(args, format);
  FormatTextV(text, 520, format, args);
  va_end(args);
  SetDlgItemTextW(dialog, id, AsWide(text));
}

void SetUpFullScreenDialog(HWND dialog) {
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR};
  SHInitDialog(&info);
  InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
}

void SizeSheetToScreen(HWND sheet) {
  constexpr wchar_t kSized[] = L"trova_sheet_sized";
  if (GetPropW(sheet, kSized)) return;
  SetPropW(sheet, kSized, reinterpret_cast<HANDLE>(1));
  RECT before, after;
  GetClientRect(sheet, &before);
  // Frameless under the strip with its title, down to the menu bar.
  SHINITDLGINFO info{SHIDIM_FLAGS, sheet, SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&info);
  GetClientRect(sheet, &after);
  // The growth of the client area drives the layout: from 200 x 200 to 240 x 260, the tabs become
  // 40 wider and 60 higher, and a button moves 40 right and 60 down at its old size.
  const int dx = after.right - before.right, dy = after.bottom - before.bottom;
  // The tabs grow with the sheet; the buttons below them move down and right.
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"#32770") == 0) continue;  // a page: sized by FitPageToSheet
    RECT r;
    GetWindowRect(child, &r);
    // MoveWindow expects a child's position in its parent's client coordinates, while
    // GetWindowRect gives screen coordinates.
    MapWindowPoints(HWND_DESKTOP, sheet, reinterpret_cast<POINT *>(&r), 2);
    if (child == tabs)
      MoveWindow(child, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
    else
      MoveWindow(child, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

void FitPageToSheet(HWND page) {
  HWND sheet = GetParent(page);
  if (!sheet) return;
  SizeSheetToScreen(sheet);
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  if (!tabs) return;
  RECT r;
  GetWindowRect(tabs, &r);
  MapWindowPoints(HWND_DESKTOP, sheet, reinterpret_cast<POINT *>(&r), 2);
  // With FALSE, the message turns the tab control's own rectangle into the area left for a page.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MoveWindow(page, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

const DLGTEMPLATE *LanguageDialogTemplate(int id) {
  HINSTANCE module = ResourceModule();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  // The pointer refers to the module's own resource data: callers do not free it, and it is valid
  // only while that module stays loaded.
  return loaded ? static_cast<const DLGTEMPLATE *>(LockResource(loaded)) : nullptr;
}

INT_PTR LanguageDialogBoxParam(int id, HWND owner, DLGPROC proc, LPARAM param) {
  const DLGTEMPLATE *dialog = LanguageDialogTemplate(id);
  if (!dialog) return -1;
  // Controls and the dialog belong to the program: a language module is loaded as data.
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  return DialogBoxIndirectParamW(program, dialog, owner ? owner : MainWindow, proc, param);
}
