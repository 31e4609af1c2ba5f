// The "Attached Objects" dialog (590): a tab control with the waypoint, track and route lists
// made at run time, each sorted by its column titles and opening the object property sheet of
// an entry on a double tap or Enter.
#include "dialogs/attached_objects_win32.h"

#include <commctrl.h>

#include <memory>

#include "dialogs/attached_objects.h"
#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_sheet_win32.h"
#include "foundation/settings.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

// The widest the name column is sized to.
constexpr int kNameColumnWidth = 200;
constexpr UINT_PTR kEnterSubclassId = 0x5752;  // "WR"

// The dialog manager would turn Enter into the dialog's OK and end it; the lists take the key
// themselves, so that Enter opens the entry (NM_RETURN) as a double tap does.
LRESULT CALLBACK ListEnterSubclassProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  // The default answer comes first, so the list keeps the key flags it asks for itself and the
  // code below only adds to them.
  LRESULT result = DefSubclassProc(list, message, wparam, lparam);
  return GuardedCall(result, [&] {
    if (message == WM_GETDLGCODE) {
      // The pointer is null when the question is not about a particular message. Only Enter is
      // claimed, so Tab and Escape still work as dialog keys.
      const MSG *key = reinterpret_cast<const MSG *>(lparam);
      if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) result |= DLGC_WANTMESSAGE;
    } else if (message == WM_NCDESTROY) {
      // The same procedure and id as at installation are needed to take the subclass off before
      // the window is gone.
      RemoveWindowSubclass(list, ListEnterSubclassProc, kEnterSubclassId);
    }
    return result;
  });
}

// The data word of a list item is an index into table.rows, so table and list have to be refilled
// together, as FillList does. The sort state points into WtrSort and so outlives the dialog.
struct wtr_tab_state_t {
  HWND list = nullptr;
  wtr_table_t table;
  wtr_sort_t *sort = nullptr;
};

// Made in WM_INITDIALOG and deleted in WM_DESTROY. An entry's place in the array is its tab
// number, which OpenEntry gets back by subtracting addresses.
struct wtr_dialog_t {
  HWND tabs = nullptr;
  wtr_tab_state_t tab[kWtrTabCount];
  int32_t current = 0;
};

wtr_dialog_t *StateOf(HWND dialog) { return DialogState<wtr_dialog_t>(dialog); }

// Rows are keyed by their index in the table (the item's data word): the keys were copied at
// filling, so a sort reads nothing of the map.
int CALLBACK CompareWtrItems(LPARAM a, LPARAM b, LPARAM record) {
  return GuardedCall(0, [&] {
    const auto &tab = *reinterpret_cast<const wtr_tab_state_t *>(record);
    const auto &rows = tab.table.rows;
    const size_t x = static_cast<size_t>(a), y = static_cast<size_t>(b);
    const int32_t column = tab.sort->column;
    // The sort column is remembered across fills and may exceed the columns of this one; such
    // items count as equal.
    if (x >= rows.size() || y >= rows.size() || column < 0 ||
        static_cast<size_t>(column) >= tab.table.columns.size())
      return 0;
    return CompareWtrRows(rows[x], rows[y], column, tab.table.columns[static_cast<size_t>(column)].kind,
                          tab.sort->ascending);
  });
}

// Moves only the items of the list. Table rows stay where they are and the data words still lead
// to them. With no sort column the filling order remains.
void SortList(wtr_tab_state_t &tab) {
  if (tab.sort->column < 0) return;
  SendMessageW(tab.list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&tab), reinterpret_cast<LPARAM>(CompareWtrItems));
}

// The row of the object, or -1.
int RowOfObject(const wtr_tab_state_t &tab, const map_object_t *object) {
  const auto &rows = tab.table.rows;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].object == object) {
      // A table index is not a screen row once the list is sorted: table row 0 may stand fifth.
      // The list is therefore asked where the item with this data word is now.
      LVFINDINFOW find{};
      find.flags = LVFI_PARAM;
      find.lParam = static_cast<LPARAM>(i);
      return static_cast<int>(SendMessageW(tab.list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    }
  return -1;
}

// Rebuilds a list from the map in a fixed order: table, columns, items, widths, sort, selection.
// The sort needs the items and the finished table, and the selection needs the final positions.
void FillList(wtr_tab_state_t &tab, int32_t index, const map_object_t *select) {
  HWND list = tab.list;
  BuildWtrTable(index, tab.table);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  // Column 0 is deleted as many times as there are columns. The number comes from the header
  // because the last fill may have kept a different set.
  for (int n = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0; n > 0; --n)
    SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
  const auto &columns = tab.table.columns;
  for (size_t c = 0; c < columns.size(); ++c) ListInsertColumn(list, static_cast<int>(c), columns[c].title, columns[c].right);
  const auto &rows = tab.table.rows;
  for (size_t r = 0; r < rows.size(); ++r) {
    // Names go in as arguments and not as the format, so a percent sign in one is shown as it is.
    const int at = ListInsertItemF(list, static_cast<int>(r), static_cast<LPARAM>(r), "%s", ToUtf8(rows[r].cells[0].c_str()).c_str());
    for (size_t c = 1; c < columns.size(); ++c)
      if (!rows[r].cells[c].empty())
        ListSetItemTextF(list, at, static_cast<int>(c), "%s", ToUtf8(rows[r].cells[c].c_str()).c_str());
  }
  // Fits each column to the wider of its title and its texts. For the last column this setting
  // takes up the rest of the list's width, which is the use of the untitled one.
  for (size_t c = 0; c < columns.size(); ++c)
    SendMessageW(list, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
  if (SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) > kNameColumnWidth)
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(kNameColumnWidth, 0));
  SortList(tab);
  if (select) {
    // Looked up only after sorting, since the sort changes the row. An object that has no row any
    // more leaves nothing selected.
    const int row = RowOfObject(tab, select);
    if (row >= 0) {
      ListSelectItem(list, row);
      SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not paint what changed in the meantime, so the whole list is
  // invalidated.
  InvalidateRect(list, nullptr, TRUE);
}

// All the lists exist at once and only their visibility changes, so each keeps its scroll position
// and selection.
void ShowTab(wtr_dialog_t &state, int32_t index) {
  state.current = index;
  for (int32_t i = 0; i < kWtrTabCount; ++i) ShowWindow(state.tab[i].list, i == index ? SW_SHOW : SW_HIDE);
}

// The tabs' display area in the dialog's coordinates.
RECT PageArea(HWND tabs) {
  RECT r;
  GetClientRect(tabs, &r);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  // The lists are children of the dialog, not of the tab control, so both corners are converted to
  // the parent's coordinates.
  MapWindowPoints(tabs, GetParent(tabs), reinterpret_cast<POINT *>(&r), 2);
  return r;
}

void OnSize(wtr_dialog_t &state, int width, int height) {
  // The full-screen set-up sizes the dialog before its lists exist.
  if (!state.tabs || !state.tab[kWtrTabCount - 1].list) return;
  // Room for the tab control and three lists. A failed step returns null, after which the
  // remaining moves are skipped.
  HDWP batch = BeginDeferWindowPos(1 + kWtrTabCount);
  if (batch) batch = DeferWindowPos(batch, state.tabs, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The tab control sits at the dialog's origin, so this rectangle holds for both windows and
  // needs no conversion.
  RECT page{0, 0, width, height};
  SendMessageW(state.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  // Each list is widened by its border on all sides, laying the border over the edge of the page.
  // With an edge of 2, a page from 4 to 236 gives a list at 2 that is 236 wide.
  const int cx = GetSystemMetrics(SM_CXEDGE), cy = GetSystemMetrics(SM_CYEDGE);
  for (wtr_tab_state_t &tab : state.tab)
    if (batch)
      batch = DeferWindowPos(batch, tab.list, nullptr, page.left - cx, page.top - cy, page.right - page.left + 2 * cx,
                             page.bottom - page.top + 2 * cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (batch) EndDeferWindowPos(batch);
}

BOOL OnInitDialog(HWND dialog) {
  auto *state = new wtr_dialog_t;
  // Stored before the full-screen set-up, whose size messages already look for the state.
  SetDialogState(dialog, state);
  SetUpFullScreenDialog(dialog);
  HWND tabs = state->tabs = GetDlgItem(dialog, IDC_WTR_TABS);
  // Lists and tab control are siblings that overlap; without this style the tab control would
  // paint over the lists.
  SetWindowLongPtrW(tabs, GWL_STYLE, GetWindowLongPtrW(tabs, GWL_STYLE) | WS_CLIPSIBLINGS);
  SendMessageW(tabs, TCM_SETEXTENDEDSTYLE, TCS_EX_FLATSEPARATORS, TCS_EX_FLATSEPARATORS);
  for (int32_t i = 0; i < kWtrTabCount; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t *>(AsWide(kWtrTabTitles[i]));
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
  // A provisional place for creating the lists; OnSize sets the final one below.
  RECT page = PageArea(tabs);
  InflateRect(&page, -3, -3);
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  for (int32_t i = 0; i < kWtrTabCount; ++i) {
    wtr_tab_state_t &tab = state->tab[i];
    tab.sort = &WtrSort[i];
    // Created without WS_VISIBLE, so no list appears until ShowTab picks one. For a child window
    // the menu argument carries the control id.
    tab.list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                               WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS |
                                   LVS_SINGLESEL | LVS_REPORT,
                               page.left, page.top, page.right - page.left, page.bottom - page.top, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WTR_FIRST_LIST + i)), program, nullptr);
    SendMessageW(tab.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    SetWindowSubclass(tab.list, ListEnterSubclassProc, kEnterSubclassId, 0);
    // Above the tabs, which the lists lie on.
    SetWindowPos(tab.list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // All three tabs are filled now, so changing tabs later does not read the map.
    FillList(tab, i, nullptr);
  }
  RECT client;
  GetClientRect(dialog, &client);
  // Earlier size messages were ignored for want of lists, so the layout is done here once.
  OnSize(*state, client.right, client.bottom);
  const int32_t current = WtrTabOfSetting(ReadSettingDword(kWtrTabSetting, 0));
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(current), 0);
  // Setting the selection by message sends no TCN_SELCHANGE, so the list has to be shown
  // explicitly.
  ShowTab(*state, current);
  return TRUE;
}

wtr_tab_state_t *TabOfList(wtr_dialog_t &state, HWND list) {
  for (wtr_tab_state_t &tab : state.tab)
    if (tab.list == list) return &tab;
  return nullptr;
}

void OpenEntry(HWND dialog, wtr_dialog_t &state, wtr_tab_state_t &tab) {
  if (SendMessageW(tab.list, LVM_GETSELECTEDCOUNT, 0, 0) != 1) return;
  const int mark = static_cast<int>(SendMessageW(tab.list, LVM_GETSELECTIONMARK, 0, 0));
  // The data word names the table row whatever the current sort; the mark is only a position on
  // the screen.
  const size_t row = static_cast<size_t>(ListGetItemData(tab.list, mark));
  if (mark < 0 || row >= tab.table.rows.size()) return;
  // A load may have replaced the map while the dialog was open.
  map_object_t *object = FindLiveWtrObject(tab.table.rows[row].object);
  if (!object) return;
  ObjectPropertiesSheet(dialog, object);
  // The sheet may have changed what the row shows.
  FillList(tab, static_cast<int32_t>(&tab - state.tab), object);
}

INT_PTR OnNotify(HWND dialog, wtr_dialog_t &state, NMHDR *header) {
  if (header->hwndFrom == state.tabs) {
    if (header->code != TCN_SELCHANGE) return FALSE;
    const int32_t current = WtrTabOfSetting(static_cast<uint32_t>(SendMessageW(state.tabs, TCM_GETCURSEL, 0, 0)));
    // Saved at each change of tab, so it does not depend on how the dialog is closed.
    WriteSettingDword(kWtrTabSetting, static_cast<uint32_t>(current));
    ShowTab(state, current);
    return TRUE;
  }
  wtr_tab_state_t *tab = TabOfList(state, header->hwndFrom);
  if (!tab) return FALSE;
  switch (header->code) {
    case LVN_COLUMNCLICK:
      // Only the order changes: the items are sorted in place from the copied keys, without
      // filling the list again.
      ClickWtrColumn(*tab->sort, reinterpret_cast<NMLISTVIEW *>(header)->iSubItem);
      SortList(*tab);
      return TRUE;
    case NM_DBLCLK:
    // Enter gets here because ListEnterSubclassProc keeps it from the dialog manager.
    case NM_RETURN:
      OpenEntry(dialog, state, *tab);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK AttachedObjectsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitDialog(dialog);
  wtr_dialog_t *state = StateOf(dialog);
  // Messages that come before WM_INITDIALOG or after WM_DESTROY find no state and get the default
  // handling.
  if (!state) return FALSE;
  switch (message) {
    case WM_NOTIFY:
      return OnNotify(dialog, *state, reinterpret_cast<NMHDR *>(lparam));
    case WM_SIZE:
      OnSize(*state, LOWORD(lparam), HIWORD(lparam));
      return TRUE;
    case WM_COMMAND:
      // Cancel, Escape, or the "ok" of the strip at the top: nothing to apply.
      if (LOWORD(wparam) == IDCANCEL || LOWORD(wparam) == IDOK) return EndDialogWith(dialog, IDCANCEL);
      return FALSE;
    case WM_DESTROY:
      // Cleared before the delete, because the child windows are destroyed after this message and
      // anything they still send must stop at the null test above.
      SetDialogState<wtr_dialog_t>(dialog, nullptr);
      delete state;
      return FALSE;
    default:
      return FALSE;
  }
}

void AttachedObjectsDialog() {
  LanguageDialogBoxParam(IDD_ATTACHED_OBJECTS, MainWindow, GuardedDialogProc<AttachedObjectsDlgProc>, 0);
}
