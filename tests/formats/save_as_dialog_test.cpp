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

TEST(SaveAsDialog, ShowsTheForcedExtensionAndReturnsTheTypedPath) {
  char16_t path[kMapPathUnits + 1] = u"C:\\My.Maps\\12345678";
  seen_t seen;
  EXPECT_TRUE(RunDialog(path, L"C:\\My.Maps\\typed", IDOK, false, seen));
  EXPECT_EQ(seen.shown, L"C:\\My.Maps\\12345678.mp");
  // Typing replaces the whole proposal.
  EXPECT_TRUE(seen.edit_focused);
  EXPECT_EQ(seen.selection_start, 0u);
  EXPECT_EQ(seen.selection_end, seen.shown.size());
  // A typed name keeps what the user wrote.
  EXPECT_EQ(std::u16string(path), u"C:\\My.Maps\\typed");
}

TEST(SaveAsDialog, CancelLeavesThePath) {
  char16_t path[kMapPathUnits + 1] = u"C:\\maps\\city.txt";
  seen_t seen;
  EXPECT_FALSE(RunDialog(path, L"C:\\other", IDCANCEL, false, seen));
  EXPECT_EQ(seen.shown, L"C:\\maps\\city.mp");
  EXPECT_EQ(std::u16string(path), u"C:\\maps\\city.txt");
}

TEST(SaveAsDialog, BrowsedFileGetsTheExtension) {
  char16_t path[kMapPathUnits + 1] = u"city";
  seen_t seen;
  EXPECT_TRUE(RunDialog(path, nullptr, IDOK, true, seen));
  EXPECT_EQ(seen.after_browse, L"C:\\Maps.old\\chosen.mp");
  EXPECT_EQ(std::u16string(path), u"C:\\Maps.old\\chosen.mp");
}

}  // namespace
