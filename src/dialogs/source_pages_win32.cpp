// The "Source" page (121), the "Source Text" dialog (120) and the "Extras" page (124).
#include <windows.h>
#include <commctrl.h>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/list_view_win32.h"
#include "dialogs/object_pages_win32.h"
#include "dialogs/input_dialogs_win32.h"
#include "dialogs/source_pages.h"
#include "foundation/format_text.h"
#include "platform/win32/guarded_proc.h"
#include "resource_ids.h"
#include "view/drawing_resources.h"

// Font and text go in before the selection, because the selected units are offsets into the new
// text. Used by both the property page and the Source Text dialog.
void ShowSource(HWND dialog, const file_source_t &source) {
  HWND text = GetDlgItem(dialog, IDC_SOURCE_TEXT);
  if (FixedFont) SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(FixedFont), FALSE);
  SetControlText(text, source.text);
  SendMessageW(text, EM_SETSEL, static_cast<WPARAM>(source.select_start), source.select_end);
  const LRESULT first = SendMessageW(text, EM_GETFIRSTVISIBLELINE, 0, 0);
  SendMessageW(text, EM_LINESCROLL, 0, source.first_visible_line - first);
}

namespace {

BOOL OnInitSourcePage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(page, lparam, {{IDC_SOURCE_TEXT, kGrowWidth | kGrowHeight},
                                                            {IDC_SRC_FILE, kGrowWidth}});
  source_page_t shown;
  LoadSourcePage(*state->object, shown);
  SetFieldText(page, IDC_SRC_FILE, shown.file_name);
  SetFieldText(page, IDC_SRC_ORDINAL, shown.ordinal);
  SetFieldText(page, IDC_SRC_LINE, shown.line);
  SetFieldText(page, IDC_SRC_OFFSET, shown.offset);
  SetFieldText(page, IDC_SRC_SIZE, shown.size);
  ShowSource(page, shown.source);
  if (!shown.text_enabled) {
    EnableItem(page, IDC_SOURCE_TEXT, false);
  } else {
    // The focus is set by hand, and FALSE is the WM_INITDIALOG answer that keeps the dialog
    // manager from moving it to its default control. A greyed text box cannot take the focus, so
    // it is skipped then.
    SetFocus(GetDlgItem(page, IDC_SOURCE_TEXT));
  }
  state->filling = false;
  return FALSE;
}

// ---- Extras ---------------------------------------------------------------------------------

void FillExtraKeyList(HWND list, const map_object_t &object) {
  // The list is emptied first because this also runs after an edit, when the old rows are still
  // there.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  const std::vector<extra_key_row_t> rows = ExtraKeyRows(object);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Key and value are passed as arguments to "%s", so a percent sign in the map's data is not
    // read as a format. The value goes to the index the insertion returned, which keeps it on the
    // same row as its key.
    const int at = ListInsertItemF(list, static_cast<int>(i), 0, "%s", ToUtf8(rows[i].key.c_str()).c_str());
    ListSetItemTextF(list, at, 1, "%s", ToUtf8(rows[i].value.c_str()).c_str());
  }
  // An object without extra lines shows a greyed list; a later edit that adds lines enables it
  // again through this same call.
  EnableWindow(list, rows.empty() ? FALSE : TRUE);
  ListAutosizeColumns(list);
}

BOOL OnInitExtrasPage(HWND page, LPARAM lparam) {
  auto *state = CreatePageState<page_state_t>(
      page, lparam,
      {{IDC_EXTRAS_LIST, kGrowWidth | kGrowHeight}, {IDC_EXTRAS_ADD, kMoveDown}, {IDC_EXTRAS_DELETE, kMoveDown},
       {IDC_EXTRAS_UP, kMoveDown}, {IDC_EXTRAS_DOWN, kMoveDown}, {IDC_EXTRAS_EDIT_TEXT, kMoveDown},
       {IDC_EXTRAS_NOTE, kMoveDown}});
  HWND list = GetDlgItem(page, IDC_EXTRAS_LIST);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // Both columns must exist before the list is filled, since FillExtraKeyList writes the value
  // into column 1 and then sizes the columns.
  ListInsertColumn(list, 0, u"Key", false);
  ListInsertColumn(list, 1, u"Value", false);
  FillExtraKeyList(list, *state->object);
  state->filling = false;
  return TRUE;
}

// Applied at once, as its own entry: the sheet's OK does not wait for it.
void EditExtrasAsText(HWND page, page_state_t &state) {
  pstring text = ExtraKeysEditText(*state.object);
  // Cancel leaves both the object and the list as they were.
  if (!EditTextDialog(page, text, u"Edit source", true)) return;
  ApplyExtraKeysText(state.object, text);
  // Refilled from the object rather than from the typed text, so the rows show the lines as they
  // were stored, after ApplyExtraKeysText has evened out the line ends and encoded them.
  FillExtraKeyList(GetDlgItem(page, IDC_EXTRAS_LIST), *state.object);
}

// What the "Source Text" dialog is given.
struct source_text_t {
  // Borrowed from the caller of ShowSourceText, not copied.
  const char16_t *path;
  // A byte offset, or with by_line a line number counted from 1.
  int64_t position;
  bool by_line;
};

}  // namespace

namespace {

void OnExtrasCommand(HWND page, page_state_t &state, int id, int code) {
  if (id == IDC_EXTRAS_EDIT_TEXT && code == BN_CLICKED) EditExtrasAsText(page, state);
}

// The source page only displays, so it has no command handler. The Extras page stores its edit
// from within its command handler, and both tables leave the remaining entries null.
constexpr page_handlers_t<page_state_t> kSourcePage{OnInitSourcePage, nullptr, nullptr, nullptr};
constexpr page_handlers_t<page_state_t> kExtrasPage{OnInitExtrasPage, OnExtrasCommand, nullptr, nullptr};

}  // namespace

INT_PTR CALLBACK SourcePageInit(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kSourcePage, page, message, wparam, lparam);
}

INT_PTR CALLBACK ExtraKeysDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  return PageMessage(kExtrasPage, page, message, wparam, lparam);
}

// No command opens it; kept with its template for the file viewer it shares with the page.
INT_PTR CALLBACK SourceTextDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto *what = reinterpret_cast<const source_text_t *>(lparam);
      file_source_t source;
      // Size -1 asks for the surroundings of the position, up to kSourceContext bytes on either
      // side, instead of an exact range. The result can be a local, since ShowSource hands its
      // contents to the control before this returns.
      ShowFileSource(what->path, what->by_line, what->position, -1, source);
      ShowSource(dialog, source);
      return TRUE;
    }
    case WM_COMMAND:
      // Both buttons just close the dialog, as nothing in it is stored; the button's id becomes
      // the dialog's result.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(dialog, LOWORD(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

void ShowSourceText(HWND owner, const char16_t *path, int64_t position, bool by_line) {
  // The structure lives on this stack frame and the dialog procedure reads it only during
  // WM_INITDIALOG, so code that needs it in a later message would have to keep the pointer itself.
  source_text_t what{path, position, by_line};
  LanguageDialogBoxParam(IDD_SOURCE_TEXT, owner, GuardedDialogProc<SourceTextDlgProc>, reinterpret_cast<LPARAM>(&what));
}
