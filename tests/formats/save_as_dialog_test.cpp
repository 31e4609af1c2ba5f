// Dialog 665 under Wine: opened by SaveAsDialog, driven from a second thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"
#include "support/ui_windows.h"

// The shell's full-screen set-up and file browser are not built yet; these stand in for them.
void InitFullScreenDialog(HWND, int) {}
int BrowseForFile(HWND, HINSTANCE, wchar_t *path, int mode) {
  if (mode != 1) return 0;
  wcscpy(path, L"C:\\Maps.old\\chosen.txt");
  return 1;
}

namespace {

struct seen_t {
  std::wstring shown;
  std::wstring after_browse;
  // The edit box has the focus with this selection when the dialog opens.
  bool edit_focused = false;
  DWORD selection_start = 1, selection_end = 0;
};

// Runs the dialog here; the other thread notes the path shown, may type `typed`, and ends the
// dialog with `command`.
bool RunDialog(char16_t *path, const wchar_t *typed, int command, bool browse, seen_t &seen) {
  const DWORD ui = GetCurrentThreadId();
  std::thread driver([&] {
    HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", L"Save as...");
    if (!dialog) return;
    seen.shown = trova_test::ControlText(dialog, IDC_SAVE_AS_PATH);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    seen.edit_focused = GetGUIThreadInfo(ui, &info) && info.hwndFocus == GetDlgItem(dialog, IDC_SAVE_AS_PATH);
    SendDlgItemMessageW(dialog, IDC_SAVE_AS_PATH, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.selection_start),
                        reinterpret_cast<LPARAM>(&seen.selection_end));
    if (browse) {
      SendMessageW(dialog, WM_COMMAND, IDC_SAVE_AS_BROWSE, 0);
      seen.after_browse = trova_test::ControlText(dialog, IDC_SAVE_AS_PATH);
    }
    if (typed) SetDlgItemTextW(dialog, IDC_SAVE_AS_PATH, typed);
    SendMessageW(dialog, WM_COMMAND, command, 0);
  });
  const bool ok = SaveAsDialog(u"mp", u"Polish Format (*.mp)", path);
  driver.join();
  return ok;
}

TEST(SaveAsDialog, ShowsTheForcedExtensionAndReturnsWhatOkTakes) {
  struct row_t {
    const char16_t *path;
    const wchar_t *typed;  // null: nothing typed
    bool browse;
    int command;
    const wchar_t *shown;
    const wchar_t *after_browse;
    bool ok;
    const char16_t *result;
    const char *what;
  } rows[] = {
      {u"C:\\My.Maps\\12345678", L"C:\\My.Maps\\typed", false, IDOK, L"C:\\My.Maps\\12345678.mp", L"", true,
       u"C:\\My.Maps\\typed", "a typed name keeps what the user wrote"},
      {u"C:\\maps\\city.txt", L"C:\\other", false, IDCANCEL, L"C:\\maps\\city.mp", L"", false,
       u"C:\\maps\\city.txt", "Cancel leaves the path"},
      {u"city", nullptr, true, IDOK, L"city.mp", L"C:\\Maps.old\\chosen.mp", true, u"C:\\Maps.old\\chosen.mp",
       "a browsed file gets the extension"},
  };
  for (const row_t &r : rows) {
    char16_t path[kMapPathUnits + 1] = {};
    std::u16string(r.path).copy(path, kMapPathUnits);
    seen_t seen;
    EXPECT_EQ(RunDialog(path, r.typed, r.command, r.browse, seen), r.ok) << r.what;
    EXPECT_EQ(seen.shown, r.shown) << r.what;
    EXPECT_EQ(seen.after_browse, r.after_browse) << r.what;
    EXPECT_EQ(std::u16string(path), r.result) << r.what;
    // The whole proposal is selected: typing replaces it.
    EXPECT_TRUE(seen.edit_focused) << r.what;
    EXPECT_EQ(seen.selection_start, 0u) << r.what;
    EXPECT_EQ(seen.selection_end, seen.shown.size()) << r.what;
  }
}

}  // namespace
