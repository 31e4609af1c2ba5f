/*
 * Makes the program's main window once, loads town.mp into it and lets a test open a modal dialog
 * on this thread while a second thread drives it. The opening call returns only when the dialog
 * closes, so each driver has to close what it opened, and Ended breaks the modal loop if that
 * fails. MainWindow and TheMap are shared between tests, so one that changes the map has to call
 * ReloadTown.
 */
#include "ui_fixture.h"

#include <vector>

#include "editing/editing_services.h"
#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "platform/wince/wince_shell.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "support/desktop_main_window.h"
#include "support/sheet_driver.h"
#include "view/map_window_win32.h"
#include "view/modes/mouse_modes.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace dialogs_ui {

// "/a/b.mp" becomes "Z:\a\b.mp". Each byte becomes one wide character without decoding, so the
// path has to be ASCII.
std::wstring WindowsPath(const std::string &path) {
  std::wstring out = L"Z:";
  for (char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return out;
}

void MainWindowTest::SetUpTestSuite() {
  // The test framework calls this for each suite that uses the fixture; later ones keep the first
  // window.
  if (MainWindow) return;
  trova_test::CreateProgramWindows();
  ASSERT_NE(MainWindow, nullptr);
  CloseMap();
  ReloadTown();
}

void MainWindowTest::ReloadTown() {
  MapModified = 0;
  const std::wstring town = SharedDataPath("img/town.mp");
  LoadMapFiles({pstring(reinterpret_cast<const char16_t *>(town.c_str()))}, true);
  // Loading goes on in another thread, so the map may be read, and MapModified cleared for good,
  // only after this wait.
  WaitForLoaderThread();
  MapModified = 0;
  ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 7u);
}

void MainWindowTest::RunCommand(UINT command, const std::function<void(DWORD ui)> &driver) {
  Run([command] { SendMessageW(MainWindow, WM_COMMAND, command, 0); }, driver);
}

void MainWindowTest::Run(const std::function<void()> &open, const std::function<void(DWORD ui)> &driver) {
  trova_test::RunOnUiThread(open, driver);
}

bool WaitUntil(const std::function<bool()> &done, DWORD ms) { return trova_test::WaitFor(done, ms); }

bool Ended(HWND dialog, DWORD ui) {
  if (WaitUntil([&] { return !IsWindow(dialog); }, 5000)) return true;
  // So that the test fails rather than hangs.
  PostThreadMessageW(ui, WM_QUIT, 0, 0);
  return false;
}

std::vector<std::wstring> ComboTexts(HWND combo) {
  std::vector<std::wstring> texts;
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT is given no buffer size, so an item's text has to fit in 260 units with its
    // closing null.
    wchar_t text[260] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

std::vector<std::wstring> ListTexts(HWND list) { return trova_test::ListColumn(list, 0); }

void TapListItem(HWND list, int index) {
  RECT r{};
  // LVM_GETITEMRECT reads from the left member which rectangle is wanted, then overwrites it with
  // the answer.
  r.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  POINT screen{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &screen);
  SetCursorPos(screen.x, screen.y);
  // Both are posted because a list view handles a press in a loop of its own until the release; a
  // sent press would wait for a release not yet on its way.
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
}

}  // namespace dialogs_ui
