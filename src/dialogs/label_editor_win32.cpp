/*
 * Keeps one modeless window for the state in LabelEditor. Showing creates the window if needed,
 * arms the state and fills the edit box. OK applies the text, and a cleared armed flag then tells
 * the dialog procedure to destroy the window, while a refused text leaves window and state as they
 * are. ModelessLabelActive is raised after arming and lowered by a finished apply or a cancel.
 */
#include "dialogs/label_editor_win32.h"

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/label_editor.h"
#include "platform/win32/guarded_proc.h"
#include "platform/wince/wince_shell.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

HWND Editor = nullptr;

// Over the top of the map, below the strip at the top of the screen.
void PlaceEditor(HWND dialog) {
  RECT r;
  GetWindowRect(dialog, &r);
  const int width = r.right - r.left;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  // A dialog wider than the screen starts at the left edge: (240 - 300) / 2 gives -30, which
  // becomes 0.
  SetWindowPos(dialog, nullptr, x > 0 ? x : 0, kMenuBarHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CloseEditor(HWND dialog) {
  DestroyWindow(dialog);
  Editor = nullptr;
}

}  // namespace

HWND LabelEditorWindow() { return Editor; }

void ShowLabelEditor() {
  if (!LabelEditorApplies()) return;
  if (!Editor) {
    HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
    Editor = CreateDialogParamW(program, MAKEINTRESOURCEW(IDD_LABEL_EDITOR), MainWindow,
                                GuardedDialogProc<LabelEditorDlgProc>, 0);
    if (!Editor) {
      MessageBoxW(MainWindow, L"Could not create window.", L"Err", MB_OK | MB_ICONERROR);
      return;
    }
  }
  pstring label;
  // The selection was checked under an earlier hold of the lock and may have changed since; arming
  // also fails when the label cannot be placed.
  if (!ArmLabelEditor(LabelEditor, label)) {
    // Not armed: whatever it was armed for before stays.
    if (LabelEditor.armed) ShowWindow(Editor, SW_SHOW);
    return;
  }
  ModelessLabelActive = 1;
  SetItemText(Editor, IDC_LABEL_EDIT, label);
  ShowWindow(Editor, SW_SHOW);
  SetFocus(GetDlgItem(Editor, IDC_LABEL_EDIT));
  // Start 0 and end -1 select the whole text, so typing replaces the old label.
  SendDlgItemMessageW(Editor, IDC_LABEL_EDIT, EM_SETSEL, 0, -1);
}

void ApplyLabelEditor() {
  if (!LabelEditor.armed) return;
  const pstring typed = Editor ? GetItemText(Editor, IDC_LABEL_EDIT) : pstring();
  if (ApplyLabelEdit(LabelEditor, typed) == label_apply_t::kRefused) {
    // The typed text stays for the user to mend.
    if (Editor) SetFocus(GetDlgItem(Editor, IDC_LABEL_EDIT));
    return;
  }
  ModelessLabelActive = 0;
  if (MainWindow) SetFocus(MainWindow);
  // Only hidden here; the IDOK branch destroys it afterwards.
  if (Editor) ShowWindow(Editor, SW_HIDE);
}

INT_PTR CALLBACK LabelEditorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
      PlaceEditor(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_LABEL_EDIT:
          if (HIWORD(wparam) == EN_SETFOCUS) SHFullScreen(dialog, SHFS_SHOWSIPBUTTON);
          if (HIWORD(wparam) == EN_KILLFOCUS) SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
          return TRUE;
        case IDOK:
          ApplyLabelEditor();
          // Still armed means the text was refused, and the window must stay for another try.
          if (!LabelEditor.armed) CloseEditor(dialog);
          return TRUE;
        case IDCANCEL:
          DisarmLabelEditor(LabelEditor);
          ModelessLabelActive = 0;
          CloseEditor(dialog);
          if (MainWindow) SetFocus(MainWindow);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      // Covers destruction that does not come through CloseEditor, so that no stale handle stays
      // behind.
      if (Editor == dialog) Editor = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
