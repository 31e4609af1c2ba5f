// Drives a running TROVA.exe in the Wine desktop "TROVA": trova_exe_probe TROVA.exe READY DONE
// Checks one main window, a second start that exits with 0 and leaves one window, the zoom
// commands, real taps (SendInput, as the stylus gives them) on the full-screen button, the menu
// button and the menu bar with the mini-map shown, and the exit command ending the process with
// 0. Before the exit it creates READY and waits for DONE (the screenshot). Prints what it saw; 0
// when all held.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <vector>

#include "support/trova_desktop.h"

namespace {

int CountMainWindows() {
  int count = 0;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        wchar_t cls[32], title[32];
        GetClassNameW(window, cls, 32);
        GetWindowTextW(window, title, 32);
        if (lstrcmpW(cls, L"TROVA") == 0 && lstrcmpW(title, L"TROVA") == 0) ++*reinterpret_cast<int *>(data);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

bool WaitForFile(const wchar_t *path, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(100);
  }
  return false;
}

// A tap at a screen point: the pointer moves there, goes down and comes up, each event with
// its position.
void Tap(POINT at) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT input[3] = {};
  for (INPUT &i : input) {
    i.type = INPUT_MOUSE;
    i.mi.dx = (at.x * 65536 + w - 1) / w;
    i.mi.dy = (at.y * 65536 + h - 1) / h;
  }
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
  input[2].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
  for (INPUT &i : input) {
    SendInput(1, &i, sizeof(INPUT));
    Sleep(120);
  }
  Sleep(600);
}

void PressKey(WORD key) {
  INPUT input[2] = {};
  for (INPUT &i : input) i.type = INPUT_KEYBOARD, i.ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
  Sleep(600);
}

// The screen rectangle of a menu-bar button, asked of the toolbar in TROVA's own memory.
bool ButtonRect(HWND toolbar, UINT command, RECT &rect) {
  DWORD pid = 0;
  GetWindowThreadProcessId(toolbar, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  void *remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  bool ok = remote && SendMessageW(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(remote)) &&
            ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  if (ok) MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT *>(&rect), 2);
  return ok;
}

POINT Centre(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Screen pixels of a rectangle, as the person sees them.
std::vector<COLORREF> ScreenPixels(const RECT &r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<COLORREF> pixels;
  if (w <= 0 || h <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto *p = static_cast<const DWORD *>(bits);
  for (int i = 0; i < w * h; ++i) pixels.push_back(RGB(p[i] >> 16 & 0xFF, p[i] >> 8 & 0xFF, p[i] & 0xFF));
  SelectObject(copy, old);
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The menu bar is on the screen: most of its strip shows the bar's face, not the map.
bool BarOnScreen(HWND bar) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  int faced = 0;
  const std::vector<COLORREF> pixels = ScreenPixels(WindowRect(bar));
  for (COLORREF c : pixels) faced += c == face;
  return faced * 3 > static_cast<int>(pixels.size());
}

bool MenuShown(DWORD ms) {
  for (DWORD waited = 0; waited <= ms; waited += 100) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (menu && IsWindowVisible(menu)) return true;
    Sleep(100);
  }
  return false;
}

// One layout after a tap on the full-screen button: the main window where the layout puts it,
// the menu bar on the screen above the map window, and its menu button opening the menu.
bool CheckLayout(HWND main, HWND bar, HWND toolbar, LONG top) {
  RECT full{}, menu{};
  if (!ButtonRect(toolbar, 34113, full) || !ButtonRect(toolbar, 620, menu)) {
    std::printf("no button rectangles\n");
    return false;
  }
  Tap(Centre(full));
  const RECT main_rect = WindowRect(main);
  const RECT map = WindowRect(FindWindowExW(main, nullptr, L"trova_map", nullptr));
  const RECT bar_rect = WindowRect(bar);
  const bool seen = BarOnScreen(bar);
  Tap(Centre(menu));
  const bool opened = MenuShown(2000);
  PressKey(VK_ESCAPE);
  std::printf("layout top=%ld bar_seen=%d map_bottom=%ld bar_top=%ld menu=%d\n", main_rect.top, seen ? 1 : 0,
              map.bottom, bar_rect.top, opened ? 1 : 0);
  return main_rect.top == top && seen && map.bottom <= bar_rect.top && opened && !MenuShown(0);
}

// A tap on the menu bar leaves the mini-map on the screen over the map.
bool CheckMiniMapStays(HWND main, HWND bar) {
  HWND mini = FindWindowW(L"mapview_mm", nullptr);
  if (!mini || !IsWindowVisible(mini)) {
    std::printf("no mini-map\n");
    return false;
  }
  const RECT r = WindowRect(mini);
  const std::vector<COLORREF> shown = ScreenPixels(r);
  ShowWindow(mini, SW_HIDE);
  Sleep(400);
  const std::vector<COLORREF> under = ScreenPixels(r);
  ShowWindow(mini, SW_SHOWNA);
  Sleep(400);
  // The map first, which activates the main window, then the bar's blank end.
  RECT map = WindowRect(FindWindowExW(main, nullptr, L"trova_map", nullptr));
  Tap({map.right - 20, map.bottom - 40});
  const RECT b = WindowRect(bar);
  Tap({b.right - 3, (b.top + b.bottom) / 2});
  const bool stays = ScreenPixels(r) == shown && shown != under;
  std::printf("minimap_stays=%d\n", stays ? 1 : 0);
  return stays;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 4) return 2;
  HWND main = trova_test::FindTrovaInItsDesktop();
  if (!main) return 1;
  Sleep(2000);  // the recent map loads on the loader thread
  bool ok = true;
  int windows = CountMainWindows();
  std::printf("windows=%d\n", windows);
  ok &= windows == 1;

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.lpDesktop = const_cast<wchar_t *>(L"TROVA");
  PROCESS_INFORMATION second{};
  wchar_t command[MAX_PATH + 2];
  swprintf(command, MAX_PATH + 2, L"\"%ls\"", argv[1]);
  DWORD second_code = 99;
  if (CreateProcessW(argv[1], command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &second)) {
    if (WaitForSingleObject(second.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(second.hProcess, &second_code);
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
  }
  Sleep(500);
  windows = CountMainWindows();
  std::printf("second=%lu windows_after=%d\n", second_code, windows);
  ok &= second_code == 0 && windows == 1;

  DWORD_PTR answer = 0;
  PostMessageW(main, WM_COMMAND, 32801, 0);
  PostMessageW(main, WM_COMMAND, 32802, 0);
  PostMessageW(main, WM_COMMAND, 32801, 0);
  bool responds = SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
  std::printf("responds=%d\n", responds ? 1 : 0);
  ok &= responds;
  Sleep(1000);

  HWND bar = nullptr;
  for (HWND w = FindWindowW(L"trova_menubar", nullptr); w; w = FindWindowExW(nullptr, w, L"trova_menubar", nullptr))
    if (GetWindow(w, GW_OWNER) == main) bar = w;
  HWND toolbar = bar ? FindWindowExW(bar, nullptr, TOOLBARCLASSNAMEW, nullptr) : nullptr;
  if (!toolbar) std::printf("no menu bar\n");
  ok &= toolbar != nullptr;
  if (toolbar) {
    // A tap on the map first: the main window is active, as after any use.
    RECT map = WindowRect(FindWindowExW(main, nullptr, L"trova_map", nullptr));
    Tap({map.right - 20, map.bottom - 40});
    ok &= CheckLayout(main, bar, toolbar, 26);
    ok &= CheckLayout(main, bar, toolbar, 0);
    ok &= CheckMiniMapStays(main, bar);
  }

  HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  WaitForFile(argv[3], 30000);

  ok &= trova_test::ExitTrova(main) == 0;
  return ok ? 0 : 1;
}
