// Drives a running TROVA.exe in the Wine desktop "TROVA": trova_exe_probe TROVA.exe READY DONE
// Checks one main window, a second start that exits with 0 and leaves one window, the zoom
// commands, and the exit command ending the process with 0. Between the zoom commands and the
// exit it creates READY and waits for DONE (the screenshot). Prints what it saw; 0 when all held.
#include <windows.h>

#include <cstdio>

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

  HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  WaitForFile(argv[3], 30000);

  ok &= trova_test::ExitTrova(main) == 0;
  return ok ? 0 : 1;
}
