// Drives a running TROVA.exe in the Wine desktop "TROVA" through the map data dialogs, as a user
// would, for their screenshots: map_data_shots_probe OUT_FOLDER NAME...
//   wtr    the main menu's "W/T/R" (34055): the "Attached Objects" dialog
//   track  then a tap on "Tracks" (WTR_tab becomes 1) and a double tap on the track's row: its
//          "Track Properties" sheet, confirmed with OK
//   pai    the main menu's "P.A.I." (34009): the sheet opens on "Cities", which lists "Neustadt"
// For each name it creates OUT_FOLDER\<name>.ready and waits for <name>.done; then it ends the
// program. The lists belong to TROVA's process, so their texts and rectangles are read through
// memory of that process. Prints what it saw; 0 when everything held.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "support/trova_desktop.h"

namespace {

constexpr wchar_t kKey[] = L"Software\\QUILLBERG\\TROVA";

// A block of TROVA's memory for the requests whose answers come through a pointer.
class remote_block_t {
 public:
  explicit remote_block_t(HWND window, size_t bytes) : bytes_(bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) at_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  }
  ~remote_block_t() {
    if (at_) VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  explicit operator bool() const { return at_ != nullptr; }
  char *at() const { return static_cast<char *>(at_); }
  bool Write(size_t offset, const void *data, size_t n) const {
    return offset + n <= bytes_ && WriteProcessMemory(process_, at() + offset, data, n, nullptr);
  }
  bool Read(size_t offset, void *data, size_t n) const {
    return offset + n <= bytes_ && ReadProcessMemory(process_, at() + offset, data, n, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void *at_ = nullptr;
  size_t bytes_;
};

// The text of a list's cell, asked of TROVA's process.
std::wstring ListCell(HWND list, int row, int column) {
  remote_block_t block(list, sizeof(LVITEMW) + 512);
  if (!block) return L"";
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t *>(block.at() + sizeof(LVITEMW));
  item.cchTextMax = 255;
  block.Write(0, &item, sizeof item);
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(block.at()));
  wchar_t text[256] = {};
  block.Read(sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t));
  return text;
}

// A rectangle that a request writes through its pointer (TCM_GETITEMRECT, LVM_GETITEMRECT).
RECT RemoteRect(HWND window, UINT message, WPARAM wparam, LONG left = 0) {
  RECT r{left, 0, 0, 0};
  remote_block_t block(window, sizeof r);
  if (!block || !block.Write(0, &r, sizeof r)) return r;
  SendMessageW(window, message, wparam, reinterpret_cast<LPARAM>(block.at()));
  block.Read(0, &r, sizeof r);
  return r;
}

// A stylus tap (and with `twice` a double tap) in the middle of the rectangle of the window.
void Tap(HWND window, const RECT &r, bool twice) {
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
  if (!twice) return;
  PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

DWORD WtrTabSetting() {
  DWORD value = 99, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kKey, L"WTR_tab", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return 99;
  return value;
}

bool AttachedObjects(HWND main, const trova_test::probe_folder_t &out, bool track) {
  DWORD zero = 0;
  RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"WTR_tab", REG_DWORD, &zero, sizeof zero);
  PostMessageW(main, WM_COMMAND, 34055, 0);
  HWND dialog = trova_test::WaitForWindow(L"#32770", L"Attached Objects", 10000);
  std::printf("attached_objects=%d\n", dialog != nullptr);
  if (!dialog) return false;
  HWND waypoints = GetDlgItem(dialog, 1209);
  const int rows = static_cast<int>(SendMessageW(waypoints, LVM_GETITEMCOUNT, 0, 0));
  std::printf("waypoints=%d first=%ls\n", rows, ListCell(waypoints, 0, 0).c_str());
  bool ok = rows == 14;
  trova_test::ShootScreen(out, L"wtr");
  if (track) {
    HWND tabs = GetDlgItem(dialog, 1208);
    Tap(tabs, RemoteRect(tabs, TCM_GETITEMRECT, 1), false);
    Sleep(500);
    const LRESULT current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
    const DWORD stored = WtrTabSetting();
    std::printf("tab=%d WTR_tab=%lu\n", static_cast<int>(current), stored);
    ok &= current == 1 && stored == 1;
    HWND tracks = GetDlgItem(dialog, 1210);
    std::printf("track=%ls points=%ls\n", ListCell(tracks, 0, 0).c_str(), ListCell(tracks, 0, 1).c_str());
    Tap(tracks, RemoteRect(tracks, LVM_GETITEMRECT, 0, LVIR_LABEL), true);
    HWND sheet = trova_test::WaitForWindow(L"#32770", L"Track Properties", 10000);
    std::printf("track_properties=%d\n", sheet != nullptr);
    ok &= sheet != nullptr;
    trova_test::ShootScreen(out, L"track");
    if (sheet) {
      PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      for (int i = 0; i < 50 && IsWindow(sheet); ++i) Sleep(100);
      std::printf("track_closed=%d\n", !IsWindow(sheet));
      ok &= !IsWindow(sheet);
    }
  }
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  for (int i = 0; i < 50 && IsWindow(dialog); ++i) Sleep(100);
  return ok && !IsWindow(dialog);
}

bool PostalItems(HWND main, const trova_test::probe_folder_t &out) {
  PostMessageW(main, WM_COMMAND, 34009, 0);
  HWND sheet = trova_test::WaitForWindow(L"#32770", L"Postal address items", 10000);
  std::printf("postal_items=%d\n", sheet != nullptr);
  if (!sheet) return false;
  Sleep(500);
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  const LRESULT current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
  const LRESULT pages = SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0);
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  HWND list = GetDlgItem(page, 1740);
  const std::wstring city = ListCell(list, 0, 0), objects = ListCell(list, 0, 3);
  std::printf("page=%d pages=%d city=%ls objects=%ls\n", static_cast<int>(current), static_cast<int>(pages),
              city.c_str(), objects.c_str());
  trova_test::ShootScreen(out, L"pai");
  PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  for (int i = 0; i < 50 && IsWindow(sheet); ++i) Sleep(100);
  return current == 2 && pages == 5 && city == L"Neustadt" && !IsWindow(sheet);
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 3) return 2;
  trova_test::probe_folder_t out;
  out.Set(argv[1]);
  HWND main = trova_test::FindTrovaInItsDesktop();
  if (!main) return 1;
  Sleep(2000);  // the recent map loads
  bool ok = true;
  bool track = false;
  for (int i = 2; i < argc; ++i) track |= std::wstring(argv[i]) == L"track";
  for (int i = 2; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"wtr") ok &= AttachedObjects(main, out, track);
    else if (name == L"pai") ok &= PostalItems(main, out);
    else if (name != L"track") ok = false;
  }
  const DWORD code = trova_test::ExitTrova(main);
  return ok && code == 0 ? 0 : 1;
}
