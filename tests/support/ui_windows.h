#pragma once
// Helpers of the Win32 tests: find a window that a modal loop on another thread has opened, and
// keep a picture of the screen.
#include <windows.h>

#include <cstdio>
#include <string>

namespace trova_test {

// The top-level window of `thread` with that class and caption, waited for up to `ms`.
inline HWND WaitForThreadWindow(DWORD thread, const wchar_t *window_class, const wchar_t *caption,
                                DWORD ms = 10000) {
  struct Search {
    const wchar_t *window_class;
    const wchar_t *caption;
    HWND found;
  } search{window_class, caption, nullptr};
  for (DWORD waited = 0; waited < ms; waited += 20) {
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM lparam) -> BOOL {
          auto *s = reinterpret_cast<Search *>(lparam);
          wchar_t cls[64];
          wchar_t text[256];
          GetClassNameW(hwnd, cls, 64);
          GetWindowTextW(hwnd, text, 256);
          if (IsWindowVisible(hwnd) && std::wstring(cls) == s->window_class && std::wstring(text) == s->caption) {
            s->found = hwnd;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(20);
  }
  return nullptr;
}

// Text of a control of another thread's dialog.
inline std::wstring ControlText(HWND dialog, int id) {
  wchar_t text[2048];
  text[0] = 0;
  GetDlgItemTextW(dialog, id, text, 2048);
  return text;
}

// True when a message box shows `text` broken into lines to fit the screen: the same characters,
// with line ends added or in place of blanks, and every line end of the text kept.
inline bool ShownAsWrapped(const std::wstring &shown, const std::wstring &text) {
  size_t i = 0, j = 0;
  while (i < shown.size() && j < text.size()) {
    if (shown[i] == text[j]) {
      ++i, ++j;
    } else if (shown[i] == L'\n' && text[j] == L' ') {
      ++i, ++j;
    } else if (shown[i] == L'\n') {
      ++i;
    } else {
      return false;
    }
  }
  return i == shown.size() && j == text.size();
}

// The top 240 x 320 of the screen as a 24-bit BMP: the whole screen when the test runs in the
// handheld's Wine desktop (wine explorer /desktop=TROVA,240x320 test_ui_editing.exe).
inline void SaveScreen(const char *path) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 240, 320, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 240, 320, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const DWORD size = 240 * 3 * 320;
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  if (FILE *f = std::fopen(path, "wb")) {
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f);
    std::fwrite(bits, size, 1, f);
    std::fclose(f);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace trova_test
