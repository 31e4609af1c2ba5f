#pragma once
// For the probes that drive a running TROVA.exe from another process in its Wine desktop.
#include <windows.h>

#include <cstdio>

namespace trova_test {

// Joins the desktop "TROVA" and waits for the main window there (30 s each); null, with a line
// printed, when either does not come.
inline HWND FindTrovaInItsDesktop() {
  HDESK desk = nullptr;
  for (int i = 0; i < 300 && !desk; ++i) {
    desk = OpenDesktopW(L"TROVA", 0, FALSE, GENERIC_ALL);
    if (!desk) Sleep(100);
  }
  if (!desk || !SetThreadDesktop(desk)) {
    std::printf("desktop TROVA not found\n");
    return nullptr;
  }
  HWND main = nullptr;
  for (int i = 0; i < 300 && !main; ++i) {
    main = FindWindowW(L"TROVA", L"TROVA");
    if (!main) Sleep(100);
  }
  if (!main) std::printf("no TROVA window\n");
  return main;
}

// Sends the exit command and waits for the process: its exit code, 99 when it did not end.
inline DWORD ExitTrova(HWND main) {
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  PostMessageW(main, WM_COMMAND, 34093, 0);
  DWORD code = 99;
  if (process && WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  if (process) CloseHandle(process);
  std::printf("exit=%lu\n", code);
  return code;
}

}  // namespace trova_test
