#pragma once
// Drives property sheets and dialogs as a user would, from a second thread while the program's
// own thread runs their modal loops. Made for the tests that run in the handheld's 240 x 320
// Wine desktop (trova_add_desktop_ui_test): the object property sheet, the Options sheet and the
// map data dialogs.
//
//   RunOnUiThread([] { SendMessageW(MainWindow, WM_COMMAND, 32910, 0); }, [](DWORD ui) {
//     sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
//     ASSERT_TRUE(sheet);
//     sheet.ShowPage(0);
//     sheet.SetText(IDC_OBJ_LABEL, L"Mühlweg");   // WM_SETTEXT and EN_CHANGE, as typing
//     sheet.Shoot(L"object");                     // picture of the screen: sheet_object.png
//     sheet.PressOk();
//     EXPECT_TRUE(sheet.WaitClosed());
//   });
//
// The driver thread never takes MapLock: the sheets hold it for their whole run. Requests that
// open a modal box or dialog (OK that may refuse, a picker's button) are posted, so that the
// driver can go on and answer what comes up.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace trova_test {

// Runs `open` on this thread (it returns when the dialogs it opened closed) while `driver` runs
// on a second thread with this thread's id.
void RunOnUiThread(const std::function<void()> &open, const std::function<void(DWORD ui)> &driver);
// Waits until `done` holds, up to `ms`; its last answer.
bool WaitFor(const std::function<bool()> &done, DWORD ms = 10000);

// A visible top-level dialog (class "#32770") of `ui` with that caption, waited for.
HWND WaitForSheet(DWORD ui, const wchar_t *caption, DWORD ms = 10000);
// A message box's text, and its OK (or only) button pressed.
std::wstring MessageBoxText(HWND box);
void CloseMessageBox(HWND box);

// Writes the screen (the Wine desktop) as a 24-bit BMP; the desktop test runner turns every
// BMP of its picture folder into a PNG in the build folder.
bool SaveScreenBitmap(const std::wstring &path);
// The folder the desktop test runner gave for pictures (environment TROVA_PICTURES), with its
// final separator; empty when the test runs without it.
std::wstring PictureFolder();

class sheet_driver_t {
 public:
  explicit sheet_driver_t(HWND sheet) : sheet_(sheet) {}
  explicit operator bool() const { return sheet_ != nullptr; }
  HWND window() const { return sheet_; }

  // The tabs' texts in order.
  std::vector<std::wstring> Tabs() const;
  // Any of Back, Next and Finish shows.
  bool HasWizardButtons() const;
  // Shows page `index` (PSM_SETCURSEL) and returns it, once painted.
  HWND ShowPage(int index) const;
  HWND Page() const;

  // On the current page.
  HWND Item(int id) const { return GetDlgItem(Page(), id); }
  std::wstring Text(int id) const;
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != 0; }
  bool Checked(int id) const;
  // WM_SETTEXT and the EN_CHANGE the page gets when the user types (a multi-line field sends
  // none for WM_SETTEXT).
  void SetText(int id, const wchar_t *text) const;
  // BM_CLICK, sent; PostClick for a button that opens a modal box or dialog.
  void Click(int id) const;
  void PostClick(int id) const;

  // PSM_PRESSBUTTON, posted: the sheet may answer with a box.
  void PressOk() const;
  void PressCancel() const;
  bool WaitClosed(DWORD ms = 5000) const;
  // A picture of the screen as it is, as PictureFolder()/sheet_<name>.bmp; waits for painting.
  void Shoot(const std::wstring &name) const;

 private:
  HWND sheet_;
};

// The texts of a list view's column (0 for the first), row by row.
std::vector<std::wstring> ListColumn(HWND list, int column);
// Selects exactly these rows (and makes the first the selection mark), as taps with Ctrl would.
void SelectListRows(HWND list, const std::vector<int> &rows);
// Asks the list's parent to sort by `column`, as a tap on its title does (LVN_COLUMNCLICK).
void ClickListColumn(HWND list, int column);

}  // namespace trova_test
