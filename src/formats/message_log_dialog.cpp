// The "Message Log" dialog: the whole log, read-only, with a Close button.
#include <string>

#include "formats/message_log.h"
#include "model/map_text.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"
#include "view/view_win32.h"

namespace {

BOOL OnInitDialog(HWND dialog) {
  HWND edit = GetDlgItem(dialog, IDC_MESSAGE_LOG_TEXT);
  if (SmallFont) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(SmallFont), FALSE);
  // A copy: the loader or a GPS thread may write on while the dialog is up. Lines quote the
  // map's bytes as they came from its file.
  const std::u16string log = CopyMessageLog();
  const pstring text = DecodeMapText(pstring(log.c_str()), CurrentMapTextCodePage());
  SetWindowTextW(edit, text.c_str() ? AsWide(text.c_str()) : L"");
  SetFocus(edit);
  return FALSE;  // the focus is set
}

INT_PTR CALLBACK MessageLogDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void ShowMessageLog() {
  DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_MESSAGE_LOG), MainWindow,
                  GuardedDialogProc<MessageLogDlgProc>, 0);
}
