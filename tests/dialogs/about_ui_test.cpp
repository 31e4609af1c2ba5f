// The About box (command 34072), the hyperlink hook on a dialog of the test's own, and the
// list-view operations on a real list view.
#include <string>
#include <vector>

#include "dialogs/about_box_win32.h"
#include "dialogs/list_view_win32.h"
#include "foundation/format_text.h"
#include "platform/win32/guarded_proc.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "ui_fixture.h"
#include "view/drawing_resources.h"

namespace {

using namespace dialogs_ui;
using trova_test::ControlText;

// The strip a full-screen dialog with a Done button gets at the top of the screen.
HWND TitleStrip(DWORD ui, HWND dialog) {
  // The callback is a plain function pointer and cannot capture, so this struct goes through the
  // LPARAM: it carries the dialog in and the match out.
  struct find_t {
    HWND dialog, found;
  } find{dialog, nullptr};
  EnumThreadWindows(
      ui,
      [](HWND window, LPARAM data) -> BOOL {
        auto *f = reinterpret_cast<find_t *>(data);
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (GetWindow(window, GW_OWNER) == f->dialog && std::wstring(name) == L"trova_titlestrip") f->found = window;
        // TRUE keeps the enumeration going after a match, so the last match wins, and found stays
        // null when no window fits.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

class AboutBox : public MainWindowTest {};

TEST_F(AboutBox, ShowsNameAndVersionInLargeBoldFullScreen) {
  // The callback just records what it saw, and the expectations follow once the command has
  // returned. framed starts as true so that a box that was never examined cannot pass as
  // frameless.
  struct seen_t {
    bool found = false, ended = false, framed = true;
    std::wstring title, notice;
    LOGFONTW font{};
    RECT rect{};
  } seen;
  RunCommand(kCmdAbout, [&](DWORD ui) {
    HWND dialog = WaitForDialog(ui, L"About");
    if (!dialog) return;
    seen.found = true;
    seen.title = ControlText(dialog, IDC_ABOUT_TITLE);
    seen.notice = ControlText(dialog, IDC_ABOUT_NOTICE);
    HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog, IDC_ABOUT_TITLE, WM_GETFONT, 0, 0));
    if (font) GetObjectW(font, sizeof seen.font, &seen.font);
    GetWindowRect(dialog, &seen.rect);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a result of false means that
    // neither is set.
    seen.framed = (GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CAPTION) != 0;
    // "ok" in the strip above ends the box.
    HWND strip = TitleStrip(ui, dialog);
    // A null strip must not reach FindWindowExW, which takes a null parent for the desktop and
    // would search unrelated top-level windows for a button.
    if (HWND ok = strip ? FindWindowExW(strip, nullptr, L"BUTTON", L"ok") : nullptr) SendMessageW(ok, BM_CLICK, 0, 0);
    seen.ended = Ended(dialog, ui);
  });
  // Without the dialog the record holds just its initial values, so the test stops here instead of
  // reporting a failure for each of them.
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.title, L"TROVA v.1.1");
  EXPECT_NE(seen.notice.find(L"Garmin"), std::wstring::npos);
  EXPECT_NE(seen.notice.find(L"MapSource"), std::wstring::npos);
  EXPECT_EQ(seen.notice.find(L"www."), std::wstring::npos);
  EXPECT_EQ(seen.notice.find(L"http"), std::wstring::npos);
  // A positive lfHeight is a cell height; a font asked for by character height would have a
  // negative value here.
  EXPECT_EQ(seen.font.lfHeight, 18);
  EXPECT_EQ(seen.font.lfWeight, FW_BOLD);
  // Full screen under the strip, frameless, down to the screen's bottom.
  EXPECT_FALSE(seen.framed);
  EXPECT_EQ(seen.rect.left, 0);
  EXPECT_EQ(seen.rect.top, 26);
  // The right and bottom of a window rectangle are exclusive, so being equal to the screen size
  // means the last pixel column and row are covered.
  EXPECT_EQ(seen.rect.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(seen.rect.bottom, GetSystemMetrics(SM_CYSCREEN));
}

// RecordLink is called through a plain function pointer and has no other place for its results.
// The test clears the list before it taps.
std::vector<std::wstring> Opened;
// Takes the place of the shell call and reports success without starting anything. A null file is
// recorded as empty text, since a wstring cannot be made from a null pointer.
BOOL RecordLink(SHELLEXECUTEINFOW *info) {
  Opened.push_back(info->lpFile ? info->lpFile : L"");
  return TRUE;
}

enum : int { kFtp = 201, kWeb = 202, kLong = 203 };

// A dialog of the test's own with three statics, running the hook first.
INT_PTR CALLBACK LinkTestDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // The statics are made before the hook is called with WM_INITDIALOG, so they already exist when
  // it handles that message.
  if (message == WM_INITDIALOG) {
    const struct {
      int id;
      const wchar_t *text;
    } statics[] = {{kFtp, L"FTP://x"}, {kWeb, L"www.example.org"}, {kLong, L"http://example.org/maps/town"}};
    int y = 4;
    for (const auto &s : statics) {
      CreateWindowExW(0, L"STATIC", s.text, WS_CHILD | WS_VISIBLE, 4, y, 200, 16, dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(s.id)), GetModuleHandleW(nullptr), nullptr);
      y += 20;
    }
  }
  // A nonzero answer of the hook ends the message. Otherwise TRUE is returned for WM_INITDIALOG
  // alone, and FALSE leaves the rest, such as the colours of a plain static, to the default
  // handling.
  if (INT_PTR handled = HyperlinkDlgHook(dialog, message, wparam, lparam)) return handled;
  return message == WM_INITDIALOG;
}

TEST(Hyperlinks, StaticsBeginningWithASchemeAreLinks) {
  // The template must be followed directly by its menu, class and title. Three zero words mean no
  // menu, the standard dialog class and an empty title, and the zeroed item count means no
  // controls follow.
  struct {
    DLGTEMPLATE dialog;
    WORD menu, window_class, title;
  } empty{};
  empty.dialog.style = WS_POPUP | WS_VISIBLE;
  empty.dialog.cx = 150;
  empty.dialog.cy = 80;
  // The dialog is modeless, so the call returns at once. WM_INITDIALOG has been handled by then
  // and the three statics can be fetched.
  HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &empty.dialog, nullptr,
                                           GuardedDialogProc<LinkTestDlgProc>, 0);
  ASSERT_NE(dialog, nullptr);
  HWND ftp = GetDlgItem(dialog, kFtp), web = GetDlgItem(dialog, kWeb), longer = GetDlgItem(dialog, kLong);
  EXPECT_TRUE(IsHyperlinkStatic(ftp));
  EXPECT_FALSE(IsHyperlinkStatic(web));
  EXPECT_TRUE(IsHyperlinkStatic(longer));  // only its first 18 units are read
  EXPECT_FALSE(IsHyperlinkStatic(dialog));
  EXPECT_FALSE(IsHyperlinkStatic(nullptr));

  // Drawn in the link colour on the button face; plain statics are left to the dialog.
  HDC dc = CreateCompatibleDC(nullptr);
  // The test sends the colour message itself with its own DC, so the colour and font chosen for
  // the control can be read back from that DC. The result of this message is the brush itself.
  const LRESULT brush = SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(ftp));
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetTextColor(dc), SchemeColors[8]);
  LOGFONTW font{};
  GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
  EXPECT_TRUE(font.lfUnderline);
  // A fresh DC is used for the plain static, so the link colour set above cannot linger and hide a
  // missing default.
  HDC plain = CreateCompatibleDC(nullptr);
  SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(plain), reinterpret_cast<LPARAM>(web));
  EXPECT_EQ(GetTextColor(plain), GetSysColor(COLOR_WINDOWTEXT));
  DeleteDC(plain);
  DeleteDC(dc);

  // A tap opens the link through the shell; a tap on plain text opens nothing.
  auto *saved = OpenLinkThroughShell;
  // The replacement is in force just for the taps. It is undone before the result is compared, so
  // later tests find the former function again.
  OpenLinkThroughShell = RecordLink;
  Opened.clear();
  for (HWND target : {ftp, web}) {
    // Press and release at the same point inside the control make up a tap. Both are sent, not
    // posted, so they are handled before the next target's turn.
    SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  }
  OpenLinkThroughShell = saved;
  EXPECT_EQ(Opened, std::vector<std::wstring>{L"FTP://x"});
  DestroyWindow(dialog);
}

// The buffer is larger than the 255 characters the insert keeps, so a cut seen by the test comes
// from the list operation and not from this read. A missing item gives empty text.
std::wstring ItemText(HWND list, int index, int column = 0) {
  wchar_t text[400] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 400;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

TEST(ListViewOperations, OnARealReportList) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 240, 200, parent, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ListInsertColumn(list, 0, u"Name", false), 0);
  EXPECT_EQ(ListInsertColumn(list, 1, u"Count", true), 1);
  LVCOLUMNW column{};
  column.mask = LVCF_FMT;
  SendMessageW(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  // fmt can hold other bits besides the alignment, so these are masked off first.
  EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);

  EXPECT_EQ(ListGetFirstSelected(list), -1);
  // An index without an item gives 0, the same answer as an item whose data is 0.
  EXPECT_EQ(ListGetItemData(list, 5), 0);
  const std::string long_text(300, 'x');
  // Of the 300 characters 255 remain, and the insert still succeeds and returns the index of the
  // new item.
  EXPECT_EQ(ListInsertItemF(list, 0, 42, "%s", long_text.c_str()), 0);
  EXPECT_EQ(ItemText(list, 0).size(), 255u);
  // A text with a per-cent sign is shown as it is.
  EXPECT_EQ(ListInsertItemF(list, 1, 43, "%s", "100%d"), 1);
  EXPECT_EQ(ItemText(list, 1), L"100%d");
  ListSetItemTextF(list, 1, 1, "%d", 7);
  EXPECT_EQ(ItemText(list, 1, 1), L"7");
  // Replacing the text of column 0 must leave the item's data alone, so 43 is still expected
  // below.
  ListSetItemTextF0(list, 1, "%s", "renamed");
  EXPECT_EQ(ItemText(list, 1), L"renamed");
  EXPECT_EQ(ListGetItemData(list, 1), 43);
  EXPECT_EQ(ListGetItemData(list, 2), 0);

  ListSelectItem(list, 1);
  EXPECT_EQ(ListGetFirstSelected(list), 1);
  // Selecting also moves the selection mark, and ListDeselectMark depends on that mark to find the
  // item it deselects.
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 1);
  ListDeselectMark(list);
  EXPECT_EQ(ListGetFirstSelected(list), -1);
  ListSelectItem(list, 0);
  ListSelectItem(list, 1);
  // The list is made without LVS_SINGLESEL and could hold several selected items. Index -1 must
  // leave none of them selected.
  ListSelectItem(list, -1);
  EXPECT_EQ(ListGetFirstSelected(list), -1);
  ListAutosizeColumns(list);
  EXPECT_GT(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 0);
  // Destroying the parent destroys the list as its child.
  DestroyWindow(parent);
}

}  // namespace
