// The "Input Box" (557) and the "Edit" dialogs (126 several lines, 513 one line).
#include "dialogs/input_dialogs_win32.h"

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/field_checks.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"

namespace {

// Lives on RunInputBox's stack, which is enough because the dialog is modal. The caller's number
// is written only on OK, so Cancel leaves it as it was.
struct input_box_t {
  uint32_t *value;
  const char16_t *prompt;
};

INT_PTR CALLBACK InputBoxDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG stores the pointer, and controls can send WM_COMMAND before that.
  input_box_t *box = DialogState<input_box_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      box = reinterpret_cast<input_box_t *>(lparam);
      SetDialogState(dialog, box);
      SetDlgItemTextW(dialog, IDC_INPUT_PROMPT, AsWide(box->prompt ? box->prompt : u""));
      SetDlgItemPrintf(dialog, IDC_INPUT_VALUE, "%u", static_cast<unsigned>(*box->value));
      // After the text: setting it counts as a change.
      EnableItem(dialog, IDOK, false);
      return TRUE;
    case WM_COMMAND: {
      if (!box) return FALSE;
      // The text is read into a local, so one that is no number cannot disturb the caller's value.
      uint32_t typed = 0;
      switch (LOWORD(wparam)) {
        case IDC_INPUT_VALUE:
          // Only the answer whether the text reads as a number matters here; the number itself is
          // read again on OK.
          if (HIWORD(wparam) == EN_CHANGE) EnableItem(dialog, IDOK, ReadUnsignedText(GetItemText(dialog, IDC_INPUT_VALUE), &typed));
          return TRUE;
        case IDOK:
          // Enter reaches here with OK grey too.
          if (!ReadUnsignedText(GetItemText(dialog, IDC_INPUT_VALUE), &typed)) return TRUE;
          *box->value = typed;
          return EndDialogWith(dialog, IDOK);
        case IDCANCEL:
          return EndDialogWith(dialog, IDCANCEL);
      }
      return FALSE;
    }
  }
  return FALSE;
}

// Shared between EditTextDialog and its procedure for one modal run; the caller's text is replaced
// only on OK.
struct edit_text_t {
  pstring *text;
  const char16_t *caption;
  bool changed;
};

INT_PTR CALLBACK EditTextDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  edit_text_t *edit = DialogState<edit_text_t>(dialog);
  switch (message) {
    case WM_INITDIALOG:
      edit = reinterpret_cast<edit_text_t *>(lparam);
      SetDialogState(dialog, edit);
      SetWindowTextW(dialog, AsWide(edit->caption ? edit->caption : u"Edit"));
      // A limit of 0 means the largest the control allows, instead of its default of about 32,000
      // characters.
      SendDlgItemMessageW(dialog, IDC_EDIT_TEXT, EM_LIMITTEXT, 0, 0);
      SetItemText(dialog, IDC_EDIT_TEXT, *edit->text);
      // Must follow the filling of the field: that can send EN_CHANGE, which would set the flag
      // and enable OK before the user typed anything.
      edit->changed = false;
      EnableItem(dialog, IDOK, false);
      return TRUE;
    case WM_COMMAND:
      if (!edit) return FALSE;
      switch (LOWORD(wparam)) {
        case IDC_EDIT_TEXT:
          if (HIWORD(wparam) == EN_CHANGE) {
            // Every edit counts, even one that brings back the first text, since nothing is
            // compared.
            edit->changed = true;
            EnableItem(dialog, IDOK, true);
          }
          return TRUE;
        case IDOK:
          // Enter can send IDOK while the button is disabled, so the flag is asked again.
          if (!edit->changed) return TRUE;
          *edit->text = GetItemText(dialog, IDC_EDIT_TEXT);
          return EndDialogWith(dialog, IDOK);
        case IDCANCEL:
          return EndDialogWith(dialog, IDCANCEL);
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int RunInputBox(HWND owner, uint32_t &value, const char16_t *prompt) {
  input_box_t box{&value, prompt};
  return RunConfirmedDialog(IDD_INPUT_BOX, owner, GuardedDialogProc<InputBoxDlgProc>, &box);
}

// Both templates share one procedure, so each must hold a field with the id IDC_EDIT_TEXT.
int EditTextDialog(HWND owner, pstring &text, const char16_t *caption, bool multi_line) {
  edit_text_t edit{&text, caption, false};
  return RunConfirmedDialog(multi_line ? IDD_EDIT_TEXT_MULTI : IDD_EDIT_TEXT, owner,
                            GuardedDialogProc<EditTextDlgProc>, &edit);
}

// Ask the matching check before reading a value: the two readers return a plain float, which
// leaves no room to report a text that is no number.
bool IsEditTextReal(HWND edit) { return IsRealText(GetControlText(edit)); }
float GetEditTextReal(HWND edit) { return RealTextValue(GetControlText(edit)); }
bool IsEditTextCoordinate(HWND edit, coordinate_kind kind) { return IsCoordinateText(GetControlText(edit), kind); }
float GetEditTextCoordinate(HWND edit, coordinate_kind kind) { return CoordinateTextValue(GetControlText(edit), kind); }
