#include "platform/wince/property_sheet.h"

#include <vector>

#include "platform/win32/guarded_proc.h"
#include "platform/wince/wince_shell.h"

namespace {

// The id comctl32 gives a sheet's tab control.
constexpr int kSheetTabsId = 0x3020;
constexpr int kApplyButtonId = 0x3021;
constexpr UINT_PTR kSheetSubclassId = 0x5348;  // "SH"

// The callbacks of the callers whose sheets run on this thread, innermost last: a page may open
// a sheet of its own (a route's waypoint), and the callback has no context of its own.
thread_local std::vector<PFNPROPSHEETCALLBACK> CallerCallbacks;

HWND Tabs(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)); }

void FitCurrentPage(HWND sheet) {
  HWND tabs = Tabs(sheet);
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  if (!tabs || !page) return;
  RECT r;
  GetWindowRect(tabs, &r);
  MapWindowPoints(HWND_DESKTOP, sheet, reinterpret_cast<POINT *>(&r), 2);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(page, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The tabs over the whole sheet, the current page in them.
void LayOutSheet(HWND sheet) {
  RECT client;
  GetClientRect(sheet, &client);
  if (HWND tabs = Tabs(sheet))
    SetWindowPos(tabs, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  FitCurrentPage(sheet);
}

void AfterSheetMessage(HWND sheet, UINT message, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY:
      // A tap on a tab has shown another page.
      if (reinterpret_cast<const NMHDR *>(lparam)->code == TCN_SELCHANGE) FitCurrentPage(sheet);
      return;
    case PSM_SETCURSEL:
    case PSM_SETCURSELID:
      FitCurrentPage(sheet);
      return;
    case WM_SIZE:
      LayOutSheet(sheet);
      return;
    case WM_NCDESTROY:
      RemoveWindowSubclass(sheet, nullptr, kSheetSubclassId);
      return;
    default:
      return;
  }
}

LRESULT CALLBACK SheetSubclassProc(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  // The sheet answers first: the page it shows exists only afterwards.
  const LRESULT result = DefSubclassProc(sheet, message, wparam, lparam);
  GuardedCall(0, [&] {
    AfterSheetMessage(sheet, message, lparam);
    return 0;
  });
  return result;
}

void Maximise(HWND sheet) {
  for (int id : {IDOK, IDCANCEL, IDHELP, kApplyButtonId})
    if (HWND button = GetDlgItem(sheet, id)) ShowWindow(button, SW_HIDE);
  SetWindowSubclass(sheet, SheetSubclassProc, kSheetSubclassId, 0);
  SHINITDLGINFO info{SHIDIM_FLAGS, sheet, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON};
  SHInitDialog(&info);
  LayOutSheet(sheet);
}

int CALLBACK MaximisingCallback(HWND sheet, UINT message, LPARAM lparam) {
  return GuardedCall(0, [&] {
    int answer = 0;
    if (!CallerCallbacks.empty() && CallerCallbacks.back()) answer = CallerCallbacks.back()(sheet, message, lparam);
    if (message == PSCB_INITIALIZED) Maximise(sheet);
    return answer;
  });
}

}  // namespace

INT_PTR PropertySheetCe(const PROPSHEETHEADERW *header) {
  if (!header) return -1;
  if (!(header->dwFlags & PSH_MAXIMIZE)) return PropertySheetW(header);
  PROPSHEETHEADERW sheet = *header;
  sheet.dwSize = sizeof sheet;
  sheet.dwFlags = (header->dwFlags & ~PSH_MAXIMIZE) | PSH_NOAPPLYNOW | PSH_USECALLBACK;
  sheet.pfnCallback = MaximisingCallback;
  CallerCallbacks.push_back((header->dwFlags & PSH_USECALLBACK) ? header->pfnCallback : nullptr);
  const INT_PTR result = PropertySheetW(&sheet);
  CallerCallbacks.pop_back();
  return result;
}

HWND PropertySheetOfPage(HWND window) {
  if (!window || !(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return nullptr;
  HWND parent = GetParent(window);
  HWND tabs = parent ? GetDlgItem(parent, kSheetTabsId) : nullptr;
  wchar_t name[32] = {};
  if (!tabs || !GetClassNameW(tabs, name, 32) || lstrcmpiW(name, WC_TABCONTROLW) != 0) return nullptr;
  return parent;
}
