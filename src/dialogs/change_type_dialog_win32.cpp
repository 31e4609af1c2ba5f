// The "Change Object Type" dialog (101): the code field, the Label field and the type list of
// the map's type set for one kind, sortable by either column.
#include "dialogs/change_type_dialog_win32.h"

#include <commctrl.h>

#include "dialogs/change_type_page.h"
#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/list_view_win32.h"
#include "editing/actions/type_list_helpers.h"
#include "editing/actions/type_list_helpers_win32.h"
#include "foundation/format_text.h"
#include "editing/operations/selection_type.h"
#include "foundation/format_text.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/view_services.h"

namespace {

// Lives on the stack of ChangeObjectTypeDialog for the whole modal run. Its address travels in the
// init message's lparam into the window's user data, which is how the handlers below reach the
// same page.
struct dialog_state_t {
  change_type_page_t page;
  // In: the code shown first; out: the one confirmed.
  uint16_t *code = nullptr;
  // Set while WM_INITDIALOG fills the controls: their notifications are not the user's.
  bool filling = false;
};

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_CHANGE_TYPE_LIST); }

// OK and Apply are switched together because both act on the code field and need it to hold a
// readable code.
void EnableConfirm(HWND dialog, bool enabled) {
  EnableItem(dialog, IDOK, enabled);
  EnableItem(dialog, IDC_CHANGE_TYPE_APPLY, enabled);
}

// The list row whose data word is `code`; -1 for none.
int RowOfCode(HWND list, uint16_t code) {
  // Matching on the data word instead of the position keeps this right after a sort, when list
  // positions no longer agree with page.rows. The start index of -1 makes the search include the
  // first item.
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = code;
  return static_cast<int>(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

// The text a row shows in `column`, made again from the row.
void RowCell(const type_row_t &row, int column, char16_t (&cell)[kTypeListCellUnits + 1]) {
  // Must give the same text that FillList puts into the list, or the order would not fit what is
  // shown. Code 0x2a reads "0x002a"; a type without a name gives an empty cell.
  if (column == 0)
    FormatText(cell, kTypeListCellUnits + 1, "0x%04x", row.code);
  else
    FormatText(cell, kTypeListCellUnits + 1, "%s", ToUtf8(row.name ? row.name : u"").c_str());
}

// Rows are compared by the cells their data words (codes) give: under Wine the row indices of
// LVM_SORTITEMSEX point into the array being sorted, so the list's own cells cannot be read.
int CALLBACK CompareRowsByCode(LPARAM a, LPARAM b, LPARAM page) {
  return GuardedCall(0, [&] {
    const auto &rows = reinterpret_cast<const change_type_page_t *>(page)->rows;
    // Each data word is taken back to its row by a linear search, so `page` must be the one whose
    // rows filled the list.
    const int ra = FindTypeRow(rows, static_cast<uint16_t>(a)), rb = FindTypeRow(rows, static_cast<uint16_t>(b));
    // A code without a row compares as equal, which keeps -1 from being used as an index.
    if (ra < 0 || rb < 0) return 0;
    char16_t cell_a[kTypeListCellUnits + 1], cell_b[kTypeListCellUnits + 1];
    RowCell(rows[static_cast<size_t>(ra)], TypeListSortColumn, cell_a);
    RowCell(rows[static_cast<size_t>(rb)], TypeListSortColumn, cell_b);
    return CompareTypeListCells(cell_a, cell_b);
  });
}

// A negative sort column means that no column is chosen, and the rows then keep the type set's
// order. The list sorts before SendMessageW returns, so the pointer to `page` is only needed
// during the call.
void SortRows(HWND list, const change_type_page_t &page) {
  if (TypeListSortColumn < 0) return;
  SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&page), reinterpret_cast<LPARAM>(CompareRowsByCode));
}

void ShowRow(HWND list, int row) {
  if (row >= 0) SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void FillList(HWND list, const change_type_page_t &page) {
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(page.image_list));
  ListInsertColumn(list, 0, u"Code", false);
  ListInsertColumn(list, 1, u"Description", false);
  for (size_t i = 0; i < page.rows.size(); ++i) {
    const type_row_t &row = page.rows[i];
    // The code becomes the item's data word. Finding a row, sorting and reading the selected type
    // all rely on it, since an item's position changes with each sort.
    const int at = ListInsertItemF(list, static_cast<int>(i), row.code, "0x%04x", row.code);
    ListSetItemImage(list, at, row.image);
    ListSetItemTextF(list, at, 1, "%s", ToUtf8(row.name ? row.name : u"").c_str());
  }
  // start_row is an index into page.rows and equals the list position only until SortRows runs, so
  // the selection has to be made before sorting.
  if (page.start_row >= 0) ListSelectItem(list, page.start_row);
  ListAutosizeColumns(list);
  SortRows(list, page);
  // The selected item may have moved in the sort, so its position is asked from the list again.
  ShowRow(list, ListGetFirstSelected(list));
}

// The state is stored before the controls are filled, so notifications sent meanwhile already find
// it, and `filling` makes them do nothing. Without the flag, setting the code field could run
// OnCodeChanged while the list is still empty.
BOOL OnInitDialog(HWND dialog, dialog_state_t *state) {
  SetUpFullScreenDialog(dialog);
  SetDialogState(dialog, state);
  state->filling = true;
  ShowTypeCode(dialog, *state->code);
  FillList(List(dialog), state->page);
  if (state->page.labelled) SetItemText(dialog, IDC_CHANGE_TYPE_LABEL, state->page.shown_label);
  // When the set has no row for the start code, OK and Apply stay disabled until the user types a
  // readable code or picks a row.
  EnableConfirm(dialog, state->page.start_row >= 0);
  state->filling = false;
  return TRUE;
}

// Any code the field can be read as is accepted, even one without a row in the list. The list only
// follows: the old selection goes first, so a code it does not contain leaves no other type
// marked.
void OnCodeChanged(HWND dialog) {
  uint16_t code;
  if (!ReadTypeCodeField(dialog, code)) {
    EnableConfirm(dialog, false);
    return;
  }
  EnableConfirm(dialog, true);
  HWND list = List(dialog);
  ListSelectItem(list, -1);
  const int row = RowOfCode(list, code);
  if (row >= 0) {
    ListSelectItem(list, row);
    ShowRow(list, row);
  }
}

void OnOk(HWND dialog, dialog_state_t &state) {
  uint16_t code;
  // A double tap or Enter in the list gets here without the OK button, so its disabled state is no
  // protection and the field is checked again.
  if (!ReadTypeCodeField(dialog, code)) return;
  *state.code = code;
  SetFocus(MainWindow);
  // The label step decides whether the dialog may close. A refused label returns before EndDialog,
  // so the typed text stays for correction. An accepted one is already stored here, while the type
  // change is left to the caller after the dialog ends.
  switch (ApplyTypedLabel(state.page, GetItemText(dialog, IDC_CHANGE_TYPE_LABEL))) {
    case typed_label_t::kNotAscii7:
      ShowError("%s", kNotAscii7Error);
      return;
    case typed_label_t::kRenamed:
      RedrawMap();
      break;
    case typed_label_t::kUnchanged:
      break;
  }
  EndDialog(dialog, IDOK);
}

// A tap on the current sort column flips the direction, while another column takes over the
// direction in force: descending by column 0, then a tap on column 1, gives descending by column
// 1. Both settings outlive the dialog, so FillList sorts by the same column next time.
void OnColumnClick(HWND dialog, const change_type_page_t &page, int column) {
  if (column == TypeListSortColumn)
    TypeListSortAscending = !TypeListSortAscending;
  else
    TypeListSortColumn = column;
  SortRows(List(dialog), page);
}

LRESULT OnListNotify(HWND dialog, dialog_state_t &state, NMHDR *header) {
  switch (header->code) {
    case LVN_COLUMNCLICK:
      OnColumnClick(dialog, state.page, reinterpret_cast<NMLISTVIEW *>(header)->iSubItem);
      return 0;
    case LVN_ITEMCHANGED: {
      const auto *change = reinterpret_cast<NMLISTVIEW *>(header);
      // The list also reports focus changes and deselection here. Going from row 2 to row 5
      // reports both rows, and only row 5, which turns from unselected to selected, may write the
      // code field.
      const bool selected = (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
      if (!selected || state.filling || change->iItem < 0) return 0;
      ShowTypeCode(dialog, static_cast<uint16_t>(ListGetItemData(header->hwndFrom, change->iItem)));
      EnableConfirm(dialog, true);
      return 0;
    }
    // The row itself is not read: OnOk takes the code field, which the selection change has filled
    // before.
    case NM_DBLCLK:
    case NM_RETURN:
      OnOk(dialog, state);
      return 0;
    default:
      return 0;
  }
}

void OnCommand(HWND dialog, dialog_state_t &state, int id, int code) {
  switch (id) {
    case IDC_CHANGE_TYPE_CODE:
    case IDC_CHANGE_TYPE_LABEL:
      // The input panel button is shown only while one of the two edit fields has the focus.
      if (code == EN_SETFOCUS) SHFullScreen(dialog, SHFS_SHOWSIPBUTTON);
      if (code == EN_KILLFOCUS) SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
      if (id == IDC_CHANGE_TYPE_CODE && code == EN_CHANGE && !state.filling) OnCodeChanged(dialog);
      return;
    // Apply retypes the selection at once and leaves the dialog open. It does not touch the label,
    // and a later Cancel does not take the change back.
    case IDC_CHANGE_TYPE_APPLY: {
      uint16_t value;
      if (ReadTypeCodeField(dialog, value)) ChangeSelectionType(value, state.page.kind);
      return;
    }
    case IDOK:
      return OnOk(dialog, state);
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return;
    default:
      return;
  }
}

INT_PTR CALLBACK ChangeTypeDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return OnInitDialog(dialog, reinterpret_cast<dialog_state_t *>(lparam));
  dialog_state_t *state = DialogState<dialog_state_t>(dialog);
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, when no state is stored yet.
  if (!state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(dialog, *state, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_NOTIFY: {
      auto *header = reinterpret_cast<NMHDR *>(lparam);
      if (header->idFrom != IDC_CHANGE_TYPE_LIST) return FALSE;
      // A dialog procedure's return value only says whether the message was handled; the answer
      // for the control has to go through DWLP_MSGRESULT.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, OnListNotify(dialog, *state, header));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// The default set must be installed before the page is loaded, because the rows and the image list
// are read from the set the map has at that moment.
bool ChangeObjectTypeDialog(HWND parent, int kind, uint16_t &code) {
  InstallDefaultTypeSetForTypeChange();
  dialog_state_t state;
  state.code = &code;
  LoadChangeTypePage(state.page, kind, code);
  return Confirmed(LanguageDialogBoxParam(IDD_CHANGE_TYPE, parent, GuardedDialogProc<ChangeTypeDlgProc>,
                                          reinterpret_cast<LPARAM>(&state)));
}

// The dialog works on a local code, so the kind's last code is replaced only after OK.
void EditSelectionType(HWND parent) {
  if (!CanChangeSelectionType()) return;
  int kind;
  uint16_t code;
  TypeOfFirstRetypableObject(kind, code);
  if (!ChangeObjectTypeDialog(parent, kind, code)) return;
  ChangeSelectionType(code, kind);
  LastTypeByKind[kind] = code;
}

// The range check protects the index into LastTypeByKind. The dialog receives that entry by
// reference and writes the chosen code into it, so no separate store follows as in
// EditSelectionType.
void ChangeSelectionTypeForKind(HWND parent, int kind) {
  if (kind < 0 || kind > 2 || !CanChangeSelectionType()) return;
  if (ChangeObjectTypeDialog(parent, kind, LastTypeByKind[kind])) ChangeSelectionType(LastTypeByKind[kind], kind);
}
