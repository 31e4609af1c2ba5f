// Drives the GPS screens and the device buttons of a running TROVA.exe in the Wine desktop
// "TROVA" with real input (SendInput), as the handheld's buttons send it, and reports what it
// saw; 0 when all held.
//
//   gps_screens_probe DIR
//
// DIR\panel.ready and DIR\strip.ready ask the script for a screenshot; DIR\panel.done and
// DIR\strip.done answer. The link's status is the text of TROVA's hidden "trova_gps" window.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/trova_desktop.h"

namespace {

HWND Main = nullptr;
trova_test::probe_folder_t Dir;
trova_test::probe_checks_t Check;

// Asks the script for a screenshot and waits until it is taken.
void Screenshot(const wchar_t *name) {
  Dir.Touch((std::wstring(name) + L".ready").c_str());
  Dir.WaitFor((std::wstring(name) + L".done").c_str(), 30000);
}

std::wstring ClassOf(HWND w) {
  wchar_t cls[64] = L"";
  GetClassNameW(w, cls, 64);
  return cls;
}

std::wstring TextOf(HWND w) {
  wchar_t text[256] = L"";
  GetWindowTextW(w, text, 256);
  return text;
}

// The first visible top-level window of TROVA's thread that `match` accepts.
template <class Match>
HWND FindTop(Match match) {
  struct search_t {
    Match *match;
    HWND found;
  } search{&match, nullptr};
  EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto *s = reinterpret_cast<search_t *>(data);
        if (!IsWindowVisible(w) || !(*s->match)(w)) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

template <class Match>
HWND WaitForTop(Match match, DWORD ms) {
  for (DWORD waited = 0; waited <= ms; waited += 50) {
    if (HWND w = FindTop(match)) return w;
    Sleep(50);
  }
  return nullptr;
}

HWND Panel() {
  return FindTop([](HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"GPS Tracking"; });
}

// The strip: TROVA's 50-pixel dialog along the bottom of the screen.
HWND Strip() {
  return FindTop([](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return ClassOf(w) == L"#32770" && GetWindow(w, GW_OWNER) == Main && r.bottom - r.top == 50;
  });
}

bool WaitForStrip(bool shown) {
  for (int i = 0; i < 60; ++i) {
    if ((Strip() != nullptr) == shown) return true;
    Sleep(50);
  }
  return false;
}

std::wstring Status() {
  HWND gps = FindWindowW(L"trova_gps", nullptr);
  return gps ? TextOf(gps) : L"";
}

bool WaitForStatus(const wchar_t *wanted, DWORD ms) {
  std::wstring last;
  for (DWORD waited = 0; waited <= ms; waited += 20) {
    const std::wstring now = Status();
    if (now != last) {
      std::printf("status \"%ls\"\n", now.c_str());
      last = now;
    }
    if (now == wanted) return true;
    Sleep(20);
  }
  return false;
}

// The main window's menu bar (a full-screen dialog has one of its own).
bool GpsButtonChecked() {
  HWND bar = FindTop([](HWND w) { return ClassOf(w) == L"trova_menubar" && GetWindow(w, GW_OWNER) == Main; });
  HWND toolbar = bar ? FindWindowExW(bar, nullptr, TOOLBARCLASSNAMEW, nullptr) : nullptr;
  return toolbar && SendMessageW(toolbar, TB_ISBUTTONCHECKED, 34007, 0) > 0;
}

void Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

// A button pressed and released, as the hardware sends it.
void Press(WORD vk) {
  Key(vk, false);
  Sleep(80);
  Key(vk, true);
  Sleep(400);
}

void Click(int x, int y) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[2] = {};
  for (INPUT &i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = (x * 65535 + w / 2) / (w - 1);
    i.mi.dy = (y * 65535 + h / 2) / (h - 1);
  }
  in[0].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(300);
}

// The map area of the screen, one 32-bit pixel a cell.
std::vector<DWORD> Capture(int top, int bottom) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = bottom - top;
  std::vector<DWORD> pixels(static_cast<size_t>(w * h));
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, screen, 0, top, SRCCOPY);
  GdiFlush();
  memcpy(pixels.data(), bits, pixels.size() * 4);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// How far right the picture moved from `before` to `after`: the shift at which the most pixels
// that are not the background agree.
int ShiftOf(const std::vector<DWORD> &before, const std::vector<DWORD> &after, int w) {
  const int h = static_cast<int>(before.size()) / w;
  const DWORD background = before[0];
  int best = 0, best_count = -1;
  for (int dx = -w + 20; dx <= w - 20; ++dx) {
    int count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = std::max(0, -dx); x < w && x + dx < w; ++x) {
        const DWORD a = before[static_cast<size_t>(y * w + x)];
        if (a != background && a == after[static_cast<size_t>(y * w + x + dx)]) ++count;
      }
    if (count > best_count) {
      best = dx;
      best_count = count;
    }
  }
  return best;
}

void ArrowKeys() {
  // Zoomed in, the map is larger than the window on every side.
  for (int i = 0; i < 8; ++i) PostMessageW(Main, WM_COMMAND, 32801, 0);
  Sleep(1500);
  SetForegroundWindow(Main);
  Sleep(300);
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const std::vector<DWORD> before = Capture(40, 240);
  for (int i = 0; i < 3; ++i) Press(VK_LEFT);
  Sleep(800);
  const std::vector<DWORD> after = Capture(40, 240);
  const int shift = ShiftOf(before, after, w);
  std::printf("three Left presses moved the picture %d pixels\n", shift);
  // A step is a fifth of the 240-pixel page.
  Check(shift >= 142 && shift <= 146, "three Left presses pan three steps");

  PostMessageW(Main, WM_COMMAND, 34171, 0);
  HWND save = WaitForTop([](HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"Save as..."; }, 5000);
  Check(save != nullptr, "Save as... opens");
  if (!save) return;
  HWND edit = GetDlgItem(save, 1265);
  RECT r;
  GetWindowRect(edit, &r);
  Click((r.left + r.right) / 2, r.top + 6);
  // Null pointers: the answer packs both ends, the caret in the high word.
  const DWORD end_before = HIWORD(SendMessageW(edit, EM_GETSEL, 0, 0));
  Press(VK_LEFT);
  const DWORD end_after = HIWORD(SendMessageW(edit, EM_GETSEL, 0, 0));
  std::printf("caret %lu -> %lu\n", end_before, end_after);
  Check(end_before > 0 && end_after + 1 == end_before, "Left in the Save as... edit field moves its caret");
  SendMessageW(GetDlgItem(save, IDCANCEL), BM_CLICK, 0, 0);
  Sleep(500);
}

void Buttons() {
  SetForegroundWindow(Main);
  Sleep(300);
  // Button 4: the link.
  Press(0xC4);
  Check(WaitForStatus(L"NMEA-0183 over COM3", 30000), "button 4 starts the link: NMEA-0183 over COM3");
  Check(GpsButtonChecked(), "the menu bar's GPS button is pressed");
  PostMessageW(Main, WM_COMMAND, 34189, 0);
  HWND panel = WaitForTop([](HWND w) { return ClassOf(w) == L"#32770" && TextOf(w) == L"GPS Tracking"; }, 5000);
  Check(panel != nullptr, "34189 opens the GPS panel");
  if (panel) {
    RECT r;
    GetWindowRect(panel, &r);
    Check(r.left == 0 && r.top == 26 && r.right == 240 && r.bottom == 294, "the panel is full screen");
    // Two repaints of the panel with the satellites in.
    Sleep(6500);
    Screenshot(L"panel");
    // Its own buttons switch the link like the menu command, the menu bar's GPS button with it.
    SendMessageW(GetDlgItem(panel, 1221), BM_CLICK, 0, 0);
    Sleep(500);
    Check(!GpsButtonChecked(), "Stop GPS releases the GPS button");
    SendMessageW(GetDlgItem(panel, 1243), BM_CLICK, 0, 0);
    Check(GpsButtonChecked(), "Start GPS presses it");
    Check(WaitForStatus(L"NMEA-0183 over COM3", 30000), "Start GPS links again");
    HWND bar = FindTop([panel](HWND w) { return ClassOf(w) == L"trova_titlestrip" && GetWindow(w, GW_OWNER) == panel; });
    Check(bar != nullptr, "the panel has a Done button");
    if (HWND ok = bar ? FindWindowExW(bar, nullptr, L"Button", nullptr) : nullptr) {
      GetWindowRect(ok, &r);
      Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    Sleep(500);
    Check(Panel() == nullptr, "Done closes the panel");
  }
  SetForegroundWindow(Main);
  Sleep(300);
  // Button 5 opens the strip; a second press closes it only when the first release was seen.
  Press(0xC5);
  Check(WaitForStrip(true), "button 5 opens the strip");
  Press(0xC5);
  Check(WaitForStrip(false), "a second press of button 5 closes it");
  // F3 stands for button 3, which HK2 = 11 makes the strip's button.
  Press(VK_F3);
  Check(WaitForStrip(true), "F3 opens it again");
  if (HWND strip = Strip()) {
    RECT r;
    GetWindowRect(strip, &r);
    Check(r.left == 0 && r.top == 270 && r.right == 240, "the strip lies along the bottom of the screen");
  }
  Sleep(2500);
  Screenshot(L"strip");
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 2) return 2;
  Dir.Set(argv[1]);
  Main = trova_test::FindTrovaInItsDesktop();
  if (!Main) return 1;
  // The recent map loads on the loader thread.
  Sleep(2500);
  ArrowKeys();
  Buttons();
  Check(trova_test::ExitTrova(Main) == 0, "the exit command ends TROVA with 0");
  return Check.Passed() ? 0 : 1;
}
