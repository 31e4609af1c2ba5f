// Dialog 579 "Slice Map": "Cell width:" and "Cell height:" edits, each followed by "(deg)", then
// OK and Cancel. OK is grey until both fields hold a cell size the page model accepts.
#include <windows.h>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/input_dialogs_win32.h"
#include "dialogs/slice_map_dialog.h"
#include "platform/win32/guarded_proc.h"
#include "resource_ids.h"

namespace {

bool Accepted(HWND dialog, int id) {
  HWND edit = GetDlgItem(dialog, id);
  return IsSliceCellSize(IsEditTextReal(edit), IsEditTextReal(edit) ? GetEditTextReal(edit) : 0.0);
}

void UpdateOk(HWND dialog) {
  EnableItem(dialog, IDOK, Accepted(dialog, IDC_SLICE_WIDTH) && Accepted(dialog, IDC_SLICE_HEIGHT));
}

void OnInitDialog(HWND dialog, slice_cells_t *cells) {
  SetDialogState(dialog, cells);
  SetUpFullScreenDialog(dialog);
  const slice_map_texts_t texts = ReadSliceMapTexts();
  for (int id : {IDC_SLICE_WIDTH, IDC_SLICE_HEIGHT})
    SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(kSliceTextLimit), 0);
  SetItemText(dialog, IDC_SLICE_WIDTH, texts.width);
  SetItemText(dialog, IDC_SLICE_HEIGHT, texts.height);
  UpdateOk(dialog);
}

INT_PTR OnCommand(HWND dialog, int id, int code) {
  slice_cells_t *cells = DialogState<slice_cells_t>(dialog);
  if (!cells) return FALSE;
  switch (id) {
    case IDC_SLICE_WIDTH:
    case IDC_SLICE_HEIGHT:
      if (code != EN_CHANGE) return FALSE;
      UpdateOk(dialog);
      return TRUE;
    case IDOK:
      // Enter reaches OK also while it is grey.
      if (!Accepted(dialog, IDC_SLICE_WIDTH) || !Accepted(dialog, IDC_SLICE_HEIGHT)) return TRUE;
      StoreSliceMapTexts({GetItemText(dialog, IDC_SLICE_WIDTH), GetItemText(dialog, IDC_SLICE_HEIGHT)});
      cells->width = GetEditTextReal(GetDlgItem(dialog, IDC_SLICE_WIDTH));
      cells->height = GetEditTextReal(GetDlgItem(dialog, IDC_SLICE_HEIGHT));
      return EndDialogWith(dialog, IDOK);
    case IDCANCEL:
      return EndDialogWith(dialog, IDCANCEL);
  }
  return FALSE;
}

INT_PTR CALLBACK SliceMapDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<slice_cells_t *>(lparam));
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
  }
  return FALSE;
}

}  // namespace

// Ends with IDOK or IDCANCEL: 0, which a dialog that cannot be made also returns, never reads as
// confirmed, so the cells are never taken unfilled.
bool SliceMapWithDialog() {
  slice_cells_t cells;
  return RunConfirmedDialog(IDD_SLICE_MAP, nullptr, GuardedDialogProc<SliceMapDlgProc>, &cells) &&
         SliceMapWithCells(cells);
}
