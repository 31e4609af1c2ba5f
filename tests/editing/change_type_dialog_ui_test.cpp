// The "Change Object Type" dialog and the Delete command over the real main window, on the
// town map of tests/data/external (code page 1252). The dialog runs modally on this thread; a
// second thread drives it through its controls and writes down what it saw.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/change_type_dialog_win32.h"
#include "editing/action_groups.h"
#include "editing/actions/type_list_helpers.h"
#include "editing/operations/selection_type.h"
#include "editing/undo_history.h"
#include "editing_maps.h"
#include "foundation/format_text.h"
#include "model/garmin_types.h"
#include "model/type_set.h"
#include "resource_ids.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_win32.h"
#include "support/ui_windows.h"
#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/modes/mouse_modes.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_win32.h"

namespace {

// Must equal the dialog's title, since the driver thread finds the window by its class and this
// caption.
constexpr wchar_t kCaption[] = L"Change Object Type";

std::string NameOf(const CEditAction &action) {
  pstring name;
  action.GetName(name);
  return ToUtf8(name.c_str());
}

// Returns the first object of the kind whose whole label matches, or null. The pointer leads into
// TheMap and is of no use once another map is loaded.
map_object_t *ObjectLabelled(unsigned kind, const char16_t *label) {
  for (map_object_t &o : TheMap.lists[kind].objects)
    if (o.label == pstring(label)) return &o;
  return nullptr;
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CHANGE_TYPE_LIST); }

std::vector<std::wstring> Column(HWND list, int column) {
  std::vector<std::wstring> out;
  const int n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < n; ++row) {
    // Texts longer than 63 characters arrive cut, which is enough for comparing neighbours. The
    // control fills this buffer directly even when another thread asks, as both share one address
    // space.
    wchar_t text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    out.push_back(text);
  }
  return out;
}

// Unit by unit as unsigned values, a prefix first: the type list's own order.
bool InOrder(const std::vector<std::wstring> &texts, bool ascending) {
  for (size_t i = 1; i < texts.size(); ++i) {
    const int c = texts[i - 1].compare(texts[i]);
    // Equal neighbours pass in both directions, as do lists of fewer than two rows. Ascending,
    // "0x2f01" may stand before "0x2f06" but not after it.
    if (ascending ? c > 0 : c < 0) return false;
  }
  return true;
}

uint16_t SelectedCode(HWND list) {
  const int row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  // 0xFFFF stands for no selected row.
  if (row < 0) return 0xFFFF;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // The type code comes from the row's item data, not from its text, so the result does not depend
  // on sorting or on how the code is shown.
  return static_cast<uint16_t>(item.lParam);
}

// A tap on a column header: button down and up at the middle of its item.
void TapHeader(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  // The rectangle is in the header's own client coordinates, the same that the mouse messages use.
  // Down and up at one spot make a click, not a drag of the column.
  SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// Types the text into the focused control, one character message each.
void Type(HWND dialog, int id, const wchar_t *text) {
  // The messages go straight to the control with this id, whichever control has the focus.
  HWND edit = GetDlgItem(dialog, id);
  // Emptied first, so the characters replace the old text. Typing by WM_CHAR makes the edit
  // control notify the dialog after a change, as real typing does.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  for (const wchar_t *c = text; *c; ++c) SendMessageW(edit, WM_CHAR, *c, 1);
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Handles the messages already queued and returns when none are left; it does not wait for new
// ones.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// One main window serves the whole suite, while the map, history and selection are renewed for
// each test. The type list's sort order is global too and is put back after each test.
class ChangeTypeDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The list view and header classes must be registered before a dialog that uses them can be
    // created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    CreateGdiObjects();
    InitTypeSets();
    ASSERT_TRUE(RegisterMainWindowClass(GetModuleHandleW(nullptr)));
    MainWindow = CreateWindowExW(0, kMainWindowClass, L"TROVA", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(MainWindow);
    // The order matters: the map window needs its parent, and the parent needs its registered
    // class.
    ASSERT_TRUE(CreateMapWindow(MainWindow, GetModuleHandleW(nullptr)));
    ASSERT_TRUE(InitMouseModes());
    RECT client;
    GetClientRect(MainWindow, &client);
    MoveWindow(MapWindow, 0, 0, client.right, client.bottom, TRUE);
    Pump();
  }
  static void TearDownTestSuite() {
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
  }
  void SetUp() override {
    // History entries and selection items point into the map, so they are dropped before another
    // map replaces it.
    ClearActionHistory();
    ActionGroupLevel = 0;
    Selection.clear();
    editing_test::LoadIntoTheMap("img/town.mp");
    // The tests rely on both values: the codes they type belong to this type set, and the byte
    // expected for an accented letter comes from this code page.
    ASSERT_EQ(TheMap.type_set, &GarminTypeSet);
    ASSERT_EQ(TheMap.header.code_page, 1252);
    ZoomFullMap();
    RedrawMap();
    Pump();
  }
  void TearDown() override {
    ClearActionHistory();
    Selection.clear();
    TypeListSortColumn = -1;
    TypeListSortAscending = true;
  }
  // Runs `drive` on a second thread against the dialog that `open` shows on this one.
  template <class Open, class Drive>
  static void WithDialog(Open open, Drive drive) {
    // Read here because inside the driver the same call would give the driver's own thread id.
    const DWORD ui = GetCurrentThreadId();
    std::thread driver([&] {
      HWND dialog = trova_test::WaitForThreadWindow(ui, L"#32770", kCaption);
      // If no dialog shows up, drive is not run and its results keep their initial values, which
      // the tests choose so that their checks fail.
      if (!dialog) return;
      drive(dialog);
      // A dialog still open after the drive would keep open() from returning, so it is cancelled.
      // The message is posted, so the driver can finish without waiting for it to be handled.
      if (IsWindow(dialog)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Blocks in the dialog's modal loop, which also answers the messages sent by the driver.
    // Joining before this call would leave both threads waiting.
    open();
    driver.join();
  }
};

TEST_F(ChangeTypeDialogTest, EditTypeOnAPointTypedCodesSortingAndAnAccentedLabel) {
  map_object_t *station = ObjectLabelled(kKindPoint, u"Tankstelle Nord");
  ASSERT_NE(station, nullptr);
  ASSERT_EQ(station->type_code, 0x2f01);
  Selection = {selection_item_t{&TheMap.lists[kKindPoint], station, -1, {0, 0}, nullptr}};
  // Filled on the driver thread and checked after the join. Each flag starts at the value its
  // check rejects, so a step that was not reached shows up as a failure.
  struct seen_t {
    bool opened = false;
    std::wstring start_code, label;
    uint16_t start_row = 0, typed_row = 0;
    bool ok_at_start = false, ok_on_zz = true, ok_on_code = false;
    bool apply_hidden = false;
    bool sorted_up = false, sorted_down = false, by_code_down = false;
  } seen;
  WithDialog([] { EditSelectionType(MainWindow); },
             [&](HWND dialog) {
               seen.opened = true;
               HWND list = List(dialog);
               seen.start_code = trova_test::ControlText(dialog, IDC_CHANGE_TYPE_CODE);
               seen.label = trova_test::ControlText(dialog, IDC_CHANGE_TYPE_LABEL);
               seen.start_row = SelectedCode(list);
               seen.ok_at_start = Enabled(dialog, IDOK);
               seen.apply_hidden = !IsWindowVisible(GetDlgItem(dialog, IDC_CHANGE_TYPE_APPLY));
               // Not a hexadecimal number, so OK must go grey; the valid code typed next has to
               // enable it again and move the list's selection to its row.
               Type(dialog, IDC_CHANGE_TYPE_CODE, L"zz");
               seen.ok_on_zz = Enabled(dialog, IDOK);
               Type(dialog, IDC_CHANGE_TYPE_CODE, L"0x2f06");
               seen.ok_on_code = Enabled(dialog, IDOK);
               seen.typed_row = SelectedCode(list);
               // The first tap on a column sorts it upwards and a second tap on the same one turns
               // the direction round.
               TapHeader(list, 1);
               seen.sorted_up = InOrder(Column(list, 1), true);
               TapHeader(list, 1);
               seen.sorted_down = InOrder(Column(list, 1), false);
               // Another column keeps the direction.
               TapHeader(list, 0);
               seen.by_code_down = InOrder(Column(list, 0), false);
               Type(dialog, IDC_CHANGE_TYPE_LABEL, L"Caf\u00E9");
               // Re-sorting may have moved the selected row out of sight, so it is scrolled into
               // view before the screen is saved.
               SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(SendMessageW(
                                                         list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)),
                            FALSE);
               // With TRUE as the last argument, the first one is the handle of the control that
               // gets the focus.
               SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
               // Forces the whole dialog to paint now, as the picture is taken from the screen.
               RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
               Sleep(200);
               trova_test::SaveScreen("change_type_dialog.bmp");
               // Sent, not posted: OK is expected to succeed here without a further box, so the
               // call returns once it has been handled.
               SendMessageW(dialog, WM_COMMAND, IDOK, 0);
             });
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.start_code, L"0x2f01");
  EXPECT_EQ(seen.label, L"Tankstelle Nord");
  EXPECT_EQ(seen.start_row, 0x2f01);
  EXPECT_TRUE(seen.ok_at_start);
  EXPECT_TRUE(seen.apply_hidden);
  EXPECT_FALSE(seen.ok_on_zz);
  EXPECT_TRUE(seen.ok_on_code);
  EXPECT_EQ(seen.typed_row, 0x2f06);
  EXPECT_TRUE(seen.sorted_up);
  EXPECT_TRUE(seen.sorted_down);
  EXPECT_TRUE(seen.by_code_down);
  EXPECT_EQ(TypeListSortColumn, 0);
  EXPECT_FALSE(TypeListSortAscending);
  // The label as the map's byte 0xE9 of code page 1252, then the type: two entries.
  EXPECT_EQ(station->label, pstring(u"Caf\uFFE9"));
  EXPECT_EQ(station->type_code, 0x2f06);
  EXPECT_EQ(LastTypeByKind[kKindPoint], 0x2f06);
  // One press of OK gives two entries, the rename before the type change, so undoing once takes
  // back the type alone.
  ASSERT_EQ(UndoList.size(), 2u);
  EXPECT_EQ(NameOf(*UndoList[0]).substr(0, 8), "rename [");
  EXPECT_EQ(NameOf(*UndoList[1]).substr(0, 13), "change type [");
}

TEST_F(ChangeTypeDialogTest, ALabelThatSixBitCodingCannotHoldKeepsTheDialogOpen) {
  TheMap.header.label_coding = 6;
  map_object_t *clinic = ObjectLabelled(kKindPoint, u"Klinikum");
  ASSERT_NE(clinic, nullptr);
  Selection = {selection_item_t{&TheMap.lists[kKindPoint], clinic, -1, {0, 0}, nullptr}};
  std::wstring error;
  bool open_after = false;
  const DWORD ui = GetCurrentThreadId();
  WithDialog([] { EditSelectionType(MainWindow); },
             [&](HWND dialog) {
               Type(dialog, IDC_CHANGE_TYPE_LABEL, L"\u00E9");
               // Posted because OK opens a message box. A sent message would not return until the
               // box closed, and closing it is the driver's own next step.
               PostMessageW(dialog, WM_COMMAND, IDOK, 0);
               if (HWND box = trova_test::WaitForThreadWindow(ui, L"#32770", L"TROVA")) {
                 // 0xFFFF is the control id of the text in a system message box.
                 error = trova_test::ControlText(box, 0xFFFF);
                 PostMessageW(box, WM_COMMAND, IDOK, 0);
                 // Leaves the dialog time to react to the closed box, so that open_after shows
                 // whether it really stayed.
                 Sleep(200);
               }
               open_after = IsWindow(dialog) && IsWindowVisible(dialog);
             });
  // The box may break the text into lines that fit the screen.
  EXPECT_TRUE(trova_test::ShownAsWrapped(
      error, L"The label includes symbols not allowed for ASCII-7 coding (currently selected)."))
      << error;
  EXPECT_TRUE(open_after);
  // The refused label must change nothing: the old text stays and no undo entry is made.
  EXPECT_EQ(clinic->label, pstring(u"Klinikum"));
  EXPECT_TRUE(UndoList.empty());
}

TEST_F(ChangeTypeDialogTest, ANullMapGetsTheDefaultSetEvenOnCancel) {
  // Puts the map in the state of having no real type set, which opening the dialog has to repair.
  TheMap.type_set = &NullTypeSet;
  map_object_t *station = ObjectLabelled(kKindPoint, u"Tankstelle Nord");
  Selection = {selection_item_t{&TheMap.lists[kKindPoint], station, -1, {0, 0}, nullptr}};
  bool opened = false;
  WithDialog([] { EditSelectionType(MainWindow); }, [&](HWND dialog) {
    opened = true;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(TheMap.type_set, &GarminTypeSet);
  // Choosing the set is an undoable entry of its own. Cancel drops the dialog's edits but not this
  // one, and the station keeps its type.
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList[0]), "change type set");
  EXPECT_EQ(station->type_code, 0x2f01);
}

TEST_F(ChangeTypeDialogTest, TheDeleteCommandDeletesTheSelectedElementsOfAPolygon) {
  // Outer A with hole a, outer B with hole b, in the town; a and B selected.
  map_object_t *poly = AddNewObject(TheMap, kKindPolygon);
  AssignObjectType(*poly, TheMap.type_set, 0x3c, kKindPolygon);
  const float x = 12.10f, y = 50.49f;
  // Offsets and side length of four squares: A, a, B and b as elements 0 to 3. Their left edges
  // all differ, so an x value is enough to tell them apart later.
  const float rings[4][3] = {{0, 0, 0.004f}, {0.001f, 0.001f, 0.001f}, {0.01f, 0, 0.004f}, {0.011f, 0.001f, 0.001f}};
  for (const auto &r : rings) {
    object_element_t e;
    const float x0 = x + r[0], y0 = y + r[1], s = r[2];
    e.points = {{x0, y0}, {x0, y0 + s}, {x0 + s, y0 + s}, {x0 + s, y0}};
    // Tested by address: every row except 0 and 2 is a hole.
    e.hole = &r != &rings[0] && &r != &rings[2];
    AddObjectElement(poly->elements, e);
  }
  RefreshObjectGeometry(*poly, TheMap, true);
  // Read back from the stored points, so that the comparison at the end can be exact in float.
  const float a_x = poly->elements[0].points[0].x, b_x = poly->elements[3].points[0].x;
  // Elements 1 and 2 are chosen, a hole from one outer ring and the outer ring of another, so that
  // a deletion by wrong index would show.
  Selection = {selection_item_t{&TheMap.lists[kKindPolygon], poly, 1, {0, 0}, nullptr},
               selection_item_t{&TheMap.lists[kKindPolygon], poly, 2, {0, 0}, nullptr}};
  // Goes through the main window's command handling, like a menu choice, and returns when the
  // command is done.
  SendMessageW(MainWindow, WM_COMMAND, 33102, 0);
  std::vector<float> left;
  for (const object_element_t &e : poly->elements)
    if (!e.deleted) left.push_back(e.points[0].x);
  EXPECT_EQ(left, (std::vector<float>{a_x, b_x}));
  // Two elements are deleted, but as one group, so a single undo covers both.
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList[0]), "delete [multiple objects]");
  EXPECT_TRUE(Selection.empty());
}

}  // namespace
