#pragma once
// The dialogs over a real main window: started as WinMain starts it (menu bar, map window, tool
// modes) with tests/data/external/img/town.mp loaded, so that commands reach the dialogs as
// the user sends them. Each test opens a dialog on this thread and drives it from a second one.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "support/ui_windows.h"

namespace dialogs_ui {

// The Windows form of an absolute path of the build machine (under the drive of "/"), which
// stays right when the test changes the current drive.
std::wstring WindowsPath(const std::string &path);
// A file in tests/data/external.
inline std::wstring SharedDataPath(const std::string &relative) {
  return WindowsPath(std::string(TROVA_SHARED_DATA) + "/" + relative);
}

// The main window over town.mp, made once for the test program.
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  // Reloads town.mp when a test changed the map.
  static void ReloadTown();
  // Sends `command` to the main window here while `driver` runs on a second thread with this
  // thread's id; returns when both are done.
  static void RunCommand(UINT command, const std::function<void(DWORD ui)> &driver);
  // Runs `open` here while `driver` runs on a second thread.
  static void Run(const std::function<void()> &open, const std::function<void(DWORD ui)> &driver);
};

// A dialog of `ui` with that caption, waited for.
inline HWND WaitForDialog(DWORD ui, const wchar_t *caption) {
  return trova_test::WaitForThreadWindow(ui, L"#32770", caption);
}

// Waits until `done` holds, up to `ms`; its last answer.
bool WaitUntil(const std::function<bool()> &done, DWORD ms = 10000);

// Replaces an edit control's text from another thread as typing does (one line or several: a
// multi-line edit reports no change for WM_SETTEXT).
inline void Type(HWND dialog, int id, const wchar_t *text) {
  HWND edit = GetDlgItem(dialog, id);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
inline void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
// The dialog is gone within a few seconds (else its thread's modal loop is ended).
bool Ended(HWND dialog, DWORD ui);

// Texts of a combo box's items, in order.
std::vector<std::wstring> ComboTexts(HWND combo);
// Texts of a list view's items, column 0.
std::vector<std::wstring> ListTexts(HWND list);
// A press and release on the list item, as the stylus gives them.
void TapListItem(HWND list, int index);

}  // namespace dialogs_ui
