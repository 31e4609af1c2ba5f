// Drives a running TROVA.exe in the Wine desktop "TROVA" through the Options sheet as a user
// would: options_shots_probe OUT_FOLDER. It opens the sheet with the main menu's command, shows
// each page (creating OUT_FOLDER\<name>.ready and waiting for <name>.done, so that the script takes a
// picture), ticks "MiniMap" on the first page and presses OK; then it checks that the mini-map
// shows and takes a last picture ("after"), and ends the program. Prints what it saw; 0 when all held.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "support/trova_desktop.h"

namespace {

constexpr UINT kCmdOptions = 33304;
constexpr int kMiniMapBox = 1600;
constexpr int kPages = 12;
// The pictures' names, in page order.
constexpr const wchar_t *kPageNames[kPages] = {L"quicktick", L"navi",   L"keys",   L"io",         L"view",
                                               L"units",     L"edit",   L"header", L"levels",     L"bounds",
                                               L"statistics", L"attachments"};

bool WaitForFile(const std::wstring &path, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(100);
  }
  return false;
}

HWND WaitForWindow(const wchar_t *cls, const wchar_t *caption, DWORD ms = 10000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (HWND found = FindWindowW(cls, caption)) return found;
    Sleep(100);
  }
  return nullptr;
}

void Shoot(const std::wstring &out, const std::wstring &name) {
  Sleep(800);  // painted
  const std::wstring ready = out + L"\\" + name + L".ready";
  HANDLE file = CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  WaitForFile(out + L"\\" + name + L".done", 30000);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 2) return 2;
  const std::wstring out = argv[1];
  HWND main = trova_test::FindTrovaInItsDesktop();
  if (!main) return 1;
  Sleep(2000);  // the recent map loads
  bool ok = true;
  HWND mini = FindWindowW(L"mapview_mm", nullptr);
  std::printf("minimap_before=%d\n", mini && IsWindowVisible(mini) ? 1 : 0);

  PostMessageW(main, WM_COMMAND, kCmdOptions, 0);
  HWND sheet = WaitForWindow(L"#32770", L"Options");
  std::printf("sheet=%d\n", sheet != nullptr);
  if (!sheet) return 1;
  for (int i = 0; i < kPages; ++i) {
    SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    wchar_t title[64] = {};
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = title;
    tab.cchTextMax = 64;
    SendMessageW(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)), TCM_GETITEMW, i,
                 reinterpret_cast<LPARAM>(&tab));
    std::printf("page %d %ls=%d\n", i, title, page != nullptr);
    ok &= page != nullptr;
    Shoot(out, kPageNames[i]);
  }

  SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
  HWND quick = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND box = GetDlgItem(quick, kMiniMapBox);
  const bool was_ticked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
  SendMessageW(box, BM_CLICK, 0, 0);
  const bool ticked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
  std::printf("minimap_box=%d->%d\n", was_ticked ? 1 : 0, ticked ? 1 : 0);
  ok &= !was_ticked && ticked;
  PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  for (int i = 0; i < 50 && IsWindow(sheet); ++i) Sleep(100);
  std::printf("sheet_closed=%d\n", IsWindow(sheet) ? 0 : 1);
  ok &= !IsWindow(sheet);
  // The redraw of OK repaints the map window, whose paint shows the mini-map.
  Sleep(500);
  mini = FindWindowW(L"mapview_mm", nullptr);
  const bool shows = mini && IsWindowVisible(mini);
  // On the screen, not only by its flag: the left edge of its black frame.
  RECT frame{};
  if (mini) GetWindowRect(mini, &frame);
  HDC screen = GetDC(nullptr);
  const COLORREF edge = GetPixel(screen, frame.left, (frame.top + frame.bottom) / 2);
  ReleaseDC(nullptr, screen);
  std::printf("minimap_after=%d edge=%06lx\n", shows ? 1 : 0, static_cast<unsigned long>(edge));
  ok &= shows && edge == 0;
  Shoot(out, L"after");

  const DWORD code = trova_test::ExitTrova(main);
  return ok && code == 0 ? 0 : 1;
}
