// Drives a running TROVA.exe in the Wine desktop "TROVA" through three dialogs for their
// screenshots: dialog_shots_probe OUT_FOLDER. For each of "browser", "find" and "about" it opens
// the dialog by its command, creates OUT_FOLDER\<name>.ready and waits for <name>.done before
// closing it; then it ends the program. Prints what it saw; 0 when every dialog came up.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "support/trova_desktop.h"

int wmain(int argc, wchar_t **argv) {
  if (argc != 2) return 2;
  trova_test::probe_folder_t out;
  out.Set(argv[1]);
  HWND main = trova_test::FindTrovaInItsDesktop();
  if (!main) return 1;
  Sleep(2000);  // the recent map loads
  bool ok = true;

  // The file browser with its root open.
  PostMessageW(main, WM_COMMAND, 32901, 0);
  HWND browser = trova_test::WaitForWindow(L"#32770", L"Dialog", 10000);
  std::printf("browser=%d\n", browser != nullptr);
  ok &= browser != nullptr;
  if (browser) {
    HWND tree = GetDlgItem(browser, 101);
    const LRESULT root = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, root);
    trova_test::ShootScreen(out, L"browser");
    PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    Sleep(500);
  }

  // Find Address: every street with "straße" in its name.
  PostMessageW(main, WM_COMMAND, 165, 0);
  HWND sheet = trova_test::WaitForWindow(L"#32770", L"Find", 10000);
  std::printf("find=%d\n", sheet != nullptr);
  ok &= sheet != nullptr;
  if (sheet) {
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    SendDlgItemMessageW(page, 1402, BM_SETCHECK, BST_CHECKED, 0);
    SetDlgItemTextW(page, 1401, L"straße");
    SendDlgItemMessageW(page, 1403, BM_CLICK, 0, 0);
    trova_test::ShootScreen(out, L"find");
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    Sleep(500);
  }

  PostMessageW(main, WM_COMMAND, 34072, 0);
  HWND about = trova_test::WaitForWindow(L"#32770", L"About", 10000);
  std::printf("about=%d\n", about != nullptr);
  ok &= about != nullptr;
  if (about) {
    trova_test::ShootScreen(out, L"about");
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    Sleep(500);
  }

  const DWORD code = trova_test::ExitTrova(main);
  return ok && code == 0 ? 0 : 1;
}
