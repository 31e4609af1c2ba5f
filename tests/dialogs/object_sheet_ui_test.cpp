// The object property sheet under Wine in the handheld's 240 x 320 desktop, over the real main
// and map windows, driven from a second thread as a user drives it. Pictures of every page go
// to the build folder (sheet_*.png).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/change_type_page.h"
#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/object_sheet_win32.h"
#include "editing/undo_history.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/map_text.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "platform/wince/property_sheet.h"
#include "resource_ids.h"
#include "shell/menu_state.h"
#include "shell/shell_internal_win32.h"
#include "shell/shell_win32.h"
#include "support/desktop_main_window.h"
#include "support/sheet_driver.h"
#include "support/ui_windows.h"
#include "view/map_window_win32.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

using namespace trova_test;

namespace {

std::wstring Wide(const pstring &text) { return reinterpret_cast<const wchar_t *>(text.c_str()); }
std::string Utf8(const pstring &text) { return ToUtf8(text.c_str()); }

// Returns the first object of the kind whose label, decoded from the map's code page, equals the
// UTF-8 text, or null. The pointer leads into TheMap's own list, so it is good only while that map
// stays loaded.
map_object_t *FindObject(unsigned kind, const char *label) {
  for (map_object_t &o : TheMap.lists[kind].objects)
    if (Utf8(DecodeMapText(o.label, TheMap)) == label) return &o;
  return nullptr;
}

// Finds an object by a trait where the test knows no label, as for the tracks and routes of a GPS
// database; the first match wins and null means none.
template <class Test>
map_object_t *FindIf(unsigned kind, Test test) {
  for (map_object_t &o : TheMap.lists[kind].objects)
    if (test(o)) return &o;
  return nullptr;
}

// Names in the order of UndoList, oldest action first, as the tests compare them by index.
std::vector<std::string> UndoNames() {
  std::vector<std::string> names;
  for (const CEditAction *a : UndoList) {
    pstring name;
    a->GetName(name);
    names.push_back(Utf8(name));
  }
  return names;
}

// A select-mode tap on the map point, the view zoomed in around it first.
bool TapToSelect(const point_t &at) {
  rect_t around{at.x - 0.002f, at.y - 0.002f, at.x + 0.002f, at.y + 0.002f};
  // ClickSelect takes pixels, so the point is turned into screen coordinates only after zoom and
  // centring are final; converted earlier it would lead to another place.
  ZoomAround(FitScaleToRect(around), TheView.client_width / 2, TheView.client_height / 2, false);
  CenterViewOn(at);
  RedrawMap();
  return ClickSelect(MapXToScreen(at.x), MapYToScreen(at.y), false, false, true);
}

// The selected text of a text box of another thread's dialog.
std::wstring SelectedText(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int n = GetWindowTextLengthW(edit);
  // One more character than the text, for the terminating null that GetWindowTextW writes; resize
  // drops it again.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(edit, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  // Guards substr, which throws when the start lies past the end of the text.
  if (end > text.size() || start > end) return {};
  return text.substr(start, end - start);
}

// The menu bars of `ui` owned by `owner`.
int MenuBarsOwnedBy(DWORD ui, HWND owner) {
  struct count_t {
    HWND owner;
    int bars;
  } count{owner, 0};
  // A Win32 callback cannot be a capturing lambda, so owner and counter travel through the LPARAM.
  // Returning TRUE goes on to the last window, since a second bar has to be counted too.
  EnumThreadWindows(
      ui,
      [](HWND window, LPARAM data) -> BOOL {
        auto &c = *reinterpret_cast<count_t *>(data);
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (GetWindow(window, GW_OWNER) == c.owner && std::wstring(name) == L"trova_menubar") ++c.bars;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.bars;
}

// Every page shown once and pictured as sheet_<prefix>_<n>.
void ShootEveryPage(const sheet_driver_t &sheet, const std::wstring &prefix) {
  const size_t pages = sheet.Tabs().size();
  for (size_t i = 0; i < pages; ++i) {
    // A property sheet creates a page when it is first shown, so after this loop all pages exist
    // and have run their set-up.
    sheet.ShowPage(static_cast<int>(i));
    sheet.Shoot(prefix + L"_" + std::to_wstring(i));
  }
}

// The program's windows are made once and shared by the tests here, as are TheMap, Selection and
// UndoList. TearDown therefore drops the selection and the history after each test: UndoNames has
// to start empty, and the selection must not keep pointers to objects of a map that the next test
// replaces.
class ObjectSheetUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CreateProgramWindows(); }
  void TearDown() override {
    ClearSelection();
    ClearActionHistory();
  }
};

// What the handheld sheet layer did with a caller's callback.
std::vector<UINT> CallbackCalls;
// A sheet callback gets no data pointer from the caller, so the messages go to a global that the
// test clears first.
int CALLBACK RecordingCallback(HWND, UINT message, LPARAM) {
  CallbackCalls.push_back(message);
  return 0;
}

// Counts PSN_APPLY, which the sheet sends to each page that has been created; the test resets it
// before opening the sheet.
int PagesApplied = 0;
INT_PTR CALLBACK FullScreenPageProc(HWND page, UINT message, WPARAM, LPARAM lparam) {
  // Each page asks for the bottom bar as it is created, which is what lets the test see that two
  // requests end in one bar.
  if (message == WM_INITDIALOG) InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR *>(lparam)->code == PSN_APPLY) ++PagesApplied;
  // FALSE leaves the message result at its default, so PSN_APPLY counts as accepted and the sheet
  // may close.
  return FALSE;
}

// The "ok" of the strip above a full-screen window.
HWND StripOk(DWORD ui, HWND owner) {
  struct find_t {
    HWND owner;
    HWND ok;
  } find{owner, nullptr};
  EnumThreadWindows(
      ui,
      [](HWND window, LPARAM data) -> BOOL {
        auto &f = *reinterpret_cast<find_t *>(data);
        wchar_t name[32] = {};
        GetClassNameW(window, name, 32);
        if (GetWindow(window, GW_OWNER) == f.owner && std::wstring(name) == L"trova_titlestrip")
          f.ok = FindWindowExW(window, nullptr, L"Button", nullptr);
        // Stops at the first strip that has a button; a strip without one leaves ok null and the
        // search goes on.
        return f.ok == nullptr;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.ok;
}

// Runs the sheet layer alone, with two plain pages instead of an object's, so that its layout, its
// bottom bar and its way of confirming are checked apart from any map data.
TEST_F(ObjectSheetUiTest, HandheldSheetIsMaximisedWithoutWizardButtonsAndHasOneBottomBar) {
  PROPSHEETPAGEW pages[2] = {};
  const int templates[2] = {IDD_SOURCE_PAGE, IDD_EXTRAS_PAGE};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof pages[i];
    // PSP_DLGINDIRECT makes the sheet read a dialog template from memory through pResource instead
    // of looking up a resource id.
    pages[i].dwFlags = PSP_DLGINDIRECT;
    pages[i].hInstance = GetModuleHandleW(nullptr);
    pages[i].pResource = LanguageDialogTemplate(templates[i]);
    pages[i].pfnDlgProc = FullScreenPageProc;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MAXIMIZE | PSH_USECALLBACK;
  header.hwndParent = MainWindow;
  header.pszCaption = L"Handheld";
  header.nPages = 2;
  header.ppsp = pages;
  header.pfnCallback = RecordingCallback;
  CallbackCalls.clear();
  PagesApplied = 0;
  // PropertySheetCe returns only when the sheet is closed, so the second function does the driving
  // meanwhile, with the UI thread's id to find windows by. An ASSERT in it leaves that function
  // alone; the checks after the call still run.
  RunOnUiThread([&] { PropertySheetCe(&header); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Handheld"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Tabs(), (std::vector<std::wstring>{L"Source", L"Extras"}));
    EXPECT_FALSE(sheet.HasWizardButtons());
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet.window(), IDOK)));
    // Between the strip at the top and the bottom bar, over the main window.
    RECT r;
    GetWindowRect(sheet.window(), &r);
    EXPECT_EQ(r.left, 0);
    // Strip and bottom bar take 26 pixels each of the 320, which leaves 26 to 294 for the sheet.
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320 - 26);
    for (int i = 0; i < 2; ++i) {
      HWND page = sheet.ShowPage(i);
      // The page fills the tabs' display area.
      HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet.window(), PSM_GETTABCONTROL, 0, 0));
      RECT area, placed;
      GetWindowRect(tabs, &area);
      // A RECT is mapped as two points, hence the 2. Tab control and page are brought into the
      // sheet's coordinates, then TCM_ADJUSTRECT with FALSE shrinks the control's rectangle to its
      // display area; only the sizes are compared.
      MapWindowPoints(HWND_DESKTOP, sheet.window(), reinterpret_cast<POINT *>(&area), 2);
      SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
      GetWindowRect(page, &placed);
      MapWindowPoints(HWND_DESKTOP, sheet.window(), reinterpret_cast<POINT *>(&placed), 2);
      EXPECT_EQ(placed.right - placed.left, area.right - area.left) << i;
      EXPECT_EQ(placed.bottom - placed.top, area.bottom - area.top) << i;
    }
    EXPECT_EQ(MenuBarsOwnedBy(ui, sheet.window()), 1);
    sheet.Shoot(L"handheld_layer");
    // The strip's "ok" confirms the sheet: every page shown applies.
    HWND ok = StripOk(ui, sheet.window());
    ASSERT_NE(ok, nullptr);
    // Posted, so that the driver is not held up while the UI thread closes the sheet.
    PostMessageW(ok, BM_CLICK, 0, 0);
    EXPECT_TRUE(sheet.WaitClosed());
  });
  EXPECT_EQ(PagesApplied, 2);
  // The caller's callback still hears the sheet.
  EXPECT_EQ(CallbackCalls, (std::vector<UINT>{PSCB_PRECREATE, PSCB_INITIALIZED}));
}

// Edits one field on each of three pages and confirms once. The sheet's OK makes one undo entry
// per changed field, and undoing them one by one has to give back the loaded state.
TEST_F(ObjectSheetUiTest, ARoadOfTownEditedAsAUserWould) {
  LoadSharedMap("img/town.mp");
  map_object_t *road = FindObject(kKindPolyline, "Marktstraße");
  ASSERT_NE(road, nullptr);
  // The road may carry no extra record yet; that counts as no bits set.
  const uint16_t route_params = road->extra ? road->extra->route_params : 0;
  ASSERT_TRUE(TapToSelect({12.10775f, 50.50160f}));
  ASSERT_EQ(Selection.size(), 1u);
  // The properties command works on the selection, so a tap that caught a neighbour has to stop
  // the test here.
  ASSERT_EQ(Selection[0].object, road);
  if (!PictureFolder().empty()) SaveScreenBitmap(PictureFolder() + L"sheet_main_window.bmp");

  RunOnUiThread([] { SendMessageW(MainWindow, WM_COMMAND, kCmdProperties, 0); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Tabs(), (std::vector<std::wstring>{L"Object", L"Elements", L"Address", L"Routing", L"Source", L"Extras"}));
    EXPECT_FALSE(sheet.HasWizardButtons());
    RECT r;
    GetWindowRect(sheet.window(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 240);
    ShootEveryPage(sheet, L"road");
    // One bottom bar for the sheet, however many of its pages asked for one.
    EXPECT_EQ(MenuBarsOwnedBy(ui, sheet.window()), 1);

    sheet.ShowPage(0);
    EXPECT_EQ(sheet.Text(IDC_OBJ_TYPE), L"Residential street (0x6, polyline)");
    EXPECT_EQ(sheet.Text(IDC_OBJ_LABEL), L"Marktstraße");
    EXPECT_TRUE(sheet.Checked(IDC_OBJ_DIRECTION));
    EXPECT_EQ(sheet.Text(IDC_OBJ_POINTS), L"3");
    sheet.SetText(IDC_OBJ_LABEL, L"Marktstraße Süd");

    // The city from the picker: a tap on its row, then OK.
    sheet.ShowPage(2);
    EXPECT_FALSE(sheet.Enabled(IDC_ADDR_PHONE));
    // Posted because the picker is modal: a sent click would return only after the picker closed,
    // and the driver could not operate it.
    sheet.PostClick(IDC_ADDR_CITY_PICK);
    HWND picker = WaitForSheet(ui, L"Select City");
    ASSERT_NE(picker, nullptr);
    HWND cities = GetDlgItem(picker, IDC_PICKER_LIST);
    EXPECT_EQ(ListColumn(cities, 0), std::vector<std::wstring>{L"Neustadt"});
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(picker, IDOK)));
    SelectListRows(cities, {0});
    // Selecting the row by message brings no NM_CLICK, so the notification of a real tap is sent
    // by hand before OK is looked at.
    NMHDR click{cities, IDC_PICKER_LIST, static_cast<UINT>(NM_CLICK)};
    SendMessageW(picker, WM_NOTIFY, IDC_PICKER_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(picker, IDOK)));
    Sleep(300);
    if (!PictureFolder().empty()) SaveScreenBitmap(PictureFolder() + L"sheet_city_picker.bmp");
    PostMessageW(picker, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(picker); }));
    EXPECT_EQ(sheet.Text(IDC_ADDR_CITY), L"Neustadt (Sachsen, Deutschland)");

    sheet.ShowPage(3);
    EXPECT_FALSE(sheet.Checked(IDC_ROUTING_FIRST_CHECK + 9));
    // This check box stands for bit 0x8000 of route_params, as the comparison after the sheet
    // shows.
    sheet.Click(IDC_ROUTING_FIRST_CHECK + 9);
    sheet.Shoot(L"road_routing_ticked");

    sheet.ShowPage(4);
    // The page selects the header line of the object's section, the carriage return included and
    // the line feed not.
    EXPECT_EQ(SelectedText(sheet.Item(IDC_SOURCE_TEXT)), L"[POLYLINE]\r");
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });

  EXPECT_EQ(Utf8(DecodeMapText(road->label, TheMap)), "Marktstraße Süd");
  ASSERT_NE(road->extra, nullptr);
  // Or-ing the bit into the old value also proves that the other routing bits came through the
  // sheet unchanged.
  EXPECT_EQ(road->extra->route_params, route_params | 0x8000);
  ASSERT_NE(road->extra->city, nullptr);
  EXPECT_EQ(Utf8(road->extra->city->name), "Neustadt");
  const std::vector<std::string> names = UndoNames();
  // Label, city and routing are separate entries in page order, so it takes three undos to get
  // back.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].substr(0, 8), "rename [");
  EXPECT_EQ(names[1].substr(0, 17), "change city for [");
  EXPECT_EQ(names[2].substr(0, 23), "change routeparam for [");
  for (int i = 0; i < 3; ++i) UndoLastAction();
  EXPECT_EQ(Utf8(DecodeMapText(road->label, TheMap)), "Marktstraße");
  EXPECT_EQ(road->extra->city, nullptr);
  EXPECT_EQ(road->extra->route_params, route_params);
}

// A full-screen sheet moves the main window below the task bar while it is up; once it closes
// the map fills the window again with a picture of the window's size, not a black strip.
TEST_F(ObjectSheetUiTest, TheMapFillsTheWindowAgainOnceTheSheetCloses) {
  LoadSharedMap("img/town.mp");
  ASSERT_TRUE(TapToSelect({12.10775f, 50.50160f}));
  RunOnUiThread([] { SendMessageW(MainWindow, WM_COMMAND, kCmdProperties, 0); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  SetActiveWindow(MainWindow);
  auto picture_height = [] {
    BITMAP bitmap{};
    HGDIOBJ picture = BackBufferDC ? GetCurrentObject(BackBufferDC, OBJ_BITMAP) : nullptr;
    // The -1 for a missing back buffer or a failed query matches no client height, so the wait
    // below goes on.
    return picture && GetObjectW(picture, sizeof bitmap, &bitmap) ? bitmap.bmHeight : -1;
  };
  const int top = FullScreenFlag ? 26 : 0;
  // The windows belong to this thread, so their moves and repaints happen only while it dispatches
  // messages; without the loop the wait would run out with nothing changed.
  auto settled = [&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    RECT main, map;
    GetWindowRect(MainWindow, &main);
    GetClientRect(MapWindow, &map);
    return main.top == top && map.bottom == picture_height();
  };
  EXPECT_TRUE(WaitFor(settled, 3000));
  RECT main, map;
  GetWindowRect(MainWindow, &main);
  GetClientRect(MapWindow, &map);
  EXPECT_EQ(main.top, top);
  // 294 is the 320 of the screen less the 26 of the bottom bar: 268 rows remain below the strip in
  // full screen, 294 without it.
  EXPECT_EQ(map.bottom, 294 - top);
  EXPECT_EQ(picture_height(), map.bottom);
}

// Two ways to change the label meet here: the type dialog renames at its own OK, the sheet applies
// its field later. An unedited field must stay out of the sheet's apply, or the old label would
// come back.
TEST_F(ObjectSheetUiTest, ARenameInTheTypeDialogSurvivesTheSheetsOk) {
  LoadSharedMap("img/town.mp");
  map_object_t *road = FindObject(kKindPolyline, "Kirchweg");
  ASSERT_NE(road, nullptr);
  ASSERT_TRUE(TapToSelect({12.11050f, 50.49990f}));
  ASSERT_EQ(Selection.size(), 1u);
  ASSERT_EQ(Selection[0].object, road);
  RunOnUiThread([] { SendMessageW(MainWindow, WM_COMMAND, kCmdProperties, 0); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    sheet.PostClick(IDC_OBJ_TYPE_BUTTON);
    HWND types = WaitForSheet(ui, L"Change Object Type");
    ASSERT_NE(types, nullptr);
    SetDlgItemTextW(types, IDC_CHANGE_TYPE_LABEL, L"Kirchgasse");
    PostMessageW(types, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(types); }));
    // The page's own field still shows the old label; it was not edited.
    EXPECT_EQ(sheet.Text(IDC_OBJ_LABEL), L"Kirchweg");
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  EXPECT_EQ(Utf8(DecodeMapText(road->label, TheMap)), "Kirchgasse");
  const std::vector<std::string> names = UndoNames();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 8), "rename [");
}

// Replaces a multi-line field's text as typing does (WM_SETTEXT tells it no change).
void TypeInto(HWND dialog, int id, const wchar_t *text) {
  HWND edit = GetDlgItem(dialog, id);
  // 0 to -1 selects the whole text, so the replacement leaves nothing of the old.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// Both editors apply at their own OK, so the Cancel of the sheet at the end takes nothing back:
// the fifth point and the two keys stay, with an undo entry for each edit.
TEST_F(ObjectSheetUiTest, PointsAndExtraKeysAreEditedAsText) {
  LoadSharedMap("img/town.mp");
  map_object_t *road = FindObject(kKindPolyline, "Kirchweg");
  ASSERT_NE(road, nullptr);
  ASSERT_EQ(road->elements[0].points.size(), 4u);
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, road); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    sheet.ShowPage(1);
    ASSERT_TRUE(sheet.Enabled(IDC_ELEMENTS_EDIT));
    sheet.PostClick(IDC_ELEMENTS_EDIT);
    HWND points = WaitForSheet(ui, L"Points");
    ASSERT_NE(points, nullptr);
    std::wstring text = ControlText(points, IDC_EDIT_TEXT);
    // One line per point, the last one closed as well, so text can be added straight behind it.
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 4);
    // A line with one coordinate: refused, and the dialog comes back with the text as typed.
    TypeInto(points, IDC_EDIT_TEXT, (text + L"N50°29.900'\r\n").c_str());
    PostMessageW(points, WM_COMMAND, IDOK, 0);
    HWND box = WaitForSheet(ui, L"TROVA");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), L"Incorrect data.");
    CloseMessageBox(box);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    // What comes back may be a new window, so its handle is looked up again instead of using the
    // old one further.
    points = WaitForSheet(ui, L"Points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(ControlText(points, IDC_EDIT_TEXT), text + L"N50°29.900'\r\n");
    // The same latitude with its longitude makes a fifth point; the blank line after it is no
    // point and no error.
    TypeInto(points, IDC_EDIT_TEXT, (text + L"N50°29.900' E12°06.700'\r\n\r\n").c_str());
    PostMessageW(points, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(points); }));
    EXPECT_TRUE(WaitFor([&] { return ListColumn(sheet.Item(IDC_ELEMENTS_LIST), 3) == std::vector<std::wstring>{L"5"}; }));

    // The keys editor starts empty for an object without keys; its OK applies at once.
    sheet.ShowPage(5);
    sheet.PostClick(IDC_EXTRAS_EDIT_TEXT);
    HWND keys = WaitForSheet(ui, L"Edit source");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(ControlText(keys, IDC_EDIT_TEXT), L"");
    TypeInto(keys, IDC_EDIT_TEXT, L"Zweck=Kirchgang\r\nBelag=Kopfstein");
    PostMessageW(keys, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(keys); }));
    HWND list = sheet.Item(IDC_EXTRAS_LIST);
    EXPECT_TRUE(WaitFor([&] { return ListColumn(list, 0).size() == 2; }));
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"Zweck=", L"Belag="}));
    EXPECT_EQ(ListColumn(list, 1), (std::vector<std::wstring>{L"Kirchgang", L"Kopfstein"}));
    sheet.Shoot(L"extras_edited");
    sheet.PressCancel();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  EXPECT_EQ(road->elements[0].points.size(), 5u);
  ASSERT_NE(road->extra, nullptr);
  // The last key was typed without a line end; the stored text has one after each key.
  EXPECT_EQ(Utf8(road->extra->other_keys), "Zweck=Kirchgang\r\nBelag=Kopfstein\r\n");
  const std::vector<std::string> names = UndoNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].substr(0, 17), "change extra for ");
}

TEST_F(ObjectSheetUiTest, ElementRowsSortByTheirNumbersAndSeveralAreRemovedAtOnce) {
  LoadSharedMap("img/town.mp");
  map_object_t *lake = FindObject(kKindPolygon, "Stausee");
  ASSERT_NE(lake, nullptr);
  // Rings A (0), B (1, a hole of A), C (2), D (3, a hole of C), of 3, 5, 4 and 6 points.
  std::vector<object_element_t> rings(4);
  const float x = 12.12f, y = 50.50f;
  rings[0].points = {{x, y}, {x, y + 0.01f}, {x + 0.01f, y}};
  // Each ring has its own number of points, so the counts alone tell later which elements are
  // left.
  rings[1].points = {{x + 0.001f, y + 0.001f}, {x + 0.001f, y + 0.002f}, {x + 0.002f, y + 0.003f},
                     {x + 0.003f, y + 0.002f}, {x + 0.002f, y + 0.001f}};
  rings[1].hole = 1;
  rings[2].points = {{x + 0.02f, y}, {x + 0.02f, y + 0.01f}, {x + 0.03f, y + 0.01f}, {x + 0.03f, y}};
  rings[3].points = {{x + 0.021f, y + 0.001f}, {x + 0.021f, y + 0.002f}, {x + 0.022f, y + 0.003f},
                     {x + 0.023f, y + 0.003f}, {x + 0.024f, y + 0.002f}, {x + 0.023f, y + 0.001f}};
  rings[3].hole = 1;
  map_object_t *rings_object;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    rings_object = AddNewObject(TheMap, kKindPolygon);
    AssignObjectType(*rings_object, TheMap.type_set, 0x3c, kKindPolygon);
    rings_object->label = u"Teiche";
    for (const object_element_t &e : rings) AddObjectElement(rings_object->elements, e);
    // Comes after the loop because the geometry is worked out from the elements; the hole flag of
    // B is then checked to have survived.
    RefreshObjectGeometry(*rings_object, TheMap, true);
  }
  ASSERT_EQ(rings_object->elements[1].hole, 1);
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, rings_object); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    sheet.ShowPage(1);
    HWND list = sheet.Item(IDC_ELEMENTS_LIST);
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    // Column 3 holds the point counts: 3, 4, 5, 6 put the elements in the order 1, 3, 2, 4, and a
    // second click turns it round.
    ClickListColumn(list, 3);
    EXPECT_EQ(ListColumn(list, 3), (std::vector<std::wstring>{L"3", L"4", L"5", L"6"}));
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"1", L"3", L"2", L"4"}));
    ClickListColumn(list, 3);
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"4", L"2", L"3", L"1"}));
    sheet.Shoot(L"elements_sorted");
    // A and C, wherever the sort put them.
    std::vector<int> rows;
    // Rows are found by element number, not by position: in the order 4, 2, 3, 1 the numbers 3 and
    // 1 are rows 2 and 3.
    const std::vector<std::wstring> numbers = ListColumn(list, 0);
    for (size_t i = 0; i < numbers.size(); ++i)
      if (numbers[i] == L"1" || numbers[i] == L"3") rows.push_back(static_cast<int>(i));
    SelectListRows(list, rows);
    EXPECT_TRUE(sheet.Enabled(IDC_ELEMENTS_REMOVE));
    EXPECT_FALSE(sheet.Enabled(IDC_ELEMENTS_EDIT));
    sheet.Click(IDC_ELEMENTS_REMOVE);
    // The rows left keep their numbers and their sorted order; nothing is renumbered after a
    // removal.
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"4", L"2"}));
    // B to level 1, through "Select Levels".
    SelectListRows(list, {1});
    sheet.PostClick(IDC_ELEMENTS_COPY);
    HWND levels = WaitForSheet(ui, L"Select Levels");
    ASSERT_NE(levels, nullptr);
    HWND rows_list = GetDlgItem(levels, IDC_LEVEL_CHOICE);
    EXPECT_EQ(ListColumn(rows_list, 0), (std::vector<std::wstring>{L"Level0", L"Level1"}));
    ListView_SetCheckState(rows_list, 1, TRUE);
    Sleep(300);
    if (!PictureFolder().empty()) SaveScreenBitmap(PictureFolder() + L"sheet_select_levels.bmp");
    PostMessageW(levels, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(levels); }));
    EXPECT_TRUE(WaitFor([&] { return ListColumn(list, 0).size() == 3; }));
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  std::vector<size_t> live;
  // Removed elements stay in the vector with their mark, so they are skipped here. Left are B with
  // 5 points, D with 6 and, appended last, the copy of B with 5.
  for (size_t i = 0; i < rings_object->elements.size(); ++i)
    if (!rings_object->elements[i].deleted) live.push_back(rings_object->elements[i].points.size());
  EXPECT_EQ(live, (std::vector<size_t>{5, 6, 5}));
  EXPECT_EQ(rings_object->elements[rings_object->elements.size() - 1].level, 1);
  // One copy alone is no group: its entry and the holes' refresh.
  const std::vector<std::string> names = UndoNames();
  ASSERT_EQ(names.size(), 3u);
  // Elements removed together make one entry, so a single undo brings both back.
  EXPECT_EQ(names[0], "delete [multiple objects]");
  EXPECT_EQ(names[1].substr(0, 16), "copy element of ");
  // After the three undos the copy is gone and A and C stand at their old places again, as the
  // order 3, 5, 4, 6 shows.
  for (int i = 0; i < 3; ++i) UndoLastAction();
  std::vector<size_t> all;
  for (const object_element_t &e : rings_object->elements)
    if (!e.deleted) all.push_back(e.points.size());
  EXPECT_EQ(all, (std::vector<size_t>{3, 5, 4, 6}));
}

TEST_F(ObjectSheetUiTest, AnIndexedPointShowsItsAddressAndAnExitItsHighway) {
  LoadSharedMap("img/town.mp");
  map_object_t *cafe = FindObject(kKindPoint, "Café Müller");
  ASSERT_NE(cafe, nullptr);
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, cafe); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    sheet.ShowPage(2);
    EXPECT_EQ(sheet.Text(IDC_ADDR_STREET), L"Marktstraße");
    EXPECT_EQ(sheet.Text(IDC_ADDR_NUMBER), L"5");
    EXPECT_EQ(sheet.Text(IDC_ADDR_PHONE), L"+49 3741 123456");
    EXPECT_EQ(sheet.Text(IDC_ADDR_CITY), L"Neustadt (Sachsen, Deutschland)");
    EXPECT_TRUE(sheet.Enabled(IDC_ADDR_PHONE));
    sheet.SetText(IDC_ADDR_NUMBER, L"5a");
    sheet.Shoot(L"cafe_address");
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  // Only the number was touched, so the other address fields, though filled, make no entry.
  ASSERT_EQ(UndoNames().size(), 1u);
  EXPECT_EQ(UndoNames()[0].substr(0, 19), "change number for [");

  // An exit of the highway the town's region has.
  map_object_t *exit;
  highway_t *a72;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    TheMap.highways.push_back({});
    // The address is taken after the push_back, since adding to a container may move its items; no
    // highway is added later in the test.
    a72 = &TheMap.highways.back();
    a72->name = u"A72";
    a72->region = &TheMap.regions.front();
    exit = AddNewObject(TheMap, kKindPoint);
    AssignObjectType(*exit, TheMap.type_set, 0x2100, kKindPoint);
    object_point_t at;
    at.x = 12.09f;
    at.y = 50.515f;
    AddObjectPointItem(exit->points, at);
    RefreshObjectGeometry(*exit, TheMap, false);
  }
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, exit); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Tabs(), (std::vector<std::wstring>{L"Object", L"Elements", L"Address", L"Exit Facilities", L"Source", L"Extras"}));
    sheet.ShowPage(3);
    EXPECT_EQ(sheet.Text(IDC_EXIT_HIGHWAY), L"-");
    sheet.SetText(IDC_EXIT_DESCRIPTION, L"Zwickau-Ost");
    sheet.PostClick(IDC_EXIT_HIGHWAY_PICK);
    HWND picker = WaitForSheet(ui, L"Select Highway");
    ASSERT_NE(picker, nullptr);
    HWND list = GetDlgItem(picker, IDC_PICKER_LIST);
    EXPECT_EQ(ListColumn(list, 0), std::vector<std::wstring>{L"A72"});
    EXPECT_EQ(ListColumn(list, 1), std::vector<std::wstring>{L"Sachsen"});
    SelectListRows(list, {0});
    NMHDR tap{list, IDC_PICKER_LIST, static_cast<UINT>(NM_DBLCLK)};
    SendMessageW(picker, WM_NOTIFY, IDC_PICKER_LIST, reinterpret_cast<LPARAM>(&tap));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(picker); }));
    EXPECT_EQ(sheet.Text(IDC_EXIT_HIGHWAY), L"A72");
    sheet.Shoot(L"exit_facilities");
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  ASSERT_NE(exit->extra, nullptr);
  // The exit points at the map's own highway record, not at a copy of its name, so the addresses
  // are compared.
  EXPECT_EQ(exit->extra->highway, a72);
  EXPECT_EQ(Utf8(DecodeMapText(exit->extra->street_desc, TheMap)), "Zwickau-Ost");
}

TEST_F(ObjectSheetUiTest, SixBitLabelsRefuseWhatTheyCannotHoldAndTheSourceIsAHexDump) {
  LoadSharedMap("img/pampa.img");
  ASSERT_EQ(TheMap.header.label_coding, 6);
  map_object_t *river = FindObject(kKindPolyline, "RIO LUJAN");
  ASSERT_NE(river, nullptr);
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, river); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Object Properties"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Tabs(), (std::vector<std::wstring>{L"Object", L"Elements", L"Address", L"Source", L"Extras"}));
    ShootEveryPage(sheet, L"pampa");
    sheet.ShowPage(3);
    const std::wstring dump = sheet.Text(IDC_SOURCE_TEXT);
    // The first row is 77 characters and a line end, 79 in all; the length is tested first because
    // substr throws past the end.
    ASSERT_GE(dump.size(), 79u);
    EXPECT_EQ(dump.substr(8, 3), L":  ");
    EXPECT_EQ(dump.substr(77, 2), L"\r\n");
    EXPECT_EQ(SelectedText(sheet.Item(IDC_SOURCE_TEXT)).size(), 2u);

    sheet.ShowPage(0);
    // The label menu's shield code of 6-bit coding goes in at the caret.
    SendMessageW(sheet.Item(IDC_OBJ_LABEL), EM_SETSEL, 0, 0);
    // The same command would insert 0x01 in a map with label coding 9.
    SendMessageW(sheet.Page(), WM_COMMAND, 34017, 0);
    EXPECT_EQ(sheet.Text(IDC_OBJ_LABEL), L"~[0x2a]RIO LUJAN");
    sheet.SetText(IDC_OBJ_LABEL, L"Río Luján");
    sheet.PressOk();
    HWND box = WaitForSheet(ui, L"TROVA");
    ASSERT_NE(box, nullptr);
    // The box may break the text into lines that fit the screen.
    const std::wstring refusal = MessageBoxText(box);
    EXPECT_TRUE(trova_test::ShownAsWrapped(
        refusal, std::wstring(kNotAscii7Error, kNotAscii7Error + std::char_traits<char>::length(kNotAscii7Error))))
        << refusal;
    sheet.Shoot(L"pampa_refused");
    CloseMessageBox(box);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    // Leaves a sheet that was closing by mistake time to vanish, so that finding it still open
    // means something.
    Sleep(300);
    EXPECT_TRUE(IsWindow(sheet.window()));
    sheet.PressCancel();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  EXPECT_EQ(Utf8(river->label), "RIO LUJAN");
  EXPECT_TRUE(UndoList.empty());
}

TEST_F(ObjectSheetUiTest, TrackRouteAndWaypointOfAGpsDatabase) {
  LoadSharedMap("gdb/sample2.gdb");
  map_object_t *track = FindIf(kKindPolyline, [](const map_object_t &o) { return IsTrackObject(o); });
  ASSERT_NE(track, nullptr);
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, track); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Track Properties"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Tabs(), (std::vector<std::wstring>{L"Track", L"Points", L"Source"}));
    EXPECT_EQ(sheet.Text(IDC_TRK_POINTS), L"42");
    EXPECT_FALSE(sheet.Text(IDC_TRK_ELAPSED).empty());
    ShootEveryPage(sheet, L"track");
    sheet.ShowPage(1);
    HWND points = sheet.Item(IDC_TRK_POINT_LIST);
    EXPECT_EQ(ListColumn(points, 0).size(), 42u);
    sheet.PressOk();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  EXPECT_TRUE(UndoList.empty());

  map_object_t *route = FindIf(kKindPolyline, [](const map_object_t &o) { return IsRouteObject(o); });
  ASSERT_NE(route, nullptr);
  RunOnUiThread([&] { ObjectPropertiesSheet(MainWindow, route); }, [&](DWORD ui) {
    sheet_driver_t sheet(WaitForSheet(ui, L"Route Properties"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet.Tabs(), (std::vector<std::wstring>{L"Route", L"Source"}));
    ShootEveryPage(sheet, L"route");
    sheet.ShowPage(0);
    HWND list = sheet.Item(IDC_ROUTE_LIST);
    ASSERT_GT(ListColumn(list, 0).size(), 1u);
    // A double tap on the first point opens its waypoint's own sheet; its OK applies at once.
    SelectListRows(list, {0});
    const std::wstring name = ListColumn(list, 1)[0];
    // The notification is posted, because its handler opens a modal sheet. The struct has to live
    // until the UI thread has read it, which it does as a local that lasts to the end of the
    // driver function.
    NMITEMACTIVATE tap{};
    tap.hdr = {list, IDC_ROUTE_LIST, static_cast<UINT>(NM_DBLCLK)};
    tap.iItem = 0;
    PostMessageW(sheet.Page(), WM_NOTIFY, IDC_ROUTE_LIST, reinterpret_cast<LPARAM>(&tap));
    sheet_driver_t waypoint(WaitForSheet(ui, L"Waypoint Properties"));
    ASSERT_TRUE(waypoint);
    EXPECT_EQ(waypoint.Tabs(), (std::vector<std::wstring>{L"Waypoint", L"Source"}));
    EXPECT_EQ(waypoint.Text(IDC_OBJ_LABEL), name);
    waypoint.Shoot(L"waypoint_0");
    waypoint.SetText(IDC_OBJ_COMMENT, L"über der Brücke");
    waypoint.PressOk();
    EXPECT_TRUE(waypoint.WaitClosed());
    // The waypoint's change was applied by its own OK, so cancelling the route sheet leaves it,
    // and it is the one entry below.
    sheet.PressCancel();
    EXPECT_TRUE(sheet.WaitClosed());
  });
  const std::vector<std::string> names = UndoNames();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 16), "change comment [");
}

}  // namespace
