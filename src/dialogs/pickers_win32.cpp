// The postal item pickers (512, 524, 522) and the level choices (123, 581).
#include "dialogs/pickers_win32.h"

#include <commctrl.h>

#include <vector>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/postal_pickers.h"
#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"

namespace {

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_PICKER_LIST); }

// What one run of a picker works on: the slot, and for the city picker its row table.
struct picker_t {
  int kind;  // 0 city, 1 zip code, 2 highway
  // Read at the start to find the row to select, and written only by OnPickerOk, so cancelling
  // leaves the caller's pointer as it was.
  void **slot;
  // Points to a record that outlives the dialog, so the column and direction chosen in one run are
  // applied when the picker is next opened.
  picker_sort_t *sort;
  // The index here is the list's row number: OnGetDispInfo and OnPickerOk both look cities up by
  // row. It stays empty for the other kinds, whose rows carry their item as data.
  std::vector<city_t *> cities;
};

// For kinds 1 and 2 only; city rows get their text from CityCell. A zip row has a single cell, so
// its column is ignored.
pstring Cell(const picker_t &picker, LPARAM item, int column) {
  if (picker.kind == 1) return ZipCell(*reinterpret_cast<const zip_t *>(item));
  return HighwayCell(*reinterpret_cast<const highway_t *>(item), column);
}

// LVM_SORTITEMS passes the rows' item data, here the zip or highway pointers, and not row numbers;
// the context is the picker given as its WPARAM.
int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM context) {
  return GuardedCall(0, [&] {
    const auto &picker = *reinterpret_cast<const picker_t *>(context);
    const int column = picker.sort->column;
    return ComparePickerCells(Cell(picker, a, column), Cell(picker, b, column), picker.sort->ascending);
  });
}

int LocaleCompare(const char16_t *a, const char16_t *b) { return lstrcmpW(AsWide(a), AsWide(b)); }

void SelectRow(HWND list, int row) {
  if (row < 0) return;
  ListSelectItem(list, row);
  SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// The city picker's virtual rows, the city `selected` selected.
void FillCityPickerRows(HWND dialog, picker_t &picker, const city_t *selected) {
  int row = -1;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    picker.cities = CityPickerRows();
    // Positions change with each sort, so the row is found again by pointer; it stays -1 when the
    // city isn't in the table or none was given.
    for (size_t i = 0; i < picker.cities.size(); ++i)
      if (picker.cities[i] == selected) row = static_cast<int>(i);
  }
  HWND list = List(dialog);
  SendMessageW(list, LVM_SETITEMCOUNT, picker.cities.size(), 0);
  ListSelectItem(list, -1);
  SelectRow(list, row);
  // After a sort the row count is the same but the rows hold other cities, so the list has to be
  // made to ask for its texts again.
  InvalidateRect(list, nullptr, TRUE);
}

// The sort isn't given picker.cities, so the table must be read again afterwards to show the new
// order; sorting without the refill would leave the old rows on screen.
void SortCityPicker(HWND dialog, picker_t &picker, const city_t *selected) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    SortMapCities(picker.sort->column, picker.sort->ascending, LocaleCompare);
  }
  FillCityPickerRows(dialog, picker, selected);
}

void FillItemRows(HWND list, const picker_t &picker) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  auto add = [&](void *item, int columns) {
    // The item's pointer becomes the row's data, which moves with the row when the list is sorted;
    // CompareItems and OnPickerOk rely on it. Passing the text through "%s" keeps a percent sign
    // in a name from being read as a format.
    const int at = ListInsertItemF(list, INT_MAX, reinterpret_cast<LPARAM>(item), "%s",
                                   ToUtf8(Cell(picker, reinterpret_cast<LPARAM>(item), 0).c_str()).c_str());
    // Column 0 was set by the insert, so a highway gets columns 1 and 2 here and a zip code gets
    // none.
    for (int c = 1; c < columns; ++c)
      ListSetItemTextF(list, at, c, "%s", ToUtf8(Cell(picker, reinterpret_cast<LPARAM>(item), c).c_str()).c_str());
    if (item == *picker.slot) SelectRow(list, at);
  };
  if (picker.kind == 1)
    for (zip_t *zip : ZipPickerRows()) add(zip, 1);
  else
    for (highway_t *highway : HighwayPickerRows()) add(highway, 3);
}

void Sort(HWND dialog, picker_t &picker) {
  // A negative column means that no sort has been chosen, and the rows keep the order they were
  // filled in.
  if (picker.sort->column < 0) return;
  // No city is passed on, so after a click on a column header the refilled list has no row picked
  // out by pointer; only the first fill and sort look for the slot's city.
  if (picker.kind == 0) return SortCityPicker(dialog, picker, nullptr);
  SendMessageW(List(dialog), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&picker), reinterpret_cast<LPARAM>(CompareItems));
}

BOOL OnInitPicker(HWND dialog, picker_t *picker) {
  // The state has to be set before the list is filled: PickerDlgProc drops notifications while
  // there is none, and the city list gets its texts through them.
  SetDialogState(dialog, picker);
  HWND list = List(dialog);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  if (picker->kind == 1) {
    ListInsertColumn(list, 0, u"Zip code", false);
  } else {
    ListInsertColumn(list, 0, picker->kind == 0 ? u"City" : u"Highway", false);
    ListInsertColumn(list, 1, picker->kind == 0 ? u"Region/Province/State" : u"Region", false);
    ListInsertColumn(list, 2, u"Country", false);
  }
  // This pointer is used only for kind 0; for the other kinds it isn't really a city, and
  // FillItemRows compares the slot itself.
  const auto *selected = static_cast<const city_t *>(*picker->slot);
  if (picker->kind == 0) {
    FillCityPickerRows(dialog, *picker, selected);
  } else {
    FillItemRows(list, *picker);
  }
  ListAutosizeColumns(list);
  if (picker->sort->column >= 0) {
    if (picker->kind == 0)
      SortCityPicker(dialog, *picker, selected);
    else
      Sort(dialog, *picker);
  }
  // Sorting may have moved the selected row out of view since it was first scrolled to.
  const int first = ListGetFirstSelected(list);
  if (first >= 0) SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(first), FALSE);
  return TRUE;
}

void OnPickerOk(HWND dialog, const picker_t &picker) {
  HWND list = List(dialog);
  // The row comes from the list's selection mark, not from the selected state. With no mark it is
  // -1, and the dialog stays open with the slot unchanged.
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  if (picker.kind == 0) {
    if (static_cast<size_t>(mark) >= picker.cities.size()) return;
    *picker.slot = picker.cities[static_cast<size_t>(mark)];
  } else {
    *picker.slot = reinterpret_cast<void *>(ListGetItemData(list, mark));
  }
  EndDialog(dialog, IDOK);
}

// The city list stores no texts and asks for each cell as it draws. The buffer belongs to the
// control and is emptied first, so a row outside the table shows as blank. lstrcpynW cuts the text
// to fit with its terminator: a cchTextMax of 260 leaves room for 259 characters.
void OnGetDispInfo(const picker_t &picker, NMLVDISPINFOW *info) {
  LVITEMW &item = info->item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  item.pszText[0] = 0;
  if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= picker.cities.size()) return;
  const pstring text = CityCell(*picker.cities[static_cast<size_t>(item.iItem)], item.iSubItem);
  lstrcpynW(item.pszText, AsWide(text.c_str()), item.cchTextMax);
}

INT_PTR OnPickerNotify(HWND dialog, picker_t &picker, NMHDR *header) {
  switch (header->code) {
    case NM_CLICK:
    case LVN_KEYDOWN:
      // A click on the empty part of the list also gets here, so an enabled OK doesn't prove that
      // a row is marked; OnPickerOk checks for itself.
      EnableItem(dialog, IDOK, true);
      return FALSE;
    case NM_DBLCLK:
    case NM_RETURN:
      OnPickerOk(dialog, picker);
      return TRUE;
    case LVN_COLUMNCLICK:
      // The sort record is updated first because Sort takes its column and direction from there.
      ClickSortColumn(*picker.sort, reinterpret_cast<NMLISTVIEW *>(header)->iSubItem);
      Sort(dialog, picker);
      return TRUE;
    case LVN_GETDISPINFOW:
      OnGetDispInfo(picker, reinterpret_cast<NMLVDISPINFOW *>(header));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK PickerDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitPicker(dialog, reinterpret_cast<picker_t *>(lparam));
  picker_t *picker = DialogState<picker_t>(dialog);
  // Windows sends some messages before WM_INITDIALOG, when there is no state yet; they get the
  // default handling.
  if (!picker) return FALSE;
  switch (message) {
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR *>(lparam)->idFrom != IDC_PICKER_LIST) return FALSE;
      return OnPickerNotify(dialog, *picker, reinterpret_cast<NMHDR *>(lparam));
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) OnPickerOk(dialog, *picker);
      if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SelectCityDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return PickerDlgProc(d, m, w, l); }
INT_PTR CALLBACK SelectZipDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return PickerDlgProc(d, m, w, l); }
INT_PTR CALLBACK SelectHighwayDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return PickerDlgProc(d, m, w, l); }

// The kind must match the type behind the slot, since the void pointer is cast by kind alone. The
// picker lives on this stack frame, which is enough because the dialog is modal.
int RunPicker(int id, DLGPROC proc, HWND owner, int kind, void **slot, picker_sort_t &sort) {
  picker_t picker{kind, slot, &sort, {}};
  return Confirmed(LanguageDialogBoxParam(id, owner, proc, reinterpret_cast<LPARAM>(&picker))) ? 1 : 0;
}

// ---- Level choices --------------------------------------------------------------------------

struct levels_t {
  std::set<uint32_t> *levels;
};

BOOL OnInitSelectLevels(HWND dialog, levels_t *state) {
  SetDialogState(dialog, state);
  HWND list = GetDlgItem(dialog, IDC_LEVEL_CHOICE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES,
               LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  ListInsertColumn(list, 0, u"Level", false);
  for (uint32_t level : OfferedLevels()) {
    const int at = ListInsertItemF(list, INT_MAX, level, "%s", ToUtf8(LevelRowText(level).c_str()).c_str());
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // State image 1 is an empty box and 2 a ticked one. The macro shifts the index left by 12
    // bits, so a level in the set gives 0x2000 and another 0x1000.
    item.state = INDEXTOSTATEIMAGEMASK(state->levels->count(level) ? 2 : 1);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
  }
  ListAutosizeColumns(list);
  return TRUE;
}

void OnSelectLevelsOk(HWND dialog, levels_t &state) {
  HWND list = GetDlgItem(dialog, IDC_LEVEL_CHOICE);
  // The set is rebuilt from the rows, so a level that was in it but isn't offered in the list is
  // dropped. Cancelling never gets here and keeps the set as it was.
  state.levels->clear();
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The shift undoes INDEXTOSTATEIMAGEMASK: 0x2000 becomes 2, ticked, and 0x1000 becomes 1, not
    // ticked.
    const UINT image = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK)) >> 12;
    // A row without its box counts as ticked.
    if (image != 1) state.levels->insert(static_cast<uint32_t>(ListGetItemData(list, i)));
  }
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK SelectLevelsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitSelectLevels(dialog, reinterpret_cast<levels_t *>(lparam));
  levels_t *state = DialogState<levels_t>(dialog);
  if (!state || message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) OnSelectLevelsOk(dialog, *state);
  if (LOWORD(wparam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}

}  // namespace

int SelectCityDialog(HWND owner, city_t **slot) {
  return RunPicker(IDD_SELECT_CITY, GuardedDialogProc<SelectCityDlgProc>, owner, 0, reinterpret_cast<void **>(slot),
                   CityPickerSort);
}

int SelectZipDialog(HWND owner, zip_t **slot) {
  return RunPicker(IDD_SELECT_ZIP, GuardedDialogProc<SelectZipDlgProc>, owner, 1, reinterpret_cast<void **>(slot),
                   ZipPickerSort);
}

int SelectHighwayDialog(HWND owner, highway_t **slot) {
  return RunPicker(IDD_SELECT_HIGHWAY, GuardedDialogProc<SelectHighwayDlgProc>, owner, 2,
                   reinterpret_cast<void **>(slot), HighwayPickerSort);
}

bool SelectLevelsDialog(HWND parent, std::set<uint32_t> &levels) {
  EnterLock(&MapLock);
  // Unlike in the city and item fills, the guard's scope here spans the whole modal dialog.
  cs_lock guard(&MapLock);
  levels_t state{&levels};
  // Only OK confirms: a dialog that cannot be made ends with 0 or -1.
  return Confirmed(LanguageDialogBoxParam(IDD_SELECT_LEVELS, parent, GuardedDialogProc<SelectLevelsDlgProc>,
                                          reinterpret_cast<LPARAM>(&state)));
}

INT_PTR CALLBACK SelectLevelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND combo = GetDlgItem(dialog, IDC_LEVEL_CHOICE);
  switch (message) {
    case WM_INITDIALOG: {
      // The parameter must point to a level that lives as long as the dialog: it is read here for
      // the first selection and written on OK.
      auto *level = reinterpret_cast<uint32_t *>(lparam);
      SetDialogState(dialog, level);
      for (uint32_t offered : OfferedLevels()) {
        const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(LevelRowText(offered).c_str())));
        // The level is kept as the row's data, so OK doesn't have to parse it from the text.
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), offered);
        // If the current level isn't offered, no row is selected.
        if (offered == *level) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      auto *level = DialogState<uint32_t>(dialog);
      if (!level) return FALSE;
      if (LOWORD(wparam) == IDOK) {
        const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        // With nothing selected CB_GETCURSEL gives -1 and the level keeps its value, yet the
        // dialog still ends with IDOK.
        if (at >= 0) *level = static_cast<uint32_t>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}
