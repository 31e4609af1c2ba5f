// Drives the GPS link of a running TROVA.exe in the Wine desktop "TROVA" and reports what it
// saw; 0 when all held. The status text is the text of TROVA's hidden "trova_gps" window.
//
//   gps_exe_probe com3 DIR TRACKS   NMEA on COM3 (feeder started by DIR\nmea.go, stopped by
//                                   DIR\nmea.stop), then Garmin on COM3 (DIR\garmin.done)
//   gps_exe_probe com5 DIR          nine ports, NMEA on COM5; waits for DIR\baud.done
//
// Both end TROVA with the exit command. DIR\shot.ready asks the script for a screenshot while
// linked; DIR\shot.done answers.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/trova_desktop.h"

namespace {

HWND Main = nullptr;
HWND Status = nullptr;
trova_test::probe_folder_t Dir;
trova_test::probe_checks_t Check;

std::wstring StatusText() {
  wchar_t text[256] = L"";
  GetWindowTextW(Status, text, 256);
  return text;
}

// Polls the status every 10 ms until it reads `wanted`; prints every new text on the way.
bool WaitForStatus(const wchar_t *wanted, DWORD ms) {
  static std::wstring last;
  for (DWORD waited = 0; waited <= ms; waited += 10) {
    const std::wstring now = StatusText();
    if (now != last) {
      std::printf("status \"%ls\"\n", now.c_str());
      last = now;
    }
    if (now == wanted) return true;
    Sleep(10);
  }
  return false;
}

HWND FindToolbar() {
  HWND bar = nullptr;
  EnumWindows(
      [](HWND w, LPARAM out) -> BOOL {
        wchar_t cls[64];
        GetClassNameW(w, cls, 64);
        if (lstrcmpW(cls, L"trova_menubar") == 0) *reinterpret_cast<HWND *>(out) = w;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&bar));
  if (!bar) bar = FindWindowExW(Main, nullptr, L"trova_menubar", nullptr);
  return bar ? FindWindowExW(bar, nullptr, TOOLBARCLASSNAMEW, nullptr) : nullptr;
}

bool GpsButtonChecked() {
  HWND toolbar = FindToolbar();
  return toolbar && SendMessageW(toolbar, TB_ISBUTTONCHECKED, 34007, 0) != 0;
}

// The "No GPS Link" boxes up now.
std::vector<HWND> LinkBoxes() {
  std::vector<HWND> boxes;
  EnumWindows(
      [](HWND w, LPARAM out) -> BOOL {
        wchar_t cls[64], text[64] = L"";
        GetClassNameW(w, cls, 64);
        if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(w)) return TRUE;
        EnumChildWindows(
            w,
            [](HWND c, LPARAM t) -> BOOL {
              wchar_t s[64];
              GetWindowTextW(c, s, 64);
              if (lstrcmpW(s, L"No GPS Link") == 0) lstrcpyW(reinterpret_cast<wchar_t *>(t), s);
              return TRUE;
            },
            reinterpret_cast<LPARAM>(text));
        if (text[0]) reinterpret_cast<std::vector<HWND> *>(out)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

std::wstring Title(HWND w) {
  wchar_t t[64] = L"";
  GetWindowTextW(w, t, 64);
  return t;
}

void Command(UINT id) { PostMessageW(Main, WM_COMMAND, id, 0); }

void SetSetting(const wchar_t *name, DWORD value) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\QUILLBERG\\TROVA", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    RegCloseKey(key);
  }
}

bool TimeoutsAre(DWORD a, DWORD b, DWORD c) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Power\\Timeouts", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return false;
  const wchar_t *names[3] = {L"BattUserIdle", L"BattSystemIdle", L"BattSuspend"};
  const DWORD wanted[3] = {a, b, c};
  bool same = true;
  for (int i = 0; i < 3; ++i) {
    DWORD v = 0xFFFFFFFF, size = sizeof v;
    RegQueryValueExW(key, names[i], nullptr, nullptr, reinterpret_cast<BYTE *>(&v), &size);
    same &= v == wanted[i];
  }
  RegCloseKey(key);
  return same;
}

bool TrackFileExists(const std::wstring &tracks) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((tracks + L"\\Tracks\\*.mps").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

void Screenshot() {
  Dir.Touch(L"shot.ready");
  Dir.WaitFor(L"shot.done", 20000);
}

void Com3(const std::wstring &tracks) {
  Check(TimeoutsAre(0, 0, 0), "battery time-outs are 0 while TROVA runs");
  Command(34007);
  Check(WaitForStatus(L"Trying Garmin protocol...", 5000), "Trying Garmin protocol...");
  Check(WaitForStatus(L"Trying NMEA-0183...", 8000), "Trying NMEA-0183... after the Garmin attempt");
  Dir.Touch(L"nmea.go");
  Check(WaitForStatus(L"NMEA-0183 over COM3", 8000), "NMEA-0183 over COM3");
  Sleep(300);
  Check(GpsButtonChecked(), "button 34007 checked");
  Sleep(1500);
  Check(TrackFileExists(tracks), "a file in the Tracks folder");
  Screenshot();
  Dir.Touch(L"nmea.stop");
  Check(WaitForStatus(L"No data detected.", 10000), "No data detected. once the feeder stopped");
  std::vector<HWND> boxes;
  for (int i = 0; i < 100 && boxes.empty(); ++i, Sleep(100)) boxes = LinkBoxes();
  // Time for a second box, if any were to come.
  Sleep(3000);
  boxes = LinkBoxes();
  Check(boxes.size() == 1, "one \"No GPS Link\" box");
  if (!boxes.empty()) {
    Check(Title(boxes[0]) == L"Info", "titled Info");
    for (HWND b : boxes) PostMessageW(b, WM_COMMAND, IDOK, 0);
  }
  Sleep(500);
  Check(!GpsButtonChecked(), "button 34007 unchecked after the loss");

  // A Garmin receiver on the same port.
  SetSetting(L"GpsProt", 1);
  Command(34007);
  Check(WaitForStatus(L"Garmin protocol over COM3", 10000), "Garmin protocol over COM3");
  Check(Dir.WaitFor(L"garmin.done", 20000), "the Garmin receiver sent its records");
  Command(34007);
  Sleep(500);
  Check(!GpsButtonChecked(), "button 34007 unchecked after the stop");
}

void Com5() {
  Command(34007);
  Check(WaitForStatus(L"NMEA-0183 over COM5", 15000), "NMEA-0183 over COM5");
  Dir.Touch(L"linked");
  Check(Dir.WaitFor(L"baud.done", 20000), "the script read the baud rate");
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 3) return 2;
  const std::wstring mode = argv[1];
  Dir.Set(argv[2]);
  Main = trova_test::FindTrovaInItsDesktop();
  Status = Main ? trova_test::WaitForWindow(L"trova_gps", nullptr, 30000) : nullptr;
  if (!Main || !Status) {
    std::printf("no TROVA or trova_gps window\n");
    return 1;
  }
  Sleep(1000);
  if (mode == L"com3" && argc >= 4)
    Com3(argv[3]);
  else if (mode == L"com5")
    Com5();
  else
    return 2;

  Check(trova_test::ExitTrova(Main) == 0, "TROVA ended with 0");
  return Check.Passed() ? 0 : 1;
}
