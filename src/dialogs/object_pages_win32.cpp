/*
 * Keeps a dialog page's state from its creation to its destruction and does the window steps the
 * pages share. BeginPage has to come first, as it attaches the state and records the rectangles
 * FollowPageSize works from. Edits pass through NoteEdited, which records the control, so that
 * EditedText can later tell touched fields from untouched ones.
 */
#include "dialogs/object_pages_win32.h"

#include <commctrl.h>

#include "dialogs/dialog_helpers_win32.h"
#include "shell/shell_win32.h"

void BeginPage(HWND page, page_state_t *state, std::initializer_list<page_anchor_t> anchors) {
  SetDialogState(page, state);
  RECT client;
  GetClientRect(page, &client);
  state->laid_out = SIZE{client.right, client.bottom};
  for (const page_anchor_t &anchor : anchors) {
    HWND control = GetDlgItem(page, anchor.id);
    if (!control) continue;
    RECT r;
    GetWindowRect(control, &r);
    // The RECT is passed as two corner points, from screen to page client coordinates, which
    // MoveWindow expects for a child.
    MapWindowPoints(HWND_DESKTOP, page, reinterpret_cast<POINT *>(&r), 2);
    state->anchors.emplace_back(anchor, r);
  }
}

void EndPage(HWND page) {
  delete DialogState<page_state_t>(page);
  // Cleared so that PageMessage finds no state for later messages and returns FALSE.
  SetDialogState<page_state_t>(page, nullptr);
}

void FollowPageSize(HWND page, const page_state_t &state) {
  RECT client;
  GetClientRect(page, &client);
  // Measured from the first layout, not the last size, so errors cannot add up: laid out 300 wide
  // and now 340, dx is 40, and a kGrowWidth right edge at 290 goes to 330.
  const int dx = client.right - state.laid_out.cx, dy = client.bottom - state.laid_out.cy;
  for (const auto &[anchor, r] : state.anchors) {
    RECT to = r;
    if (anchor.how & kGrowWidth) to.right += dx;
    if (anchor.how & kGrowHeight) to.bottom += dy;
    if (anchor.how & kMoveDown) OffsetRect(&to, 0, dy);
    if (anchor.how & kMoveRight) OffsetRect(&to, dx, 0);
    MoveWindow(GetDlgItem(page, anchor.id), to.left, to.top, to.right - to.left, to.bottom - to.top, TRUE);
  }
}

void NoteChanged(HWND page, const page_state_t &state) {
  if (!state.filling) SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

void NoteEdited(HWND page, page_state_t &state, int id) {
  if (state.filling) return;
  state.edited.insert(id);
  NoteChanged(page, state);
}

std::optional<pstring> EditedText(HWND page, const page_state_t &state, int id) {
  // An emptied field still returns a value, the empty text; nullopt means untouched.
  if (!state.edited.count(id)) return std::nullopt;
  return GetItemText(page, id);
}

INT_PTR PageResult(HWND page, LONG_PTR result) {
  // A dialog procedure hands back a notification's result through DWLP_MSGRESULT, and the system
  // reads it only when the procedure returns TRUE.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

void SetButtonIcon(HWND page, int id, int icon) {
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  // Shared: the system keeps it for the life of the module.
  HANDLE image = LoadImageW(program, MAKEINTRESOURCEW(icon), IMAGE_ICON, 16, 16, LR_SHARED);
  if (image) SendDlgItemMessageW(page, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image));
}

void SetFieldText(HWND page, int id, const pstring &text) { SetItemText(page, id, text); }
