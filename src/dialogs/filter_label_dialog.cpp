// The "Filter by Label" dialog (559): "Find what:", two check boxes, OK and Cancel.
#include "dialogs/filter_label_dialog.h"

#include <windows.h>

#include <vector>

#include "model/map_text.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

label_filter_t *Filter(HWND dialog) {
  return reinterpret_cast<label_filter_t *>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

void ReadText(HWND dialog, label_filter_t &filter) {
  HWND edit = GetDlgItem(dialog, IDC_FILTER_LABEL_TEXT);
  const int n = GetWindowTextLengthW(edit);
  std::vector<wchar_t> text(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(edit, text.data(), n + 1);
  filter.text = EncodeMapText(pstring(AsU16(text.data())), CurrentMapTextCodePage());
}

INT_PTR CALLBACK FilterByLabelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto *filter = reinterpret_cast<label_filter_t *>(lparam);
      SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
      const pstring shown = DecodeMapText(filter->text, CurrentMapTextCodePage());
      SetDlgItemTextW(dialog, IDC_FILTER_LABEL_TEXT, shown.c_str() ? AsWide(shown.c_str()) : L"");
      return TRUE;
    }
    case WM_COMMAND:
      // Result 0 is OK for the launcher.
      if (LOWORD(wparam) == IDOK) {
        if (label_filter_t *filter = Filter(dialog)) ReadText(dialog, *filter);
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

bool ShowFilterByLabelDialog(label_filter_t &filter) {
  return DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_FILTER_LABEL), MainWindow,
                         GuardedDialogProc<FilterByLabelDlgProc>, reinterpret_cast<LPARAM>(&filter)) == 0;
}
