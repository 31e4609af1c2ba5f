#pragma once
// For the probes that drive a running TROVA.exe from another process in its Wine desktop.
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>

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

// The window of class `cls` and title `title` (null for any), waited for up to `ms`.
inline HWND WaitForWindow(const wchar_t *cls, const wchar_t *title, DWORD ms) {
  for (DWORD waited = 0;; waited += 100) {
    if (HWND w = FindWindowW(cls, title)) return w;
    if (waited >= ms) return nullptr;
    Sleep(100);
  }
}

// Files in the folder a probe shares with its script.
class probe_folder_t {
 public:
  void Set(std::wstring path) { path_ = std::move(path); }
  std::wstring File(const wchar_t *name) const { return path_ + L"\\" + name; }
  void Touch(const wchar_t *name) const {
    HANDLE h = CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  bool WaitFor(const wchar_t *name, DWORD ms) const {
    for (DWORD waited = 0; waited < ms; waited += 50) {
      if (GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
      Sleep(50);
    }
    return false;
  }

 private:
  std::wstring path_;
};

// One printed line a check; Passed is false after any that failed.
class probe_checks_t {
 public:
  void operator()(bool condition, const char *what) {
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
    std::fflush(stdout);
    passed_ &= condition;
  }
  bool Passed() const { return passed_; }

 private:
  bool passed_ = true;
};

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
