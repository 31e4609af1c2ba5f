#pragma once
// Plumbing that every dialog and property page shares, so that none repeats it: a control's text
// as pstring, the dialog's state in its window's user data, the full-screen set-up, running a
// template of the current language module, and what counts as confirmed.
//
//   case WM_INITDIALOG: SetDialogState(dialog, reinterpret_cast<state_t *>(lparam)); ...
//   state_t *state = DialogState<state_t>(dialog);
//   if (!Confirmed(LanguageDialogBoxParam(IDD_X, owner, GuardedDialogProc<XDlgProc>, param))) ...
#include <windows.h>

#include "foundation/format_text.h"
#include "foundation/pstring.h"
#include "model/map_text.h"

// The whole text of a control, however long.
pstring GetControlText(HWND control);
inline pstring GetItemText(HWND dialog, int id) { return GetControlText(GetDlgItem(dialog, id)); }
// An empty pstring clears the control.
void SetControlText(HWND control, const pstring &text);
inline void SetItemText(HWND dialog, int id, const pstring &text) { SetControlText(GetDlgItem(dialog, id), text); }
// Map text in a control (labels, names, every text the map holds): shown in the letters of the
// current map's code page, and what was typed read back in the map's form (model/map_text.h).
inline void SetItemMapText(HWND dialog, int id, const pstring &map_text) {
  SetItemText(dialog, id, DecodeMapText(map_text, CurrentMapTextCodePage()));
}
inline pstring GetItemMapText(HWND dialog, int id) {
  return EncodeMapText(GetItemText(dialog, id), CurrentMapTextCodePage());
}
// printf into UTF-8, cut to 519 units, as the item's text. Text from maps or the user goes in
// as an argument ("%s" with ToUtf8), never as the format.
void SetDlgItemPrintf(HWND dialog, int id, const char *format, ...) TROVA_PRINTF(3, 4);

inline void EnableItem(HWND dialog, int id, bool enabled) { EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE); }

// The state a dialog keeps for its life: stored at WM_INITDIALOG (or a page's creation), read by
// every later message. Null before it is stored, for messages that come first.
template <typename State>
void SetDialogState(HWND dialog, State *state) {
  SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}
template <typename State>
State *DialogState(HWND dialog) {
  return reinterpret_cast<State *>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

// Full-screen set-up of a dialog that has a Done button and is sized to the screen without a
// menu bar of its own, then the shared InitFullScreenDialog (input panel down, task bar, the
// dialog menu bar).
void SetUpFullScreenDialog(HWND dialog);

// A property sheet maximised as on the handheld: frameless between the strip at the top of the
// screen (its title) and the menu bar, its tabs and buttons moved with it; done once per sheet. Each page calls FitPageToSheet when
// it becomes active, which sizes it to the tabs' display area (and sizes the sheet first).
void SizeSheetToScreen(HWND sheet);
void FitPageToSheet(HWND page);

// Template `id` of the current language module (for property pages); null when it has none.
const DLGTEMPLATE *LanguageDialogTemplate(int id);
// Runs dialog template `id` of the current language module modally over `owner` (MainWindow when
// null). The dialog's end code; -1 when the template is missing or the dialog cannot be made.
INT_PTR LanguageDialogBoxParam(int id, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR LanguageDialogBox(int id, HWND owner, DLGPROC proc) { return LanguageDialogBoxParam(id, owner, proc, 0); }

// Only OK confirms: a dialog box also ends with 0 when it cannot be made (a bad owner), and with
// -1 when its template is missing, so neither may read as success.
inline bool Confirmed(INT_PTR result) { return result == IDOK; }
// The dialog run over its state: 1 when it ended with OK, else 0.
inline int RunConfirmedDialog(int id, HWND owner, DLGPROC proc, void *state) {
  return Confirmed(LanguageDialogBoxParam(id, owner, proc, reinterpret_cast<LPARAM>(state))) ? 1 : 0;
}
// Ends the dialog with `result`; the answer of a handled command.
inline INT_PTR EndDialogWith(HWND dialog, INT_PTR result) {
  EndDialog(dialog, result);
  return TRUE;
}
