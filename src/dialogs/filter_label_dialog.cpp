// The "Filter by Label" dialog (559): "Find what:", two check boxes, OK and Cancel.
#include "dialogs/filter_label_dialog.h"

#include <windows.h>

#include "dialogs/dialog_helpers_win32.h"
#include "platform/win32/guarded_proc.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

// The caller's filter is written only on IDOK, so Cancel leaves its text as it was. Messages that
// arrive before WM_INITDIALOG find no state stored yet, which is why the OK branch tests the
// pointer.
INT_PTR CALLBACK FilterByLabelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto *filter = reinterpret_cast<label_filter_t *>(lparam);
      SetDialogState(dialog, filter);
      SetItemMapText(dialog, IDC_FILTER_LABEL_TEXT, filter->text);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        if (auto *filter = DialogState<label_filter_t>(dialog)) filter->text = GetItemMapText(dialog, IDC_FILTER_LABEL_TEXT);
        return EndDialogWith(dialog, IDOK);
      }
      if (LOWORD(wparam) == IDCANCEL) {
        return EndDialogWith(dialog, IDCANCEL);
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

// DialogBoxParamW returns only after the dialog has ended, so the address of the caller's filter
// stays valid for as long as the procedure uses it.
bool ShowFilterByLabelDialog(label_filter_t &filter) {
  return Confirmed(DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_FILTER_LABEL), MainWindow,
                                   GuardedDialogProc<FilterByLabelDlgProc>, reinterpret_cast<LPARAM>(&filter)));
}
