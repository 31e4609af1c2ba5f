// The "Postal address items" sheet: a page per kind of item with its list, "&Add...",
// "&Remove" and "Re&name..." (the Cities page also "&Locate"), each change made at once as an
// undoable action; the "Add Postal Address Item" dialog (514) and the name-and-abbreviation
// dialog (600) serve the pages.
#include "dialogs/postal_items_sheet_win32.h"

#include <commctrl.h>

#include <vector>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/input_dialogs_win32.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/postal_items_sheet.h"
#include "editing/actions/postal_actions.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/property_sheet.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

// The cells a list shows are cut to 255 units by the list operations.
void SetRowCells(HWND list, int row, int kind, const postal_item_t &item) {
  const size_t columns = PostalColumns(kind).size();
  for (size_t c = 0; c < columns; ++c) {
    // The text goes in as an argument of "%s", never as the format, so a percent sign in a name
    // stays a plain character.
    const std::string text = ToUtf8(PostalCell(kind, item, static_cast<int32_t>(c)).c_str());
    if (c == 0)
      ListSetItemTextF0(list, row, "%s", text.c_str());
    else
      ListSetItemTextF(list, row, static_cast<int>(c), "%s", text.c_str());
  }
}

void InsertColumns(HWND list, int kind) {
  // The first value is the mask and the second the new bits, so full-row selection is switched on
  // and the other extended styles are left alone.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const auto &titles = PostalColumns(kind);
  for (size_t c = 0; c < titles.size(); ++c) ListInsertColumn(list, static_cast<int>(c), titles[c], false);
}

// Fills a list of one of the kinds whose rows carry their item (all but the cities), sorted by
// the kind's state, selecting the row of `select`; the number of rows.
size_t FillItemList(HWND list, int kind, const postal_item_t *select) {
  // Drawing is off while rows are removed and inserted, which spares a repaint per row. It must be
  // turned on again before returning, and the list is then invalidated because that message alone
  // does not repaint what changed meanwhile.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  size_t count = 0;
  int selected = -1;
  {
    // The lock covers choosing the rows and reading their cells, so the items cannot change
    // between the two. Selecting and column sizing need only the control and come after it.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const std::vector<postal_item_t *> rows = PostalRows(kind);
    count = rows.size();
    for (size_t r = 0; r < rows.size(); ++r) {
      // The row's data is the item's address, which MarkedItem reads back. Cells are then written
      // at the index the control returned, not at the one requested.
      const int at = ListInsertItemF(list, static_cast<int>(r), reinterpret_cast<LPARAM>(rows[r]), "%s", "");
      SetRowCells(list, at, kind, *rows[r]);
      // A null `select` matches no row, so nothing is selected. The comparison is by address;
      // `select` is not dereferenced.
      if (rows[r] == select) selected = at;
    }
  }
  if (selected >= 0) {
    ListSelectItem(list, selected);
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
  }
  ListAutosizeColumns(list);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return count;
}

// The selection mark is the row the page's commands act on; it is -1 when there is none.
int Mark(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)); }

// Works for lists filled by FillItemList. The Cities list holds no item data, so its rows go
// through CityOfRow instead.
postal_item_t *MarkedItem(HWND list) {
  const int mark = Mark(list);
  return mark < 0 ? nullptr : reinterpret_cast<postal_item_t *>(ListGetItemData(list, mark));
}

// ---- "Add Postal Address Item" (514) ------------------------------------------------------

int ParentKind(int kind) { return kind == kPostalRegions ? kPostalCountries : kPostalRegions; }

// Dialog 514 adding an item of `kind`: a region (its list offers countries), a city or a
// highway (regions).
INT_PTR AddItemDlgProc(int kind, HWND dialog, UINT message, WPARAM wparam) {
  switch (message) {
    case WM_INITDIALOG: {
      EnableItem(dialog, IDOK, false);
      SetDlgItemTextW(dialog, IDC_PAI_PARENT_LABEL, kind == kPostalRegions ? L"Countries:" : L"Regions:");
      HWND list = GetDlgItem(dialog, IDC_PAI_PARENT_LIST);
      InsertColumns(list, ParentKind(kind));
      // The first parent is preselected, so typing a name and pressing OK is enough. An empty list
      // returns 0 and selects nothing.
      if (FillItemList(list, ParentKind(kind), nullptr)) ListSelectItem(list, 0);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_PAI_NAME:
          if (HIWORD(wparam) == EN_CHANGE) EnableItem(dialog, IDOK, true);
          return TRUE;
        case IDOK: {
          // Enter reaches here with OK grey too.
          if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return TRUE;
          postal_item_t *parent = MarkedItem(GetDlgItem(dialog, IDC_PAI_PARENT_LIST));
          // Deleted parents satisfy CanAddPostalItem but are not listed, so the list can be empty
          // here. OK then does nothing and the dialog stays open.
          if (!parent) return TRUE;
          // The dialog has no abbreviation field; a new region can be given one afterwards with
          // "Re&name...".
          AddTypedPostalItem(kind, GetItemText(dialog, IDC_PAI_NAME), pstring(), parent);
          return EndDialogWith(dialog, IDOK);
        }
        case IDCANCEL:
          return EndDialogWith(dialog, IDCANCEL);
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// Each kind has its own small procedure that fixes the kind at compile time. The dialog therefore
// needs no stored state, and RunAddPostalItem passes 0 as its parameter.
INT_PTR CALLBACK AddRegionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  return AddItemDlgProc(kPostalRegions, dialog, message, wparam);
}
INT_PTR CALLBACK AddCityDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  return AddItemDlgProc(kPostalCities, dialog, message, wparam);
}
INT_PTR CALLBACK AddHighwayDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  return AddItemDlgProc(kPostalHighways, dialog, message, wparam);
}

// True when an item was added.
bool RunAddPostalItem(HWND owner, int kind) {
  // The user has already been told why when this fails.
  if (!CanAddPostalItem(kind)) return false;
  // The last choice takes whatever is neither region nor city; the callers send only highways that
  // way.
  DLGPROC proc = kind == kPostalRegions ? GuardedDialogProc<AddRegionDlgProc>
                 : kind == kPostalCities ? GuardedDialogProc<AddCityDlgProc>
                                         : GuardedDialogProc<AddHighwayDlgProc>;
  return Confirmed(LanguageDialogBoxParam(IDD_ADD_POSTAL_ITEM, owner, proc, 0));
}

// ---- The name-and-abbreviation dialog (600) -----------------------------------------------

struct name_abbreviation_t {
  // Both point at strings owned by NameAbbrevDialog, which must outlive the dialog. They supply
  // the opening texts and receive the typed ones on OK.
  pstring *name;
  pstring *abbreviation;
  // May be null; the title is then empty.
  const char16_t *caption;
};

INT_PTR CALLBACK NameAbbrevDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  name_abbreviation_t *texts = DialogState<name_abbreviation_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      texts = reinterpret_cast<name_abbreviation_t *>(lparam);
      // Stored first, so the change notifications raised by the texts below find the state.
      SetDialogState(dialog, texts);
      InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
      SetWindowTextW(dialog, AsWide(texts->caption ? texts->caption : u""));
      SetItemText(dialog, IDC_PAI_NAME, *texts->name);
      SetItemText(dialog, IDC_PAI_ABBREVIATION, *texts->abbreviation);
      // After the texts: setting them counts as a change.
      EnableItem(dialog, IDOK, false);
      return TRUE;
    case WM_COMMAND:
      if (!texts) return FALSE;
      switch (LOWORD(wparam)) {
        case IDC_PAI_NAME:
        case IDC_PAI_ABBREVIATION:
          if (HIWORD(wparam) == EN_CHANGE) EnableItem(dialog, IDOK, true);
          return TRUE;
        case IDOK:
          // As in dialog 514, Enter can send IDOK while the button is grey. Ignoring it means an
          // unchanged pair of texts cannot be confirmed.
          if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return TRUE;
          *texts->name = GetItemText(dialog, IDC_PAI_NAME);
          *texts->abbreviation = GetItemText(dialog, IDC_PAI_ABBREVIATION);
          return EndDialogWith(dialog, IDOK);
        case IDCANCEL:
          return EndDialogWith(dialog, IDCANCEL);
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// ---- The pages ----------------------------------------------------------------------------

struct postal_page_state_t : page_state_t {
  // Set from the page's lParam in OnInitPage; it decides which of the two list schemes the page
  // uses. The Cities page keeps its rows in `cities`, the others in the control.
  int kind = kPostalCountries;
  HWND list = nullptr;
  // Cities: the rows of the owner-data list, references into TheMap's city list.
  std::vector<city_t *> cities;
};

// The state is stored as the shared base type, so it is fetched as that and then cast down. This
// holds because OnInitPage creates nothing but postal_page_state_t.
postal_page_state_t *PageOf(HWND page) { return static_cast<postal_page_state_t *>(DialogState<page_state_t>(page)); }

void WriteTotal(HWND page, size_t rows) { SetItemText(page, IDC_PAI_TOTAL, PostalTotalText(rows)); }

// Must run after a filling, since emptying and refilling the list can change the mark.
void EnableRowButtons(HWND page, const postal_page_state_t &state) {
  const bool marked = Mark(state.list) >= 0;
  EnableItem(page, IDC_PAI_RENAME, marked);
  EnableItem(page, IDC_PAI_REMOVE, marked);
}

void FillPage(HWND page, postal_page_state_t &state, const postal_item_t *select) {
  WriteTotal(page, FillItemList(state.list, state.kind, select));
  EnableRowButtons(page, state);
}

// The bounds check lets callers pass a mark of -1 or the row after the last one and get null for
// either.
city_t *CityOfRow(const postal_page_state_t &state, int row) {
  return row >= 0 && static_cast<size_t>(row) < state.cities.size() ? state.cities[static_cast<size_t>(row)] : nullptr;
}

// Rebuilds the row pointers and the object counts together, then finds `select` by address,
// because its row number may have changed.
void FillCityList(HWND page, postal_page_state_t &state, const city_t *select) {
  int selected = -1;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    state.cities = FillCityRows();
    for (size_t r = 0; r < state.cities.size(); ++r)
      if (state.cities[r] == select) selected = static_cast<int>(r);
  }
  // This list holds no texts: it is told only how many rows exist and asks for each cell through
  // LVN_GETDISPINFOW. The count must therefore follow the replacement of `cities`, or it would ask
  // for rows by the old numbering.
  SendMessageW(state.list, LVM_SETITEMCOUNT, state.cities.size(), 0);
  if (selected >= 0) {
    ListSelectItem(state.list, selected);
    SendMessageW(state.list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
  }
  InvalidateRect(state.list, nullptr, TRUE);
  WriteTotal(page, state.cities.size());
}

// A null city greys all three buttons. Otherwise "&Locate" depends on the flag FillCityRows
// computed, so the answer is as fresh as the last filling.
void EnableCityButtons(HWND page, const postal_page_state_t &state, const city_t *city) {
  EnableItem(page, IDC_PAI_RENAME, city != nullptr);
  EnableItem(page, IDC_PAI_REMOVE, city != nullptr);
  bool locate = false;
  if (city) {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    locate = CanLocateCity(*city);
  }
  EnableItem(page, IDC_PAI_LOCATE, locate);
  (void)state;
}

int LocaleCompare(const char16_t *a, const char16_t *b) { return lstrcmpW(AsWide(a), AsWide(b)); }

// SortCityList reorders the map's list but not the page's row pointers, so the page must be
// refilled to show the new order. The selection is not carried over.
void SortCities(HWND page, postal_page_state_t &state) {
  SortCityList(LocaleCompare);
  FillCityList(page, state, nullptr);
}

BOOL OnInitPage(HWND page, LPARAM lparam) {
  auto *state = new postal_page_state_t;
  // When a property page is initialised, lparam points at its PROPSHEETPAGEW, and the lParam in
  // that holds the kind PostalAddressItemsSheet put there.
  state->kind = static_cast<int>(reinterpret_cast<const PROPSHEETPAGEW *>(lparam)->lParam);
  BeginPage(page, state,
            {{IDC_PAI_LIST, kGrowWidth | kGrowHeight},
             {IDC_PAI_TOTAL, kMoveDown | kGrowWidth},
             {IDC_PAI_ADD, kMoveDown},
             {IDC_PAI_REMOVE, kMoveDown},
             {IDC_PAI_RENAME, kMoveDown},
             {IDC_PAI_LOCATE, kMoveDown}});
  state->list = GetDlgItem(page, IDC_PAI_LIST);
  if (state->kind == kPostalCities) InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
  // Nothing is selected yet and the list is still empty; it is filled when PSN_SETACTIVE arrives.
  EnableItem(page, IDC_PAI_REMOVE, false);
  EnableItem(page, IDC_PAI_RENAME, false);
  EnableItem(page, IDC_PAI_LOCATE, false);
  InsertColumns(state->list, state->kind);
  state->filling = false;
  return TRUE;
}

// Pages refill at every activation because a change on one affects others: removing a country, for
// example, can take its regions and cities out of view.
void OnSetActive(HWND page, postal_page_state_t &state) {
  if (state.kind == kPostalCities) {
    FillCityList(page, state, nullptr);
    // The filling above has to come first. It makes the object counts that a sort by column 3
    // compares; SortCities then fills again in the new order.
    if (PostalSort[kPostalCities].column >= 0) SortCities(page, state);
    EnableCityButtons(page, state, nullptr);
    ListAutosizeColumns(state.list);
    return;
  }
  // The marked item is read while the old rows still exist, before FillPage empties the list, so
  // the selection survives the refill.
  FillPage(page, state, MarkedItem(state.list));
}

void OnAdd(HWND page, postal_page_state_t &state) {
  switch (state.kind) {
    case kPostalCountries: {
      pstring name, abbreviation;
      if (!NameAbbrevDialog(page, name, abbreviation, u"Add country")) return;
      AddTypedPostalItem(kPostalCountries, name, abbreviation, nullptr);
      // The new item is the last of the map's list, but with a sort column set its row may be
      // anywhere; selecting by address finds it.
      return FillPage(page, state, LastPostalItem(kPostalCountries));
    }
    case kPostalZips: {
      pstring code;
      if (!EditTextDialog(page, code, u"Add zip code", false) || code.empty()) return;
      AddTypedPostalItem(kPostalZips, code, pstring(), nullptr);
      return FillPage(page, state, LastPostalItem(kPostalZips));
    }
    case kPostalCities:
      // The new city is appended to the map's list and this filling does not sort, so it shows as
      // the last row until the next sort.
      if (RunAddPostalItem(page, kPostalCities))
        FillCityList(page, state, static_cast<city_t *>(LastPostalItem(kPostalCities)));
      return;
    default:
      // Regions and highways arrive here; both use dialog 514 and a list whose rows carry their
      // item.
      if (RunAddPostalItem(page, state.kind)) FillPage(page, state, LastPostalItem(state.kind));
      return;
  }
}

void OnRename(HWND page, postal_page_state_t &state) {
  const int mark = Mark(state.list);
  // Cities are found by row number in the page's own vector, the other kinds by the address kept
  // in the row.
  postal_item_t *item = state.kind == kPostalCities ? CityOfRow(state, mark) : MarkedItem(state.list);
  if (!item) return;
  pstring name, abbreviation;
  PostalItemTexts(state.kind, *item, name, abbreviation);
  if (state.kind == kPostalCountries || state.kind == kPostalRegions) {
    const char16_t *caption = state.kind == kPostalCountries ? u"Rename country" : u"Rename region/province";
    if (!NameAbbrevDialog(page, name, abbreviation, caption)) return;
  } else {
    // The two nulls are placeholders that keep the array indexed by kind: countries and regions
    // take the branch above.
    static const char16_t *const kCaptions[kPostalKinds] = {nullptr, nullptr, u"Edit City", u"Edit zip code",
                                                            u"Edit highway"};
    // `abbreviation` stays empty for these kinds, and the rename ignores it.
    if (!EditTextDialog(page, name, kCaptions[state.kind], false)) return;
  }
  RenameTypedPostalItem(state.kind, item, name, abbreviation);
  if (state.kind == kPostalCities) return FillCityList(page, state, static_cast<city_t *>(item));
  // The row keeps its place until the next filling.
  EnterLock(&MapLock);
  // Only this row's cells are rewritten, under the lock because they are read from the map. `mark`
  // still names the row, since nothing refills the list during the dialog.
  cs_lock guard(&MapLock);
  SetRowCells(state.list, mark, state.kind, *item);
}

void OnRemove(HWND page, postal_page_state_t &state) {
  const int mark = Mark(state.list);
  if (state.kind == kPostalCities) {
    city_t *city = CityOfRow(state, mark);
    if (!city) return;
    // The following city is remembered by address before the deletion, as the filling renumbers
    // the rows. With rows A, B, C and B marked, `next` is C from row 2, which is then selected at
    // row 1.
    city_t *next = CityOfRow(state, mark + 1);
    DeletePostalItem(city);
    FillCityList(page, state, next);
    // Removing the last row leaves no city to select, so the buttons are greyed here directly.
    if (!next) EnableCityButtons(page, state, nullptr);
    return;
  }
  // Greyed before the removal; FillPage afterwards sets them again from the mark.
  EnableItem(page, IDC_PAI_RENAME, false);
  EnableItem(page, IDC_PAI_REMOVE, false);
  if (postal_item_t *item = MarkedItem(state.list)) {
    DeletePostalItem(item);
    FillPage(page, state, nullptr);
  }
}

void OnLocate(postal_page_state_t &state) {
  // Without a marked row nothing happens, not even the "not found" error.
  if (city_t *city = CityOfRow(state, Mark(state.list))) LocateCity(city);
}

void OnGetDispInfo(const postal_page_state_t &state, NMLVDISPINFOW &info) {
  LVITEMW &item = info.item;
  // The list may ask for other things than text; those requests, and ones without a buffer, are
  // left alone.
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  // An empty text is in place before the lookup, so a row outside `cities` shows blank instead of
  // whatever the buffer held.
  item.pszText[0] = 0;
  city_t *city = CityOfRow(state, item.iItem);
  if (!city) return;
  pstring cell;
  {
    // The cell is a separate string, so the lock is needed only while it is made and not for the
    // copying.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    cell = PostalCell(kPostalCities, *city, item.iSubItem);
  }
  // One unit is kept for the terminator. With cchTextMax 260, room is 259, a longer cell is cut to
  // 259 units, and the closing zero goes to index 259, the last in the buffer.
  const size_t room = static_cast<size_t>(item.cchTextMax) - 1;
  const size_t n = cell.length() < room ? cell.length() : room;
  for (size_t i = 0; i < n; ++i) item.pszText[i] = static_cast<wchar_t>(cell.c_str()[i]);
  item.pszText[n] = 0;
}

INT_PTR OnNotify(HWND page, postal_page_state_t &state, NMHDR *header) {
  // This notification comes from the sheet, not the list, so it has to be handled before the test
  // of the sender.
  if (header->code == PSN_SETACTIVE) {
    OnSetActive(page, state);
    // Zero accepts the activation.
    return PageResult(page, 0);
  }
  if (header->hwndFrom != state.list) return FALSE;
  switch (header->code) {
    case NM_CLICK:
    case LVN_KEYDOWN:
      // Rows that carry their item have their buttons refreshed from the mark on clicks and keys;
      // the Cities page uses LVN_ITEMCHANGED instead.
      if (state.kind != kPostalCities) EnableRowButtons(page, state);
      return FALSE;
    case LVN_ITEMCHANGED: {
      const auto *change = reinterpret_cast<const NMLISTVIEW *>(header);
      // Reacts only when a row goes from unselected to selected. Focus changes and rows losing
      // their selection send the same notification and are passed over.
      if (state.kind == kPostalCities && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
        if (city_t *city = CityOfRow(state, change->iItem)) EnableCityButtons(page, state, city);
      return FALSE;
    }
    case LVN_GETDISPINFOW:
      if (state.kind == kPostalCities) OnGetDispInfo(state, *reinterpret_cast<NMLVDISPINFOW *>(header));
      return TRUE;
    case LVN_COLUMNCLICK:
      // Runs before the refill, which reads the new sort state. For this notification iSubItem is
      // the column tapped.
      ClickPostalColumn(state.kind, reinterpret_cast<const NMLISTVIEW *>(header)->iSubItem);
      if (state.kind == kPostalCities)
        SortCities(page, state);
      else
        FillPage(page, state, MarkedItem(state.list));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK PostalPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  // Handled ahead of the state lookup because this message creates the state.
  if (message == WM_INITDIALOG) return OnInitPage(page, lparam);
  postal_page_state_t *state = PageOf(page);
  // Messages that reach the page before its initialisation find no state and get the default
  // handling.
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      // Notifications other than clicks share WM_COMMAND; without this test, a button gaining
      // focus could run its command if it reports that.
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wparam)) {
        case IDC_PAI_ADD:
          OnAdd(page, *state);
          return TRUE;
        case IDC_PAI_REMOVE:
          OnRemove(page, *state);
          return TRUE;
        case IDC_PAI_RENAME:
          OnRename(page, *state);
          return TRUE;
        case IDC_PAI_LOCATE:
          OnLocate(*state);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY:
      return OnNotify(page, *state, reinterpret_cast<NMHDR *>(lparam));
    case WM_SIZE:
      FollowPageSize(page, *state);
      return FALSE;
    case WM_DESTROY:
      EndPage(page);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The five page procedures are alike: what a page does follows from the kind in its state, not
// from the procedure that received the message.
INT_PTR CALLBACK CountriesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostalPageProc(page, message, wparam, lparam);
}
INT_PTR CALLBACK RegionsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostalPageProc(page, message, wparam, lparam);
}
INT_PTR CALLBACK CitiesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostalPageProc(page, message, wparam, lparam);
}
INT_PTR CALLBACK ZipCodesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostalPageProc(page, message, wparam, lparam);
}
INT_PTR CALLBACK HighwaysPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PostalPageProc(page, message, wparam, lparam);
}

bool NameAbbrevDialog(HWND owner, pstring &name, pstring &abbreviation, const char16_t *caption) {
  // The dialog edits copies, and the caller's strings are assigned only after it is confirmed.
  pstring typed_name = name, typed_abbreviation = abbreviation;
  name_abbreviation_t texts{&typed_name, &typed_abbreviation, caption};
  if (!RunConfirmedDialog(IDD_NAME_ABBREVIATION, owner, GuardedDialogProc<NameAbbrevDlgProc>, &texts)) return false;
  name = typed_name;
  abbreviation = typed_abbreviation;
  return true;
}

void PostalAddressItemsSheet() {
  const postal_sheet_t sheet = PostalSheetPages();
  // Indexed by kind, so the order must stay that of the enum.
  static const DLGPROC kProcs[kPostalKinds] = {
      GuardedDialogProc<CountriesPageProc>, GuardedDialogProc<RegionsPageProc>, GuardedDialogProc<CitiesPageProc>,
      GuardedDialogProc<ZipCodesPageProc>,  GuardedDialogProc<HighwaysPageProc>,
  };
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  std::vector<PROPSHEETPAGEW> pages;
  for (int kind : sheet.pages) {
    const DLGTEMPLATE *dialog = LanguageDialogTemplate(kPostalPageTemplates[kind]);
    // One missing template gives up the whole sheet; nothing has been shown by then.
    if (!dialog) return;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    // Makes the sheet take pResource, a template already in memory, instead of a template name.
    page.dwFlags = PSP_DLGINDIRECT;
    page.hInstance = program;
    page.pResource = dialog;
    page.pfnDlgProc = kProcs[kind];
    // The way the kind reaches the page: OnInitPage reads it back from this structure.
    page.lParam = kind;
    pages.push_back(page);
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE says that ppsp points at page structures and not at page handles.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MAXIMIZE;
  header.hwndParent = MainWindow;
  header.hInstance = program;
  header.pszCaption = L"Postal address items";
  header.nPages = static_cast<UINT>(pages.size());
  header.nStartPage = static_cast<UINT>(sheet.start);
  // Taken after the last push_back, since growth of the vector would move the structures. The
  // vector stays alive through the call below.
  header.ppsp = pages.data();
  PropertySheetCe(&header);
}
