/*
 * Operates dialogs and property sheets through window messages from a second thread, while the
 * thread that owns them sits in their modal loops. RunOnUiThread starts that driver thread, opens
 * the dialog and joins the driver after the dialog has closed. Within the driver a test waits for
 * a sheet, reads or changes its controls, and presses its buttons. Sent messages return after the
 * window has handled them, and posted ones return at once, which matters whenever the handler
 * opens another modal window. Dialogs still open when the driver ends are closed and reported as
 * test failures.
 */
#include "support/sheet_driver.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "support/ui_windows.h"

namespace trova_test {

namespace {

// Buttons of a wizard sheet.
constexpr int kBackButton = 0x3023, kNextButton = 0x3024, kFinishButton = 0x3025;

}  // namespace

namespace {

// The dialogs a failed driver left open, closed so that the test fails rather than hangs.
void CloseLeftDialogs(DWORD ui) {
  // Up to 50 rounds of 100 ms, about five seconds. Several rounds are needed because closing one
  // dialog may uncover or open another.
  for (int round = 0; round < 50; ++round) {
    std::vector<HWND> left;
    EnumThreadWindows(
        ui,
        [](HWND window, LPARAM data) -> BOOL {
          wchar_t name[16] = {};
          GetClassNameW(window, name, 16);
          if (IsWindowVisible(window) && std::wstring(name) == L"#32770")
            reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
          // TRUE keeps the enumeration going, so all the thread's dialogs are collected.
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&left));
    if (left.empty()) return;
    ADD_FAILURE() << left.size() << " dialog(s) left open";
    // Posted, so that a dialog which answers WM_CLOSE with a question cannot block this thread;
    // the next round finds the question too.
    for (HWND window : left) PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(100);
  }
}

}  // namespace

void RunOnUiThread(const std::function<void()> &open, const std::function<void(DWORD ui)> &driver) {
  // Taken before the second thread starts, because inside it the call would give that thread's own
  // id.
  const DWORD ui = GetCurrentThreadId();
  std::thread second([&] {
    driver(ui);
    CloseLeftDialogs(ui);
  });
  // Blocks in the modal loops, so the driver must already be running by now.
  open();
  // The lambda holds references to this function's arguments and locals, so the thread has to end
  // before they go.
  second.join();
}

bool WaitFor(const std::function<bool()> &done, DWORD ms) {
  // Counts only the sleeps, so the time spent in `done` comes on top of `ms`.
  for (DWORD waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    Sleep(20);
  }
  // One last look after the final sleep; with `ms` 0 it is the only one.
  return done();
}

HWND WaitForSheet(DWORD ui, const wchar_t *caption, DWORD ms) {
  return WaitForThreadWindow(ui, L"#32770", caption, ms);
}

std::wstring MessageBoxText(HWND box) {
  // The box's message is its static control 0xFFFF.
  return ControlText(box, 0xFFFF);
}

void CloseMessageBox(HWND box) {
  HWND ok = GetDlgItem(box, IDOK);
  // A box without an IDOK control gets IDCANCEL instead, with a null button handle.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
}

std::wstring PictureFolder() {
  const char *folder = std::getenv("TROVA_PICTURES");
  if (!folder || !*folder) return {};
  std::wstring out;
  for (const char *c = folder; *c; ++c) out += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  // The separator is added only when missing, so callers can append a file name directly.
  if (out.back() != L'\\' && out.back() != L'/') out += L'\\';
  return out;
}

bool SaveScreenBitmap(const std::wstring &path) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A positive height means rows from bottom to top, the order a BMP file uses, so the bits can be
  // written unchanged.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(memory, old);
    // GDI may batch drawing calls; the flush makes sure the copy has reached `bits` before they
    // are read directly.
    GdiFlush();
    // BMP rows are padded to a multiple of 4 bytes: 240 pixels give 720 bytes, 241 give 723,
    // rounded up to 724.
    const DWORD row = static_cast<DWORD>((width * 3 + 3) & ~3);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    // For a 240 x 320 screen this is 54 bytes of headers and 720 * 320 of pixels, 230454 in all.
    file.bfSize = file.bfOffBits + row * static_cast<DWORD>(height);
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      // Stops at the first write that fails and returns false. The pixels belong to the bitmap, so
      // it is deleted only after this.
      ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
           WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
           WriteFile(out, bits, row * static_cast<DWORD>(height), &written, nullptr);
      CloseHandle(out);
    }
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

std::vector<std::wstring> sheet_driver_t::Tabs() const {
  std::vector<std::wstring> tabs;
  HWND control = reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETTABCONTROL, 0, 0));
  // A sheet that gives no tab control counts as having no tabs.
  const int count = control ? static_cast<int>(SendMessageW(control, TCM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(control, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    tabs.push_back(text);
  }
  return tabs;
}

bool sheet_driver_t::HasWizardButtons() const {
  for (int id : {kBackButton, kNextButton, kFinishButton}) {
    HWND button = GetDlgItem(sheet_, id);
    // Existence is not enough, as a hidden button can still be found by its id.
    if (button && IsWindowVisible(button)) return true;
  }
  return false;
}

HWND sheet_driver_t::ShowPage(int index) const {
  SendMessageW(sheet_, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Asked for after the selection, since a sheet may create a page only when it is first shown.
  HWND page = Page();
  if (page) RedrawWindow(sheet_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return page;
}

HWND sheet_driver_t::Page() const {
  return reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
}

std::wstring sheet_driver_t::Text(int id) const { return ControlText(Page(), id); }

bool sheet_driver_t::Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void sheet_driver_t::SetText(int id, const wchar_t *text) const {
  HWND page = Page();
  HWND edit = GetDlgItem(page, id);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  // A single-line field sends its own EN_CHANGE as well, so the page's handler may run twice for
  // one SetText.
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
}

void sheet_driver_t::Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }
void sheet_driver_t::PostClick(int id) const { PostMessageW(Item(id), BM_CLICK, 0, 0); }

void sheet_driver_t::PressOk() const { PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_OK, 0); }
void sheet_driver_t::PressCancel() const { PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }

bool sheet_driver_t::WaitClosed(DWORD ms) const {
  // Closed means that the window is destroyed; a sheet that is merely hidden still counts as open.
  return WaitFor([this] { return !IsWindow(sheet_); }, ms);
}

void sheet_driver_t::Shoot(const std::wstring &name) const {
  const std::wstring folder = PictureFolder();
  // Without a picture folder nothing is repainted and the wait below is skipped.
  if (folder.empty()) return;
  RedrawWindow(sheet_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(400);
  SaveScreenBitmap(folder + L"sheet_" + name + L".bmp");
}

std::vector<std::wstring> ListColumn(HWND list, int column) {
  std::vector<std::wstring> texts;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    wchar_t text[300] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    // The limit includes the terminating zero, so cell texts are cut at 299 units.
    item.cchTextMax = 300;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    texts.push_back(text);
  }
  return texts;
}

void SelectListRows(HWND list, const std::vector<int> &rows) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 addresses all rows; the zero state under this mask clears their selection and focus.
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  for (int row : rows) {
    item.state = LVIS_SELECTED;
    // The mask is narrowed so that selecting a row leaves the focus state alone.
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  // The first in the given order, not the topmost: {4, 1} makes row 4 the mark.
  if (!rows.empty()) SendMessageW(list, LVM_SETSELECTIONMARK, 0, rows.front());
}

void ClickListColumn(HWND list, int column) {
  NMLISTVIEW note{};
  note.hdr.hwndFrom = list;
  note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  note.hdr.code = LVN_COLUMNCLICK;
  // A click on a column title concerns no row, which the list view reports as item -1.
  note.iItem = -1;
  note.iSubItem = column;
  SendMessageW(GetParent(list), WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
}

}  // namespace trova_test
