#pragma once
// What the probes that drive a running TROVA.exe share: joining its Wine desktop "TROVA", finding
// its main window, the files they trade with their script, their checks, and the exit command.
#include <windows.h>

#include <cstdio>
#include <string>

namespace trova_probe {

// The probe's thread joins the desktop (waited for up to 30 s); false after saying so.
inline bool EnterTrovaDesktop() {
  HDESK desk = nullptr;
  for (int i = 0; i < 300 && !desk; ++i) {
    desk = OpenDesktopW(L"TROVA", 0, FALSE, GENERIC_ALL);
    if (!desk) Sleep(100);
  }
  if (desk && SetThreadDesktop(desk)) return true;
  std::printf("desktop TROVA not found\n");
  return false;
}

// The window of class `cls` and title `title` (null for any), waited for up to `ms`.
inline HWND WaitForWindow(const wchar_t *cls, const wchar_t *title, DWORD ms) {
  for (DWORD waited = 0;; waited += 100) {
    if (HWND w = FindWindowW(cls, title)) return w;
    if (waited >= ms) return nullptr;
    Sleep(100);
  }
}

// Files in the folder the probe shares with its script.
class folder_t {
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

// Prints one line a check; `Passed` is false after any failed one.
class checks_t {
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

// The exit command (34093) to `main`; the process's exit code, 99 when it did not end in 20 s.
inline DWORD ExitTrova(HWND main) {
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  PostMessageW(main, WM_COMMAND, 34093, 0);
  DWORD code = 99;
  if (process && WaitForSingleObject(process, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  if (process) CloseHandle(process);
  return code;
}

}  // namespace trova_probe
