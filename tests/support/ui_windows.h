#pragma once
// Helpers of the Win32 tests: find a window that a modal loop on another thread has opened.
#include <windows.h>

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

}  // namespace trova_test
