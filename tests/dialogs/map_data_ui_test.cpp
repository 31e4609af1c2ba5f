// The map data dialogs over the real main window: "P.A.I." (34009) with dialogs 514 and 600
// and the one-line edit dialog, "W/T/R" (34055) over sample2.gdb, the label editor and the image
// sheet (34057) over an attached picture. Each dialog runs modally on this thread and is driven
// from a second one, which never takes MapLock (the image sheet holds it).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "dialogs/attached_objects.h"
#include "dialogs/label_editor.h"
#include "dialogs/label_editor_win32.h"
#include "dialogs/postal_items_sheet.h"
#include "editing/undo_history.h"
#include "formats/map_loading.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "foundation/settings.h"
#include "model/attachments.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/object_index.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_win32.h"
#include "support/sheet_driver.h"
#include "view/modes/mode_menus.h"
#include "ui_fixture.h"
#include "view/dd_bitmap_win32.h"
#include "view/selection.h"
#include "view/view_state.h"

namespace {

using namespace dialogs_ui;
using trova_test::ControlText;

// The name is converted to UTF-8 so that it can be compared with narrow literals and printed
// readably when an expectation fails.
std::string NameOf(const CEditAction &action) {
  pstring name;
  action.GetName(name);
  return ToUtf8(name.c_str());
}

// The names come in the order of UndoList, oldest change first, so a test can check which entries
// exist and in what sequence they were made.
std::vector<std::string> Entries() {
  std::vector<std::string> names;
  for (const CEditAction *action : UndoList) names.push_back(NameOf(*action));
  return names;
}

// Map text of code page 1252 as the map keeps it.
pstring MapBytes(const char *bytes) { return pstring(bytes, std::char_traits<char>::length(bytes)); }

// The match is exact and the first one wins; deleted objects are not skipped. The pointer leads
// into the map's own list, so it must not be used after the map is reloaded. Without a match the
// result is null, which callers have to check.
map_object_t *ObjectLabelled(unsigned kind, const char *label) {
  for (map_object_t &o : TheMap.lists[kind].objects)
    if (o.label == MapBytes(label)) return &o;
  return nullptr;
}

// The answer holds for the moment of asking: every page of the sheet is a window of its own, so a
// handle fetched earlier still names the earlier page.
HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// The page change is sent, not posted, so the sheet has handled it by the time CurrentPage asks.
// The index counts from 0, in tab order.
HWND ShowPage(HWND sheet, int index) {
  SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return CurrentPage(sheet);
}

// The row becomes the only selected one and the selection mark, as a tap makes it.
void SelectRow(HWND list, int row) {
  // LVM_SETITEMSTATE looks at state and stateMask alone, so the mask member can stay zero. The
  // first call passes index -1, which means every row, and clears both bits; the second sets them
  // on the one row. A row of -1 would therefore select the whole list, so a result of RowOf has to
  // be a found row.
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
}

// The position in ListTexts is the row number, so the result can go straight to SelectRow. The
// whole text must match, the first of equal texts wins, and -1 means that none did.
int RowOf(HWND list, const wchar_t *text) {
  const std::vector<std::wstring> texts = ListTexts(list);
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

// A press and release in the middle of the rectangle, as the stylus gives them.
void TapAt(HWND window, const RECT &r, bool twice = false) {
  // The rectangle has to be in the client coordinates of the window that gets the messages. Left
  // 20 and right 60 give x 40, which goes into the low word, with y in the high word.
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  // Windows replaces the second press of a double click with WM_LBUTTONDBLCLK, so the sequence is
  // down, up, double click, up, and not two plain presses.
  if (!twice) return;
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// The header is a child window of the list, and HDM_GETITEMRECT answers in the header's own
// coordinates. That is why the tap goes to the header and not to the list.
void TapHeader(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  TapAt(header, r);
}

// A real tap is used because TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the
// dialog would neither switch its list nor store the tab.
void TapTab(HWND tabs, int index) {
  RECT r{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  TapAt(tabs, r);
}

// Posts a button's click: what it opens runs its own modal loop on the dialog's thread.
void PostClick(HWND dialog, int id) {
  // A sent message would return only after the opened dialog had ended, and the calling thread is
  // the one that has to answer that dialog. The button's handle goes along in lParam, as in a
  // genuine BN_CLICKED notification.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Posted, so the driver is free to go on to Ended and watch the sheet close.
void PressOk(HWND sheet) { PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }

// The undo history, the selection and both arrays of sort orders are globals that outlive a test.
// They are reset before and after each one, so that no test depends on which ran before it.
class MapDataDialogs : public MainWindowTest {
 protected:
  void SetUp() override {
    ClearActionHistory();
    Selection.clear();
    for (postal_sort_t &sort : PostalSort) sort = postal_sort_t{};
    // This has to follow the loop, which would otherwise put the zip codes back to the default
    // direction.
    PostalSort[kPostalZips].ascending = false;
    for (wtr_sort_t &sort : WtrSort) sort = wtr_sort_t{};
  }
  void TearDown() override {
    // The label test switches the main window to select mode; the next test should find drag mode
    // again.
    SendMessageW(MainWindow, WM_COMMAND, kCmdDragMode, 0);
    ClearActionHistory();
    // Selection items hold raw pointers to objects and images of TheMap, so they are dropped
    // before ReloadTown replaces what they point to.
    Selection.clear();
    for (postal_sort_t &sort : PostalSort) sort = postal_sort_t{};
    PostalSort[kPostalZips].ascending = false;
    for (wtr_sort_t &sort : WtrSort) sort = wtr_sort_t{};
    ReloadTown();
  }
  // One command takes back several entries: the command id encodes how many. With count 5 the id
  // is kCmdUndoFirst + 4, with count 1 it is kCmdUndoFirst itself. A count of 0 would fall below
  // the range, so there must be something to undo.
  static void Undo(size_t count) { SendMessageW(MainWindow, WM_COMMAND, kCmdUndoFirst + count - 1, 0); }
};

TEST_F(MapDataDialogs, PostalItemsAreAddedRenamedAndRemovedThroughTheirDialogs) {
  // The driver thread fills this record and the test's thread checks it after the dialog has run.
  // The start values are the opposite of what is expected, for instance add_ok_at_start is true
  // where false is wanted, so a dialog that never appeared fails the test instead of passing
  // unnoticed.
  struct seen_t {
    bool opened = false;
    int start = -1, pages = 0;
    std::vector<std::wstring> cities, counts, countries, parents, regions_after_add, regions_after_remove, zips;
    std::wstring total, renamed;
    bool add_ok_at_start = true, rename_ok_at_start = true, closed = false;
  } seen;
  RunCommand(kCmdPostalItems, [&](DWORD ui) {
    HWND sheet = WaitForDialog(ui, L"Postal address items");
    if (!sheet) return;
    seen.opened = true;
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    seen.start = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    seen.pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    // This is still the page the sheet opened with, so its rows must be read before ShowPage moves
    // on.
    HWND list = GetDlgItem(CurrentPage(sheet), IDC_PAI_LIST);
    seen.cities = trova_test::ListColumn(list, 0);
    seen.counts = trova_test::ListColumn(list, 3);

    // Countries: a new one through the name-and-abbreviation dialog, then renamed.
    HWND page = ShowPage(sheet, 0);
    // The pages share their control ids, so the list has to be fetched again from the page in
    // front after each change of page.
    list = GetDlgItem(page, IDC_PAI_LIST);
    PostClick(page, IDC_PAI_ADD);
    if (HWND add = WaitForDialog(ui, L"Add country")) {
      // Read before anything is typed: OK is expected to be disabled while there is no name.
      seen.add_ok_at_start = Enabled(add, IDOK);
      Type(add, IDC_PAI_NAME, L"\u00D6sterreich");
      Type(add, IDC_PAI_ABBREVIATION, L"AT");
      Click(add, IDOK);
      Ended(add, ui);
    }
    // Ended has returned by now, so the new country is already in the list when its rows are read.
    seen.countries = ListTexts(list);
    seen.total = ControlText(page, IDC_PAI_TOTAL);
    SelectRow(list, RowOf(list, L"\u00D6sterreich"));
    PostClick(page, IDC_PAI_RENAME);
    if (HWND rename = WaitForDialog(ui, L"Rename country")) {
      // The box opens for a country that already has a name, and OK is still expected to be
      // disabled until the text is changed.
      seen.rename_ok_at_start = Enabled(rename, IDOK);
      // The percent sign has to come back unchanged, which it would not if the name were ever used
      // as a format string.
      Type(rename, IDC_PAI_NAME, L"Austria 100%");
      Click(rename, IDOK);
      Ended(rename, ui);
    }
    seen.renamed = ListTexts(list).back();

    // Regions: a region of Austria through dialog 514, then removed.
    page = ShowPage(sheet, 1);
    list = GetDlgItem(page, IDC_PAI_LIST);
    PostClick(page, IDC_PAI_ADD);
    if (HWND add = WaitForDialog(ui, L"Add Postal Address Item")) {
      HWND parents = GetDlgItem(add, IDC_PAI_PARENT_LIST);
      seen.parents = ListTexts(parents);
      // The parent is chosen by its text; further down the new region's country pointer is
      // compared with the address of that very country.
      SelectRow(parents, RowOf(parents, L"Austria 100%"));
      Type(add, IDC_PAI_NAME, L"Tirol");
      Click(add, IDOK);
      Ended(add, ui);
    }
    seen.regions_after_add = trova_test::ListColumn(list, 2);
    SelectRow(list, RowOf(list, L"Tirol"));
    // Removing opens no dialog, so the click can be sent, and the list is up to date when the next
    // line reads it.
    Click(page, IDC_PAI_REMOVE);
    seen.regions_after_remove = ListTexts(list);

    // Zip codes: one line of text.
    page = ShowPage(sheet, 3);
    PostClick(page, IDC_PAI_ADD);
    if (HWND add = WaitForDialog(ui, L"Add zip code")) {
      // The one-line dialog has its own edit control id, not IDC_PAI_NAME.
      Type(add, IDC_EDIT_TEXT, L"08523");
      Click(add, IDOK);
      Ended(add, ui);
    }
    // The leading zero must survive, since a zip code is text and not a number.
    seen.zips = ListTexts(GetDlgItem(page, IDC_PAI_LIST));
    PressOk(sheet);
    seen.closed = Ended(sheet, ui);
  });
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.start, 2) << "regions and cities: Cities";
  EXPECT_EQ(seen.pages, 5);
  EXPECT_EQ(seen.cities, std::vector<std::wstring>{L"Neustadt"});
  EXPECT_EQ(seen.counts, std::vector<std::wstring>{L"2"});
  EXPECT_FALSE(seen.add_ok_at_start);
  EXPECT_FALSE(seen.rename_ok_at_start);
  EXPECT_EQ(seen.countries, (std::vector<std::wstring>{L"Deutschland", L"\u00D6sterreich"}));
  EXPECT_EQ(seen.total, L"Total: 2");
  EXPECT_EQ(seen.renamed, L"Austria 100%");
  EXPECT_EQ(seen.parents, (std::vector<std::wstring>{L"Deutschland", L"Austria 100%"}));
  EXPECT_EQ(seen.regions_after_add, (std::vector<std::wstring>{L"Deutschland", L"Austria 100%"}));
  EXPECT_EQ(seen.regions_after_remove, std::vector<std::wstring>{L"Sachsen"});
  EXPECT_EQ(seen.zips, std::vector<std::wstring>{L"08523"});
  EXPECT_TRUE(seen.closed);

  // The map holds the typed names in its code page; one entry per change.
  ASSERT_EQ(TheMap.countries.size(), 2u);
  const country_t &austria = TheMap.countries.back();
  EXPECT_EQ(austria.name, MapBytes("Austria 100%"));
  // The rename dialog was given a new name only, so the abbreviation typed when the country was
  // added has to be kept.
  EXPECT_EQ(austria.abbreviation, MapBytes("AT"));
  EXPECT_EQ(TheMap.regions.back().name, MapBytes("Tirol"));
  // Removing marks the region as deleted and leaves it in the list, which is why back() still
  // finds it and undo can bring it back.
  EXPECT_TRUE(TheMap.regions.back().deleted);
  EXPECT_EQ(TheMap.regions.back().country, &austria);
  // The rename entry carries the old name. The first letter is the map's byte D6, which shows up
  // in the entry name as the unit FFD6; EF BF 96 is the UTF-8 form of that unit.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"add [\xEF\xBF\x96sterreich]", "rename [\xEF\xBF\x96sterreich]",
                                                  "add [Tirol]", "delete [Tirol]", "add [08523]"}));
  // All five changes are taken back by one command. Undoing an addition marks the item as deleted
  // instead of erasing it, so back() below still refers to the same country, now with its name
  // from before the rename.
  Undo(UndoList.size());
  EXPECT_TRUE(UndoList.empty());
  EXPECT_TRUE(TheMap.countries.back().deleted);
  EXPECT_EQ(TheMap.countries.back().name, MapBytes("\xD6sterreich"));
  EXPECT_TRUE(TheMap.zips.back().deleted);
}

TEST_F(MapDataDialogs, AddingARegionWithoutCountriesWarnsAndAddsNothing) {
  {
    // The map is changed under MapLock, in a block of its own so that the guard is gone before the
    // dialog starts.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    TheMap.countries.clear();
    TheMap.regions.clear();
    TheMap.cities.clear();
    // Objects point to their city, and the cities have just been cleared, so these pointers must
    // be reset or they would dangle.
    for (object_list_t &list : TheMap.lists)
      for (map_object_t &o : list.objects)
        if (o.extra) o.extra->city = nullptr;
  }
  std::wstring warning;
  int start = -1;
  RunCommand(kCmdPostalItems, [&](DWORD ui) {
    HWND sheet = WaitForDialog(ui, L"Postal address items");
    if (!sheet) return;
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    start = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    HWND page = ShowPage(sheet, 1);
    PostClick(page, IDC_PAI_ADD);
    if (HWND box = WaitForDialog(ui, L"TROVA")) {
      // 0xFFFF is the control id of the text in a standard message box.
      warning = ControlText(box, 0xFFFF);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      Ended(box, ui);
    }
    PressOk(sheet);
    Ended(sheet, ui);
  });
  EXPECT_EQ(start, 0) << "no regions: Countries";
  EXPECT_EQ(warning, L"Please create countries first.");
  EXPECT_TRUE(UndoList.empty());
  EXPECT_TRUE(TheMap.regions.empty());
}

TEST_F(MapDataDialogs, AttachedObjectsListSortAndOpenTheirSheets) {
  MapModified = 0;
  const std::wstring gdb = SharedDataPath("gdb/sample2.gdb");
  LoadMapFiles({pstring(reinterpret_cast<const char16_t *>(gdb.c_str()))}, true);
  // The objects arrive through the loader thread, so the dialog may not be opened before that
  // thread is done.
  WaitForLoaderThread();
  // Written before the command, because the dialog picks its first tab from this setting when it
  // opens.
  WriteSettingDword(u"WTR_tab", 5);
  struct seen_t {
    bool opened = false, route_sheet = false, route_sheet_by_enter = false, closed = false;
    int start = -1, waypoints = 0;
    std::vector<std::wstring> names_up, names_down, points_up, by_length;
    // 99 is also the default passed to ReadSettingDword, so a 0 here proves that tapping the first
    // tab really wrote the setting.
    uint32_t stored = 99;
  } seen;
  RunCommand(kCmdAttachedObjects, [&](DWORD ui) {
    HWND dialog = WaitForDialog(ui, L"Attached Objects");
    if (!dialog) return;
    seen.opened = true;
    HWND tabs = GetDlgItem(dialog, IDC_WTR_TABS);
    seen.start = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    // The lists have consecutive ids in tab order: the first id is the waypoints' list, and adding
    // 2 gives the routes'.
    HWND waypoints = GetDlgItem(dialog, IDC_WTR_FIRST_LIST);
    // Counted while the routes tab is still in front, so the waypoints' list has to be filled
    // without having been shown.
    seen.waypoints = static_cast<int>(SendMessageW(waypoints, LVM_GETITEMCOUNT, 0, 0));
    TapTab(tabs, 0);
    seen.stored = ReadSettingDword(u"WTR_tab", 99);
    TapHeader(waypoints, 0);
    seen.names_up = ListTexts(waypoints);
    // A second tap on the same header reverses the direction.
    TapHeader(waypoints, 0);
    seen.names_down = ListTexts(waypoints);

    TapTab(tabs, 2);
    HWND routes = GetDlgItem(dialog, IDC_WTR_FIRST_LIST + 2);
    TapHeader(routes, 1);
    seen.points_up = trova_test::ListColumn(routes, 1);
    TapHeader(routes, 2);
    seen.by_length = trova_test::ListColumn(routes, 0);
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part of the row from the left member before it overwrites
    // the rectangle, so this must be set before the call.
    r.left = LVIR_LABEL;
    SendMessageW(routes, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The double tap opens a modal sheet: posted, so that this thread can answer it.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(routes, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(routes, WM_LBUTTONUP, 0, at);
    PostMessageW(routes, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(routes, WM_LBUTTONUP, 0, at);
    if (HWND sheet = WaitForDialog(ui, L"Route Properties")) {
      seen.route_sheet = true;
      PressOk(sheet);
      Ended(sheet, ui);
    }
    // Enter on the list opens the entry too, rather than ending the dialog as its OK.
    SelectRow(routes, 1);
    // The lParam values follow the keyboard message format: 1 is a repeat count of one, and
    // 0xC0000001 adds the two top bits that mark a key that was down and is now released.
    PostMessageW(routes, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(routes, WM_KEYUP, VK_RETURN, 0xC0000001);
    // Asked without a message: a dialog that ended leaves its thread waiting for this one.
    WaitUntil([&] { return !IsWindow(dialog) || FindWindowW(L"#32770", L"Route Properties"); });
    // Enter has ended the dialog itself; there is nothing left to drive, and route_sheet_by_enter
    // stays false for the check below.
    if (!IsWindow(dialog)) return;
    if (HWND sheet = WaitForDialog(ui, L"Route Properties")) {
      seen.route_sheet_by_enter = true;
      PressOk(sheet);
      Ended(sheet, ui);
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    seen.closed = Ended(dialog, ui);
  });
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.start, 2) << "WTR_tab 5 opens Routes";
  EXPECT_EQ(seen.waypoints, 14);
  EXPECT_EQ(seen.stored, 0u);
  ASSERT_EQ(seen.names_up.size(), 14u);
  EXPECT_TRUE(std::is_sorted(seen.names_up.begin(), seen.names_up.end()));
  // Walking backwards turns the ascending test into a descending one that still accepts equal
  // names.
  EXPECT_TRUE(std::is_sorted(seen.names_down.rbegin(), seen.names_down.rend()));
  EXPECT_TRUE(std::is_sorted(seen.points_up.begin(), seen.points_up.end())) << "as text";
  // By length, shorter first, as the lists' own rule orders the rows.
  wtr_table_t table;
  // The expected order is computed from the same table and sort rule the dialog has, here column 2
  // ascending, and then reduced to the names in column 0.
  BuildWtrTable(kWtrTabRoutes, table);
  std::vector<std::wstring> expected;
  for (size_t row : SortedWtrRowOrder(table, wtr_sort_t{2, true}))
    expected.push_back(reinterpret_cast<const wchar_t *>(table.rows[row].cells[0].c_str()));
  EXPECT_EQ(seen.by_length, expected);
  ASSERT_EQ(table.rows.size(), 2u);
  // With equal lengths either order would be correct and the comparison above would prove nothing,
  // so the two keys have to differ.
  EXPECT_NE(table.rows[0].keys[2], table.rows[1].keys[2]);
  EXPECT_TRUE(seen.route_sheet);
  EXPECT_TRUE(seen.route_sheet_by_enter);
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(WtrSort[kWtrTabRoutes].column, 2);
}

TEST_F(MapDataDialogs, TheLabelEditorRenamesTheObjectItWasOpenedFor) {
  map_object_t *station = ObjectLabelled(kKindPoint, "Tankstelle Nord");
  map_object_t *church = ObjectLabelled(kKindPoint, "St. J\xFCrgen");
  ASSERT_TRUE(station && church);
  // Element -1 stands for the whole object rather than one of its elements.
  Selection = {selection_item_t{&TheMap.lists[kKindPoint], station, -1, {0, 0}, nullptr}};
  // "&Label" of the select mode's menu, one whole object selected.
  SendMessageW(MainWindow, WM_COMMAND, kCmdSelectMode, 0);
  SendMessageW(MainWindow, WM_COMMAND, kCmdObjectLabel, 0);
  // The editor is modeless, so the command returns while it is open and no second thread is needed
  // to drive it.
  HWND editor = LabelEditorWindow();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(IsWindowVisible(editor));
  EXPECT_EQ(ControlText(editor, IDC_LABEL_EDIT), L"Tankstelle Nord");
  EXPECT_EQ(ModelessLabelActive, 1);
  // Another object selected meanwhile, and the dialog flag lowered by another dialog, do not
  // change what OK renames.
  Selection = {selection_item_t{&TheMap.lists[kKindPoint], church, -1, {0, 0}, nullptr}};
  ModelessLabelActive = 0;
  SetDlgItemTextW(editor, IDC_LABEL_EDIT, L"Tankstelle S\u00FCd");
  SendMessageW(editor, WM_COMMAND, IDOK, 0);
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // d would become part of the number.
  EXPECT_EQ(station->label, MapBytes("Tankstelle S\xFC" "d"));
  EXPECT_EQ(church->label, MapBytes("St. J\xFCrgen"));
  EXPECT_EQ(LabelEditorWindow(), nullptr);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(ModelessLabelActive, 0);
  ASSERT_EQ(UndoList.size(), 1u);
  Undo(1);
  EXPECT_EQ(station->label, MapBytes("Tankstelle Nord"));

  // Label coding 6 refuses the text: the box, and the editor stays with what was typed.
  TheMap.header.label_coding = 6;
  Selection = {selection_item_t{&TheMap.lists[kKindPoint], station, -1, {0, 0}, nullptr}};
  ShowLabelEditor();
  editor = LabelEditorWindow();
  ASSERT_NE(editor, nullptr);
  SetDlgItemTextW(editor, IDC_LABEL_EDIT, L"Tankstelle S\u00FCd");
  std::wstring error;
  // Not through Run: the modeless editor rightly stays open after the box.
  const DWORD ui = GetCurrentThreadId();
  // The thread has to be running before OK is sent, because the message box keeps that call from
  // returning until somebody answers it.
  std::thread answer([&] {
    if (HWND box = WaitForDialog(ui, L"TROVA")) {
      error = ControlText(box, 0xFFFF);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      Ended(box, ui);
    }
  });
  SendMessageW(editor, WM_COMMAND, IDOK, 0);
  // Joined before the text is read, so error is complete and no longer written to.
  answer.join();
  // The box may break the text into lines that fit the screen.
  EXPECT_TRUE(trova_test::ShownAsWrapped(
      error, L"The label includes symbols not allowed for ASCII-7 coding (currently selected)."))
      << error;
  EXPECT_TRUE(IsWindow(editor) && IsWindowVisible(editor));
  EXPECT_EQ(ControlText(editor, IDC_LABEL_EDIT), L"Tankstelle S\u00FCd");
  EXPECT_EQ(station->label, MapBytes("Tankstelle Nord"));
  SendMessageW(editor, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(ModelessLabelActive, 0);
  EXPECT_TRUE(UndoList.empty());
}

TEST_F(MapDataDialogs, TheImageSheetShowsItsPictureAndShowsItOnTheMap) {
  // A picture of 161 x 101 pixels over 0.01 degrees of latitude in the town.
  const std::wstring path = SharedDataPath("trace/bend-161x101.bmp");
  // Size 0 by 0 together with LR_LOADFROMFILE keeps the picture's own dimensions.
  HBITMAP file = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(file, nullptr);
  auto picture = std::make_shared<CDDBitmap>(161, 101);
  HDC source = CreateCompatibleDC(picture->dc());
  HGDIOBJ old = SelectObject(source, file);
  BitBlt(picture->dc(), 0, 0, 161, 101, source, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back in before the context and the file's bitmap are released.
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(file);
  image_t *image;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    image = &TheMap.attachments.emplace_back();
    image->name = pstring(reinterpret_cast<const char16_t *>(path.c_str()));
    // The middle is 12.108, 50.495, which the map must show later. The height of 0.01 degrees is
    // about 1112 m, and over 101 rows that makes the expected 11 m per pixel.
    image->bounds = rect_t{12.10f, 50.49f, 12.116f, 50.50f};
    image->full = picture;
    // The reduced bitmap and the index are brought up to date last, once the full picture and the
    // bounds are in place.
    MakeReducedBitmap(*image);
    ObjectBoundsChanged(TheMap, *image);
    Selection = {selection_item_t{nullptr, nullptr, -1, {0, 0}, image}};
  }
  struct seen_t {
    bool opened = false, open_after_show = false, closed = false;
    std::wstring file, width, height, resolution;
    point_t centre{};
    float slack_x = 0, slack_y = 0;
  } seen;
  RunCommand(kCmdImageProperties, [&](DWORD ui) {
    HWND sheet = WaitForDialog(ui, L"Image Properties");
    if (!sheet) return;
    seen.opened = true;
    HWND page = CurrentPage(sheet);
    seen.file = ControlText(page, IDC_IMAGE_FILE);
    seen.width = ControlText(page, IDC_IMAGE_WIDTH);
    seen.height = ControlText(page, IDC_IMAGE_HEIGHT);
    seen.resolution = ControlText(page, IDC_IMAGE_RESOLUTION);
    // Sent, so the map has already moved when the centre is read below, and the sheet is expected
    // to stay open.
    Click(page, IDC_IMAGE_SHOW_ON_MAP);
    seen.open_after_show = IsWindow(sheet) && IsWindowVisible(sheet);
    // Read while the sheet is up: its menu bar takes room from the map window until it closes.
    ScreenToMap(TheView.client_width / 2, TheView.client_height / 2, seen.centre);
    // Two pixels expressed in degrees: at 1000 pixels per degree this allows 0.002. The map can be
    // placed no finer than its pixels, so an exact match cannot be asked for.
    seen.slack_x = 2.0f / TheView.pixels_per_degree_x;
    seen.slack_y = 2.0f / TheView.pixels_per_degree_y;
    PressOk(sheet);
    seen.closed = Ended(sheet, ui);
  });
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.file, path);
  EXPECT_EQ(seen.width, L"161");
  EXPECT_EQ(seen.height, L"101");
  EXPECT_EQ(seen.resolution, L"11 m/pixel");
  EXPECT_TRUE(seen.open_after_show);
  EXPECT_TRUE(seen.closed);
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].image, image);
  EXPECT_NEAR(seen.centre.x, 12.108f, seen.slack_x);
  EXPECT_NEAR(seen.centre.y, 50.495f, seen.slack_y);
}

}  // namespace
