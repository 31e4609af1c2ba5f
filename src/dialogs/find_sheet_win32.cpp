// The "Find" sheet: "Find Address" (633) lists streets, "Find Place" (634) points; a tapped
// result is shown on the map behind the sheet, which stays open.
#include "dialogs/find_sheet_win32.h"

#include <windows.h>
#include <commctrl.h>

#include <map>
#include <vector>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/find_search.h"
#include "dialogs/list_view_win32.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/recent_combo_win32.h"
#include "shell/shell_win32.h"
#include "view/scales.h"
#include "view/view_state.h"

namespace {

// One per page, kept by FindSheet and reached through the page's dialog state; `place` is what
// makes the shared code act as one page or the other.
struct find_page_t {
  bool place = false;
  // The place list's small icons, one per point type listed; owned here.
  HIMAGELIST icons = nullptr;
};

HWND Item(HWND page, int id) { return GetDlgItem(page, id); }

// The data is attached at the index the combo reports, which can differ from the order of adding
// in a sorted combo. A negative answer is an error, and then no data is set.
void AddComboItem(HWND combo, const wchar_t *text, LPARAM data) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// No selection reads as 0, which is the data of "AnyWhere" and "Any Category", so it means no
// restriction.
LPARAM SelectedData(HWND combo) {
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return at < 0 ? 0 : SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
}

// Controls stretch across the page; the list and each combo's drop-down end 5 pixels above its
// bottom (4 to the side).
void LayOutPage(HWND page) {
  RECT client;
  GetClientRect(page, &client);
  const int margin = 4;
  HWND locate = Item(page, IDC_FIND_LOCATE);
  RECT button;
  GetWindowRect(locate, &button);
  // GetWindowRect answers in screen coordinates, while MoveWindow takes those of the parent's
  // client area; the same conversion is needed for each control below.
  MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT *>(&button), 2);
  const int button_width = button.right - button.left;
  MoveWindow(locate, client.right - margin - button_width, button.top, button_width, button.bottom - button.top, TRUE);
  for (int id : {IDC_FIND_AREA, IDC_FIND_CATEGORY, IDC_FIND_TEXT, IDC_FIND_ANY_PART, IDC_FIND_LIST}) {
    HWND control = Item(page, id);
    // A page lacks the controls that belong to the other one, so a missing control is passed over.
    if (!control) continue;
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT *>(&r), 2);
    int right = client.right - margin;
    // Leaves a gap before the button. In a client area 240 wide with a 40-wide button, the button
    // starts at 240 - 4 - 40 = 196 and the field ends at 192.
    if (id == IDC_FIND_TEXT) right = client.right - margin - button_width - margin;
    // For a combo the height given to MoveWindow includes its drop-down list, so combos are sized
    // like the list; only the check box keeps its own height. The minimum of 20 keeps the result
    // positive when the page is very short.
    int height = id == IDC_FIND_ANY_PART ? r.bottom - r.top : client.bottom - 5 - r.top;
    if (height < 20) height = 20;
    MoveWindow(control, r.left, r.top, right - r.left, height, TRUE);
  }
}

// Each item carries its index in the type set, which Locate later passes on as options.category.
// The map is read and the combo filled under the same lock.
void FillCategories(HWND page) {
  HWND combo = Item(page, IDC_FIND_CATEGORY);
  AddComboItem(combo, L"Any Category", 0);
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    for (const place_category_t &category : PlaceCategories(TheMap))
      AddComboItem(combo, AsWide(category.text.c_str()), static_cast<LPARAM>(category.type_index));
  }
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

// The state is stored first, because a WM_SIZE that arrives during the rest of the set-up needs it
// to lay out the page. The layout at the end works on the sizes left by the steps before it.
BOOL OnInitPage(HWND page, find_page_t *state) {
  SetDialogState(page, state);
  HWND list = Item(page, IDC_FIND_LIST);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  ListInsertColumn(list, 0, state->place ? u"Object" : u"Street", false);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 1000);
  HWND area = Item(page, IDC_FIND_AREA);
  AddComboItem(area, L"AnyWhere", 0);
  AddComboItem(area, L"Current View Area", 1);
  SendMessageW(area, CB_SETCURSEL, 0, 0);
  if (state->place) {
    LoadRecentPlaces(Item(page, IDC_FIND_TEXT));
    FillCategories(page);
    SHFullScreen(page, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
  } else {
    LoadRecentAddresses(Item(page, IDC_FIND_TEXT));
    InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  }
  LayOutPage(page);
  return TRUE;
}

// Runs in the middle of a search, with the page as context and as owner of the message box. Any
// answer but Yes ends the search.
bool AskToGoOn(void *page) {
  return MessageBoxW(static_cast<HWND>(page), L"More than 300 objects found. \r\n Continue?", L"Info",
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The icon of a point type in the list's image list, added the first time the type is listed.
int IconOf(find_page_t &state, std::map<const type_desc_t *, int> &added, const type_desc_t *type) {
  if (!type || !type->owner) return -1;
  auto found = added.find(type);
  if (found != added.end()) return found->second;
  int index = -1;
  auto *source = static_cast<HIMAGELIST>(type->owner->image_lists[kKindPoint]);
  if (source && state.icons) {
    if (HICON icon = ImageList_GetIcon(source, type->image_index, ILD_NORMAL)) {
      index = ImageList_AddIcon(state.icons, icon);
      // ImageList_AddIcon copies the picture, so the icon handle is still ours to destroy.
      DestroyIcon(icon);
    }
  }
  added.emplace(type, index);
  return index;
}

// Runs one search: clears the old rows, reads the controls into options, searches under the lock,
// then fills the list. The old rows go first because their item data points to objects of the
// earlier search.
void Locate(HWND page, find_page_t &state) {
  HWND list = Item(page, IDC_FIND_LIST);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  find_options_t options;
  options.text = GetItemText(page, IDC_FIND_TEXT);
  options.any_part = IsDlgButtonChecked(page, IDC_FIND_ANY_PART) == BST_CHECKED;
  options.visible_only = SelectedData(Item(page, IDC_FIND_AREA)) == 1;
  if (state.place) {
    const LPARAM type = SelectedData(Item(page, IDC_FIND_CATEGORY));
    // Item data 0 becomes -1, the value for no category; a positive value is already an index in
    // the type set.
    options.category = type > 0 ? static_cast<int32_t>(type) : -1;
    // The list lets its old icons go with the old list.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (state.icons) ImageList_Destroy(state.icons);
    state.icons = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 1000);
  }
  std::vector<find_result_t> results;
  {
    // Held over the question too: the map cannot change under the matches found so far.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    GetVisibleMapRect(options.visible);
    const find_continue_t go_on{AskToGoOn, page};
    results = state.place ? FindPlaces(TheMap, options, go_on) : FindStreets(TheMap, options, go_on);
  }
  // Redrawing is off while rows go in, so a long result does not repaint row by row. It must be on
  // again before the early return for an empty result.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  // Only a hint that lets the control reserve memory ahead; it adds no rows.
  SendMessageW(list, LVM_SETITEMCOUNT, results.size(), 0);
  std::map<const type_desc_t *, int> icons;
  for (size_t i = 0; i < results.size(); ++i) {
    // The object's address becomes the row's item data, which GoToResult reads back when the row
    // is tapped.
    const int at = ListInsertItemText(list, static_cast<int>(i), reinterpret_cast<LPARAM>(results[i].object),
                                      results[i].text.c_str());
    if (state.place && at >= 0) ListSetItemImage(list, at, IconOf(state, icons, results[i].object->type));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  if (results.empty()) {
    MessageBoxW(nullptr, L"No matches found", L"Sorry", MB_OK);
    return;
  }
  // The image list is attached only now that IconOf has filled it. When nothing was found it stays
  // unattached, and state.icons keeps it until the next search or WM_DESTROY.
  if (state.place) SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(state.icons));
  else SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 500);
}

// Compares addresses only and never reads through `object`, so it can be given a pointer whose map
// is gone. It walks all objects of all lists, which is acceptable for a single tap.
bool InMap(const map_object_t *object) {
  for (const object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects)
      if (&o == object) return true;
  return false;
}

// Takes the object from the row at the selection mark, checks that it still belongs to the map,
// adds its text to the page's recent list and shows it. A row left over from a closed map does
// nothing.
void GoToResult(HWND page, const find_page_t &state) {
  HWND list = Item(page, IDC_FIND_LIST);
  if (SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) <= 0) return;
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  auto *object = reinterpret_cast<map_object_t *>(ListGetItemData(list, mark));
  if (!object) return;
  pstring recent;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Objects are never freed while their map lives; a closed map took them along.
    if (!InMap(object)) return;
    recent = RecentTextOfResult(*object, TheMap);
  }
  if (!recent.empty()) state.place ? AddRecentPlace(recent.c_str()) : AddRecentAddress(recent.c_str());
  LocateObject(*object);
  SHFullScreen(page, SHFS_HIDESIPBUTTON);
}

// Serves both pages. Until WM_INITDIALOG has stored the state, `state` is null, so the other
// messages test it before use.
INT_PTR FindPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  find_page_t *state = DialogState<find_page_t>(page);
  switch (message) {
    case WM_INITDIALOG:
      // A property page gets its PROPSHEETPAGEW in lparam, not the caller's value; the find_page_t
      // is in that structure's own lParam.
      return OnInitPage(page, reinterpret_cast<find_page_t *>(reinterpret_cast<PROPSHEETPAGEW *>(lparam)->lParam));
    case WM_SIZE:
      if (state) LayOutPage(page);
      return TRUE;
    case WM_SETFOCUS:
      SHFullScreen(page, SHFS_SHOWSIPBUTTON);
      return FALSE;
    case WM_COMMAND:
      if (!state) return FALSE;
      if (LOWORD(wparam) == IDC_FIND_LOCATE && HIWORD(wparam) == BN_CLICKED) {
        Locate(page, *state);
        return TRUE;
      }
      if (LOWORD(wparam) == IDOK && !state->place) SHFullScreen(page, SHFS_HIDESIPBUTTON);
      return FALSE;
    case WM_NOTIFY: {
      if (!state) return FALSE;
      auto *header = reinterpret_cast<NMHDR *>(lparam);
      if (header->idFrom == IDC_FIND_LIST && (header->code == NM_CLICK || header->code == LVN_KEYDOWN)) {
        GoToResult(page, *state);
        return TRUE;
      }
      if (header->code == PSN_SETACTIVE) {
        FitPageToSheet(page);
        if (state->place) SHFullScreen(page, SHFS_SHOWSIPBUTTON);
        // The sheet reads the answer to a notification from DWLP_MSGRESULT, and only when the
        // procedure returns TRUE. Here 0 accepts the activation; PSNRET_NOERROR below lets the
        // sheet close.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      if (header->code == PSN_APPLY) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (state && state->icons) {
        // WM_DESTROY reaches the page before its child controls, so the list still exists and can
        // be detached. Otherwise a list view without LVS_SHAREIMAGELISTS would destroy the image
        // list a second time.
        SendDlgItemMessageW(page, IDC_FIND_LIST, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ImageList_Destroy(state->icons);
        state->icons = nullptr;
      }
      return FALSE;
  }
  return FALSE;
}

// The two page procedures are the same; the state passed at creation decides how a page behaves.
INT_PTR CALLBACK FindAddressPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return FindPageProc(page, message, wparam, lparam);
}

INT_PTR CALLBACK FindPlacePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return FindPageProc(page, message, wparam, lparam);
}

}  // namespace

void FindSheet() {
  const DLGTEMPLATE *address = LanguageDialogTemplate(IDD_FIND_ADDRESS);
  const DLGTEMPLATE *place = LanguageDialogTemplate(IDD_FIND_PLACE);
  // Both templates are needed: if either fails to load, no sheet opens at all.
  if (!address || !place) return;
  // These live on the stack, which works because PropertySheetW is modal here and returns only
  // after the pages are gone. Index 0 is the address page and 1 the place page, in step with
  // templates and procs.
  find_page_t states[2];
  states[1].place = true;
  PROPSHEETPAGEW pages[2] = {};
  const DLGTEMPLATE *templates[2] = {address, place};
  const DLGPROC procs[2] = {GuardedDialogProc<FindAddressPageProc>, GuardedDialogProc<FindPlacePageProc>};
  for (int i = 0; i < 2; ++i) {
    pages[i].dwSize = sizeof pages[i];
    // Makes the sheet take pResource as a template already in memory instead of a resource name.
    pages[i].dwFlags = PSP_DLGINDIRECT;
    pages[i].hInstance = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
    pages[i].pResource = templates[i];
    pages[i].pfnDlgProc = procs[i];
    pages[i].lParam = reinterpret_cast<LPARAM>(&states[i]);
  }
  PROPSHEETHEADERW sheet{};
  sheet.dwSize = sizeof sheet;
  // PSH_PROPSHEETPAGE says that ppsp is an array of page structures; without it the sheet would
  // read the same field as page handles.
  sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP;
  sheet.hwndParent = MainWindow;
  sheet.hInstance = pages[0].hInstance;
  sheet.pszCaption = L"Find";
  sheet.nPages = 2;
  sheet.nStartPage = 0;
  sheet.ppsp = pages;
  PropertySheetW(&sheet);
}
