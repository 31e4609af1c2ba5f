// Drives a running TROVA.exe in the Wine desktop "TROVA" through three dialogs for their
// screenshots: dialog_shots_probe OUT_FOLDER. For each of "browser", "find" and "about" it opens
// the dialog by its command, creates OUT_FOLDER\<name>.ready and waits for <name>.done before
// closing it; then it ends the program. Prints what it saw; 0 when every dialog came up.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "support/trova_desktop.h"

namespace {

bool WaitForFile(const std::wstring &path, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(100);
  }
  return false;
}

HWND WaitForWindow(const wchar_t *caption, DWORD ms = 10000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (HWND found = FindWindowW(L"#32770", caption)) return found;
    Sleep(100);
  }
  return nullptr;
}

// Lets the screenshot be taken, then waits for it.
void Shoot(const std::wstring &out, const wchar_t *name) {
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

  // The file browser with its root open.
  PostMessageW(main, WM_COMMAND, 32901, 0);
  HWND browser = WaitForWindow(L"Dialog");
  std::printf("browser=%d\n", browser != nullptr);
  ok &= browser != nullptr;
  if (browser) {
    HWND tree = GetDlgItem(browser, 101);
    const LRESULT root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, root);
    Shoot(out, L"browser");
    PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    Sleep(500);
  }

  // Find Address: every street with "straße" in its name.
  PostMessageW(main, WM_COMMAND, 165, 0);
  HWND sheet = WaitForWindow(L"Find");
  std::printf("find=%d\n", sheet != nullptr);
  ok &= sheet != nullptr;
  if (sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendDlgItemMessageW(page, 1402, BM_SETCHECK, BST_CHECKED, 0);
    SetDlgItemTextW(page, 1401, L"straße");
    SendDlgItemMessageW(page, 1403, BM_CLICK, 0, 0);
    Shoot(out, L"find");
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    Sleep(500);
  }

  PostMessageW(main, WM_COMMAND, 34072, 0);
  HWND about = WaitForWindow(L"About");
  std::printf("about=%d\n", about != nullptr);
  ok &= about != nullptr;
  if (about) {
    Shoot(out, L"about");
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    Sleep(500);
  }

  const DWORD code = trova_test::ExitTrova(main);
  return ok && code == 0 ? 0 : 1;
}
