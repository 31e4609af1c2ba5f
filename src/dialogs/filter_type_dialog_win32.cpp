// "Filter by Type" (558): "&Kind:", "&Type:" with its "..." button, OK and Cancel.
#include "dialogs/filter_type_dialog_win32.h"

#include "dialogs/change_type_dialog_win32.h"
#include "dialogs/dialog_helpers_win32.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_services.h"

namespace {

// Shows the working pair edit_kind and edit_code, not the confirmed kind and code. The text is
// built inside the locked block because it reads the map's type set; the control is updated from
// the local copy afterwards.
void ShowTypeText(HWND dialog, const type_filter_t &filter) {
  pstring text;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    text = FilterTypeText(TheMap.type_set, filter.edit_code, filter.edit_kind);
  }
  SetItemText(dialog, IDC_FILTER_TYPE_TEXT, text);
}

// The order of the names matters: the index k is both the position in the table and the kind value
// stored as item data. A kind outside 0..2 leaves the combo without a selection.
void FillKinds(HWND dialog, int32_t kind) {
  HWND combo = GetDlgItem(dialog, IDC_FILTER_KIND);
  const uint32_t names[3] = {kStrPoint, kStrPolyline, kStrPolygon};
  for (int32_t k = 0; k < 3; ++k) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(LoadResString(names[k]))));
    // The index returned by CB_ADDSTRING is used rather than k, as a sorted combo may place the
    // item elsewhere.
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), k);
    if (k == kind) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

// The choices made while the dialog is open go to edit_kind and edit_code; kind and code only
// serve as their starting values until OK calls ConfirmTypeFilter.
INT_PTR CALLBACK FilterByTypeDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto *filter = DialogState<type_filter_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      filter = reinterpret_cast<type_filter_t *>(lparam);
      SetDialogState(dialog, filter);
      FillKinds(dialog, filter->kind);
      filter->edit_kind = filter->kind;
      filter->edit_code = filter->code;
      ShowTypeText(dialog, *filter);
      return TRUE;
    case WM_COMMAND:
      if (!filter) return FALSE;
      switch (LOWORD(wparam)) {
        case IDC_FILTER_KIND:
          if (HIWORD(wparam) == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(dialog, IDC_FILTER_KIND);
            const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
            if (at != CB_ERR) {
              filter->edit_kind = static_cast<int32_t>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
              // A type code has meaning only within its kind, so a new kind drops the old code.
              // Going from polyline to polygon gives edit_kind 2 and edit_code 0, and the text is
              // then shown again for that pair.
              filter->edit_code = 0;
              ShowTypeText(dialog, *filter);
            }
          }
          return TRUE;
        case IDC_FILTER_TYPE_CHOOSE:
          if (ChangeObjectTypeDialog(dialog, filter->edit_kind, filter->edit_code)) ShowTypeText(dialog, *filter);
          return TRUE;
        case IDOK:
          ConfirmTypeFilter(*filter);
          return EndDialogWith(dialog, IDOK);
        case IDCANCEL:
          return EndDialogWith(dialog, IDCANCEL);
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int FilterByTypeDialog(type_filter_t &filter, HWND owner) {
  // The dialog edits a copy: Cancel leaves the caller's filter as it was.
  type_filter_t edited = filter;
  if (!Confirmed(LanguageDialogBoxParam(IDD_FILTER_TYPE, owner, GuardedDialogProc<FilterByTypeDlgProc>,
                                        reinterpret_cast<LPARAM>(&edited))))
    return 0;
  filter = edited;
  return 1;
}
