// The Options sheet over the real main window with town.mp loaded, opened by its menu command and
// driven from a second thread by messages, taps and header clicks as the user gives them.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/options_pages_win32.h"
#include "editing/undo_history.h"
#include "platform/win32/guarded_proc.h"
#include "formats/map_loading.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "resource_ids.h"
#include "shell/hardware_keys.h"
#include "shell/menu_state.h"
#include "shell/shell_win32.h"
#include "support/sheet_driver.h"
#include "ui_fixture.h"
#include "view/drawing_resources.h"
#include "view/selection.h"

namespace {

using namespace dialogs_ui;

// Zero-based positions of the pages in the sheet, as PSM_SETCURSEL takes them. They have to follow
// the sheet's page order when a page is added or moved.
enum : int { kKeysPage = 2, kIoPage = 3, kHeaderPage = 7, kLevelsPage = 8, kStatisticsPage = 10, kAttachmentsPage = 11 };

// A property sheet creates a page's window when the page is first shown, so the page must be
// selected before its window is asked for. Both messages are sent, so the page is ready when this
// returns.
HWND ShowPage(HWND sheet, int index) {
  SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The list writes straight into the local buffer, which works because the driver thread shares the
// process with the sheet. Text is cut at 299 characters, and a cell that does not exist reads as
// empty because the buffer starts zeroed.
std::wstring Cell(HWND list, int row, int column) {
  wchar_t text[300] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 300;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}


// Counts have to be compared as numbers, since as text "10" would sort before "9". A cell without
// leading digits becomes 0.
std::vector<unsigned> Numbers(const std::vector<std::wstring> &cells) {
  std::vector<unsigned> out;
  for (const std::wstring &cell : cells) out.push_back(static_cast<unsigned>(std::wcstoul(cell.c_str(), nullptr, 10)));
  return out;
}

// The search starts at -1, before the first row, and also returns -1 when no row is selected.
int Selected(HWND list) {
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// A tap on the column's title in the list's header, as the stylus gives it; a title out of sight
// is scrolled to first and back after, as the user would.
void TapColumnTitle(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT r{}, client{};
  SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  GetClientRect(list, &client);
  // Scrolls to the far left first; the distance is far more than the columns need and the list
  // stops at its edge. From that known position, scrolling by the title's left edge brings the
  // title to the left of the list.
  SendMessageW(list, LVM_SCROLL, static_cast<WPARAM>(-10000), 0);
  if (r.right > client.right) SendMessageW(list, LVM_SCROLL, static_cast<WPARAM>(r.left), 0);
  // Where the title now is, in the header's own coordinates.
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(header, list, &at, 1);
  MapWindowPoints(list, header, &at, 1);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  // Sent, so that the rows are sorted when it returns. Then back to the first column.
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, where);
  // The header reports a click when the button is released over the title that was pressed, so
  // both messages carry the same point.
  SendMessageW(header, WM_LBUTTONUP, 0, where);
  SendMessageW(list, LVM_SCROLL, static_cast<WPARAM>(-10000), 0);
}

// The messages are posted because the double tap may open a modal dialog; a sent message would not
// return until that dialog closed, and the driver could never work it. The order is the one
// Windows gives for a real double click, where the second press arrives as WM_LBUTTONDBLCLK.
void DoubleTapListItem(HWND list, int index) {
  RECT r{};
  // LVM_GETITEMRECT reads the wanted part of the item from the left field before it overwrites the
  // rectangle.
  r.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// A choice in a drop-down list as the user makes it: the row, then the list's notification.
void ChooseComboRow(HWND page, int id, int row) {
  // CB_SETCURSEL changes the row without telling the parent, so the page would not react unless
  // CBN_SELCHANGE were sent after it.
  SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// The newest action is at the back of UndoList. An empty list gives an empty name, so a test that
// expected an action fails on the comparison and does not crash.
std::string LastUndoName() {
  if (UndoList.empty()) return "";
  pstring name;
  UndoList.back()->GetName(name);
  return ToUtf8(name.c_str());
}

// Runs each test against the town map and the default buttons. The driver passed to WithSheet runs
// on a second thread while the main window's thread is inside the sheet, so tests collect what
// they see in captured locals and mostly check them once the sheet has ended.
class OptionsSheetTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Reloads only when a test before left undo entries or another number of source files. A
    // change made directly in TheMap leaves neither, so a test that makes one has to call
    // ReloadTown itself.
    if (!UndoList.empty() || TheMap.source_files.size() != 1) ReloadTown();
    std::copy(std::begin(kDefaultHardwareButtons), std::end(kDefaultHardwareButtons), HardwareButtonTable);
    for (const char16_t *name : {u"HK0", u"HK1", u"HK2", u"HK3", u"HK4", u"TracksFolder"})
      PlatformDeleteSetting(SettingsKey, name);
  }
  void TearDown() override {
    std::copy(std::begin(kDefaultHardwareButtons), std::end(kDefaultHardwareButtons), HardwareButtonTable);
  }
  // Runs the sheet from the main menu's command while `driver` works it; Cancel ends it unless
  // the driver did.
  static void WithSheet(const std::function<void(HWND sheet)> &driver) {
    RunCommand(kCmdOptions, [&](DWORD ui) {
      HWND sheet = WaitForDialog(ui, L"Options");
      // Leaves only this lambda, not the test, so the checks after WithSheet still run on the
      // locals' starting values.
      ASSERT_NE(sheet, nullptr);
      driver(sheet);
      // Posted and not sent, so the driver thread goes on to wait for the end of the sheet in
      // Ended.
      if (IsWindow(sheet)) PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      EXPECT_TRUE(Ended(sheet, ui));
    });
  }
};

TEST_F(OptionsSheetTest, StatisticsCountALevelAndSortByTheTappedColumn) {
  HIMAGELIST first = nullptr, second = nullptr;
  int first_icons = -1;
  std::vector<unsigned> ascending, descending;
  std::wstring points, polylines, polygons;
  WithSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, kStatisticsPage);
    HWND list = GetDlgItem(page, IDC_STAT_LIST);
    // Filling the list again makes a new image list, so the handles before and after the change of
    // level are compared.
    first = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    ChooseComboRow(page, IDC_STAT_LEVEL, 2);  // "1"
    second = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The count is asked after the second filling. A destroyed image list reports 0 images, which
    // is how the test sees that the old one was released.
    first_icons = ImageList_GetImageCount(first);
    points = trova_test::ControlText(page, IDC_STAT_POINTS);
    polylines = trova_test::ControlText(page, IDC_STAT_POLYLINES);
    polygons = trova_test::ControlText(page, IDC_STAT_POLYGONS);
    ChooseComboRow(page, IDC_STAT_LEVEL, 0);  // "All"
    TapColumnTitle(list, 3);                  // "Count"
    ascending = Numbers(trova_test::ListColumn(list, 3));

    // A second tap on the same title turns the order round.
    TapColumnTitle(list, 3);
    descending = Numbers(trova_test::ListColumn(list, 3));
  });
  // Level 1 of the town, as mkgmap compiled it (less its background polygon).
  EXPECT_EQ(points, L"1");
  EXPECT_EQ(polylines, L"3");
  EXPECT_EQ(polygons, L"3");
  // Without this, a list that had no images at all would pass the check for 0 icons as well.
  ASSERT_NE(first, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(first_icons, 0) << "the previous filling's image list is freed";
  // Enough rows for the order to mean something. The last check below rules out equal counts,
  // which would pass as both ascending and descending.
  ASSERT_GE(ascending.size(), 10u);
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
  EXPECT_GT(descending.front(), descending.back());
}

TEST_F(OptionsSheetTest, LevelSettingsChangeALevelAsOneUndoableEntry) {
  std::vector<std::wstring> names, bits_after;
  bool settings_shown = false;
  WithSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, kLevelsPage);
    HWND list = GetDlgItem(page, IDC_LEVELS_LIST);
    names = trova_test::ListColumn(list, 0);
    // Row 1 is Level1, which has 22 bits in the town map, between 24 for level 0 and 20 for level
    // 2.
    DoubleTapListItem(list, 1);
    HWND dialog = trova_test::WaitForThreadWindow(GetWindowThreadProcessId(sheet, nullptr), L"#32770", L"Level Settings");
    settings_shown = dialog != nullptr;
    // Returns early so that no message goes to a null window; settings_shown carries the failure
    // to the assertion after the sheet.
    if (!dialog) return;
    HWND bits = GetDlgItem(dialog, IDC_LEVEL_BITS);
    EXPECT_EQ(ComboTexts(bits).front(), L"24 (120 m)");
    EXPECT_EQ(ComboTexts(bits).back(), L"10 (1200 km)");
    EXPECT_EQ(static_cast<int>(SendMessageW(bits, CB_GETCURSEL, 0, 0)), 2) << "22 bits";
    // The choices go down by one bit a row from 24, so row 2 is 22 and row 3 is 21, which still
    // lies between the neighbouring levels.
    SendMessageW(bits, CB_SETCURSEL, 3, 0);  // 21
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(dialog); });
    // The list is updated only after the dialog has gone, so the new cell needs a wait of its own
    // before the column is read.
    WaitUntil([&] { return Cell(list, 1, 1) == L"21"; });
    bits_after = trova_test::ListColumn(list, 1);
  });
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Level0=", L"Level1=", L"Level2="}));
  ASSERT_TRUE(settings_shown) << "a double tap opens Level Settings";
  EXPECT_EQ(bits_after, (std::vector<std::wstring>{L"24", L"21", L"20"}));
  EXPECT_EQ(TheMap.bits[1], 21u) << "Cancel keeps what the page performed";
  EXPECT_EQ(LastUndoName(), "Change level 1");
  UndoLastAction();
  EXPECT_EQ(TheMap.bits[1], 22u);
}

TEST_F(OptionsSheetTest, HeaderOkPerformsOneHeaderChange) {
  WithSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, kHeaderPage);
    EXPECT_EQ(trova_test::ControlText(page, IDC_HEADER_NAME), L"Neustadt test town");
    EXPECT_EQ(trova_test::ControlText(page, IDC_HEADER_COPYRIGHT), L"TROVA test data, public domain");
    Type(page, IDC_HEADER_NAME, L"Neustadt in Sachsen");
    // Posted, so it stands in the queue ahead of the Cancel that WithSheet may still post, and OK
    // is handled first.
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
  });
  EXPECT_EQ(ToUtf8(TheMap.header.name.c_str()), "Neustadt in Sachsen");
  // The header is replaced as a whole, so one undo brings it all back.
  EXPECT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(LastUndoName(), "Change map header");
  UndoLastAction();
  EXPECT_EQ(ToUtf8(TheMap.header.name.c_str()), "Neustadt test town");
}

// The row that becomes selected is the action, by tap or arrow key; Cancel keeps it in memory.
TEST_F(OptionsSheetTest, KeysFollowTheSelectedRow) {
  const uint32_t second_button = HardwareButtonTable[1].action;
  uint32_t after_arrow = 0;
  int shown_for_second = -1;
  WithSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, kKeysPage);
    HWND list = GetDlgItem(page, IDC_KEYS_ACTIONS);
    EXPECT_EQ(trova_test::ListColumn(list, 0).size(), 15u);
    // Rows and action numbers are the same here, so the selected row can be compared with the
    // table directly.
    EXPECT_EQ(Selected(list), static_cast<int>(HardwareButtonTable[0].action)) << "button 1's action";
    // The radio buttons' identifiers are consecutive, so adding 1 gives the second button.
    Click(page, IDC_KEYS_BUTTON1 + 1);
    shown_for_second = Selected(list);
    // Sent, so the selection has moved and the table has changed when the next lines read them.
    // The tap further down needs a wait.
    SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(list, WM_KEYUP, VK_DOWN, 0);
    after_arrow = HardwareButtonTable[1].action;
    TapListItem(list, 8);  // "Find Items"
    WaitUntil([&] { return Selected(list) == 8; });
  });
  EXPECT_EQ(shown_for_second, static_cast<int>(second_button));
  EXPECT_EQ(after_arrow, second_button + 1) << "the arrow key's row";
  EXPECT_EQ(HardwareButtonTable[1].action, 8u);
  // The fallback 0xFFFF is no action number, and SetUp deleted HK1, so getting it back means that
  // nothing was written.
  EXPECT_EQ(ReadSettingDword(u"HK1", 0xFFFF), 0xFFFFu) << "Cancel stores nothing";
}

TEST_F(OptionsSheetTest, TracksFolderIsStoredOnlyWhenEditedAndTheBrowseGivesTheFlagBack) {
  uint8_t during_browse = 0;
  bool browsed = false;
  // Set before the sheet opens, so that a browse which simply cleared the flag at its end would be
  // told apart from one that restores it.
  ModelessLabelActive = 1;  // the label editor is open
  WithSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, kIoPage);
    HWND box = GetDlgItem(page, IDC_IO_TRACKS_FOLDER);
    EXPECT_EQ(trova_test::ControlText(page, IDC_IO_TRACKS_FOLDER), L"") << "the program's folder shows empty";
    const LPARAM from = reinterpret_cast<LPARAM>(box);
    // The focus notifications are sent by hand with the box's handle, as the control would send
    // them, so the test does not depend on where the real focus is.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_IO_TRACKS_FOLDER, EN_SETFOCUS), from);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_IO_TRACKS_FOLDER, EN_KILLFOCUS), from);
    // The fallback text can only come back if the setting does not exist; an empty folder stored
    // by mistake would read as empty.
    char16_t stored[8] = u"unset";
    ReadSettingString(u"TracksFolder", stored, sizeof stored, u"unset");
    EXPECT_EQ(ToUtf8(stored), "unset") << "a visit without an edit stores nothing";
    Type(page, IDC_IO_TRACKS_FOLDER, L"\\Storage Card\\Tracks");
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_IO_TRACKS_FOLDER, EN_KILLFOCUS), from);

    // The browse dialog is modal, so a sent click would hold the driver until it closed.
    PostMessageW(GetDlgItem(page, IDC_IO_BROWSE), BM_CLICK, 0, 0);
    HWND browser = trova_test::WaitForThreadWindow(GetWindowThreadProcessId(sheet, nullptr), L"#32770", L"Dialog");
    browsed = browser != nullptr;
    // Read while the browser is still open, because the sheet's thread may change the flag again
    // once it closes.
    during_browse = ModelessLabelActive;
    if (browser) PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    // If no browser appeared, the handle is null and the wait ends at once.
    WaitUntil([&] { return !IsWindow(browser); });
  });
  EXPECT_TRUE(browsed);
  EXPECT_EQ(during_browse, 1);
  EXPECT_EQ(ModelessLabelActive.load(), 1) << "given back as it was";
  // The flag is program-wide, so it is cleared for the tests that follow.
  ModelessLabelActive = 0;
  char16_t stored[64] = {};
  ReadSettingString(u"TracksFolder", stored, sizeof stored, u"");
  EXPECT_EQ(ToUtf8(stored), "\\Storage Card\\Tracks") << "typed, then kept by the cancelled browse";
  PlatformDeleteSetting(SettingsKey, u"TracksFolder");
}

TEST_F(OptionsSheetTest, AttachmentsSortLocateAndDetach) {
  const std::wstring sample = SharedDataPath("gdb/sample.gdb"), sample2 = SharedDataPath("gdb/sample2.gdb");
  ASSERT_TRUE(LoadMapFiles({pstring(reinterpret_cast<const char16_t *>(sample.c_str())),
                            pstring(reinterpret_cast<const char16_t *>(sample2.c_str()))},
                           false));
  // Loading goes on in another thread after LoadMapFiles returns, so the history is cleared and
  // the sheet opened only when it has finished.
  WaitForLoaderThread();
  ClearActionHistory();
  std::vector<unsigned> by_tracks, by_tracks_down;
  std::vector<std::wstring> rows_after_detach;
  bool locate_enabled_before = true, locate_enabled_after = false;
  size_t selected_after_locate = 0;
  WithSheet([&](HWND sheet) {
    HWND page = ShowPage(sheet, kAttachmentsPage);
    HWND list = GetDlgItem(page, IDC_ATTACH_LIST);
    EXPECT_EQ(trova_test::ListColumn(list, 0), (std::vector<std::wstring>{L"vector", L"vector"}));
    TapColumnTitle(list, 2);  // "Tracks"
    by_tracks = Numbers(trova_test::ListColumn(list, 2));
    // Leaves the rows as 9 and 1, which is what puts sample2.gdb in row 1 for the tap below.
    TapColumnTitle(list, 2);
    by_tracks_down = Numbers(trova_test::ListColumn(list, 2));
    locate_enabled_before = Enabled(page, IDC_ATTACH_LOCATE);
    TapListItem(list, 1);  // the file with one track
    // The tap is handled by the sheet's thread, so the button is waited for before it is clicked.
    WaitUntil([&] { return Enabled(page, IDC_ATTACH_LOCATE); });
    locate_enabled_after = Enabled(page, IDC_ATTACH_LOCATE);
    Click(page, IDC_ATTACH_LOCATE);
    selected_after_locate = Selection.size();
    // Acts on the row that is still selected from the tap, so only sample2.gdb goes and
    // sample.gdb's row stays.
    Click(page, IDC_ATTACH_DETACH);
    rows_after_detach = trova_test::ListColumn(list, 1);
  });
  EXPECT_EQ(by_tracks, (std::vector<unsigned>{1, 9})) << "sample2.gdb's one track, then sample.gdb's nine";
  EXPECT_EQ(by_tracks_down, (std::vector<unsigned>{9, 1}));
  EXPECT_FALSE(locate_enabled_before);
  EXPECT_TRUE(locate_enabled_after);
  EXPECT_GT(selected_after_locate, 1u) << "every object of the file";
  ASSERT_EQ(rows_after_detach.size(), 1u);
  EXPECT_EQ(rows_after_detach[0], sample);
  EXPECT_EQ(LastUndoName(), "detach [" + ToUtf8(reinterpret_cast<const char16_t *>(sample2.c_str())) + "]");
  UndoLastAction();
  std::vector<std::wstring> rows_after_undo;
  // The rows are read in a new sheet, since the undo happened after the first one had closed and
  // its list was gone.
  WithSheet([&](HWND sheet) {
    rows_after_undo = trova_test::ListColumn(GetDlgItem(ShowPage(sheet, kAttachmentsPage), IDC_ATTACH_LIST), 1);
  });
  EXPECT_EQ(rows_after_undo.size(), 2u) << "the row is back at the next filling";
  ReloadTown();
}

// No sheet holds the header's source page; made on its own, it shows the map file's header.
TEST_F(OptionsSheetTest, HeaderSourcePageShowsTheFileUpToTheHeadersEnd) {
  // Created without a modal loop on the test's own thread, so the controls can be read directly
  // and no driver is needed. The page must be destroyed by the test.
  HWND page = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), LanguageDialogTemplate(IDD_HEADER_SOURCE), MainWindow,
                                         GuardedDialogProc<HeaderSourcePageProc>, 0);
  ASSERT_NE(page, nullptr);
  const std::wstring text = trova_test::ControlText(page, IDC_SOURCE_TEXT);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind(L"; Polish-format test map", 0), 0u) << "from the file's first byte";
  EXPECT_NE(text.find(L"[END-IMG ID]"), std::wstring::npos);
  EXPECT_EQ(text.find(L"[POI]"), std::wstring::npos) << "nothing after the header";
  // WM_GETFONT gives null for a control without a font of its own, so a null FixedFont would make
  // the comparison below pass for nothing.
  ASSERT_NE(FixedFont, nullptr);
  EXPECT_EQ(reinterpret_cast<void *>(SendDlgItemMessageW(page, IDC_SOURCE_TEXT, WM_GETFONT, 0, 0)),
            static_cast<void *>(FixedFont));
  DestroyWindow(page);
}

// No sheet holds the header's extras page; made on its own, it lists the keys and sections.
TEST_F(OptionsSheetTest, HeaderExtrasPageListsKeysAndSections) {
  // Written straight into the map before the page is created, since the page fills its lists as it
  // opens.
  TheMap.header.other_keys[u"Preview"] = u"Y";
  // The comment line before the section and the blanks after its name are there to be dropped: the
  // list must show just [DICTIONARY].
  TheMap.preserved_sections.push_back(u"; kept\r\n[DICTIONARY]  \r\n[END]");
  HWND page = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), LanguageDialogTemplate(IDD_HEADER_EXTRAS), MainWindow,
                                         GuardedDialogProc<HeaderExtrasPageProc>, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ListTexts(GetDlgItem(page, IDC_HEADER_EXTRA_KEYS)), std::vector<std::wstring>{L"Preview"});
  EXPECT_EQ(Cell(GetDlgItem(page, IDC_HEADER_EXTRA_KEYS), 0, 1), L"Y");
  EXPECT_EQ(ListTexts(GetDlgItem(page, IDC_HEADER_EXTRA_SECTIONS)), std::vector<std::wstring>{L"[DICTIONARY]"});
  EXPECT_TRUE(Enabled(page, IDC_HEADER_EXTRA_SECTIONS));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_HEADER_EXTRA_ADD)));
  DestroyWindow(page);
  // The key and the section were added without an undo entry, so SetUp would not notice them and
  // the next test would find them in the map.
  ReloadTown();
}

}  // namespace
