// Dialog 573 "Convert Labels": five radio buttons for the mode, the transliteration tables in a
// drop-down list below the last one, OK and Cancel. The page model decides; this mirrors it.
#include <windows.h>

#include "dialogs/convert_labels_dialog.h"
#include "dialogs/dialog_helpers_win32.h"
#include "model/transliteration.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"

namespace {

// `page` is the working copy, and `result` points to the caller's choice, which is written only on
// OK, so Cancel leaves it unchanged.
struct convert_labels_state_t {
  label_conversion_t *result;
  convert_labels_page_t page;
};

void ShowPage(HWND dialog, const convert_labels_page_t &page) {
  // The radio buttons' ids must be consecutive and in the order of the modes: mode 2 checks the
  // button IDC_CONVERT_UPPER + 2.
  CheckRadioButton(dialog, IDC_CONVERT_UPPER, IDC_CONVERT_TRANSLITERATE, IDC_CONVERT_UPPER + page.choice.mode);
  EnableItem(dialog, IDC_CONVERT_TRANSLITERATE, page.transliterate_enabled);
  EnableItem(dialog, IDC_CONVERT_TABLES, page.table_list_enabled);
}

void OnInitDialog(HWND dialog, convert_labels_state_t *state) {
  SetDialogState(dialog, state);
  SetUpFullScreenDialog(dialog);
  // The tables must be loaded before the page is opened, since it takes its names and its
  // selection from them.
  LoadTransliterationTables();
  state->page = OpenConvertLabelsPage(*state->result, TransliterationTables, GetUserDefaultLangID());
  HWND list = GetDlgItem(dialog, IDC_CONVERT_TABLES);
  // Names go in by table order, and the list has to keep that order because its row number is
  // later used as an index into TransliterationTables.
  for (const pstring &name : state->page.table_names)
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AsWide(name.c_str())));
  // A selected_table of -1 leaves the drop-down list with no selection.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(state->page.selected_table), 0);
  ShowPage(dialog, state->page);
}

INT_PTR OnCommand(HWND dialog, int id, int code) {
  convert_labels_state_t *state = DialogState<convert_labels_state_t>(dialog);
  if (!state) return FALSE;
  switch (id) {
    case IDC_CONVERT_UPPER:
    case IDC_CONVERT_LOWER:
    case IDC_CONVERT_CAPITALIZE:
    case IDC_CONVERT_CAPITALIZE_ALL:
    case IDC_CONVERT_TRANSLITERATE:
      if (code != BN_CLICKED) return FALSE;
      ChooseConversionMode(state->page, id - IDC_CONVERT_UPPER);
      // The mode decides whether the table list is enabled, so the controls are refreshed after
      // each change.
      ShowPage(dialog, state->page);
      return TRUE;
    case IDC_CONVERT_TABLES:
      if (code != CBN_SELCHANGE) return FALSE;
      // Without a selection CB_GETCURSEL gives -1, which ChooseConversionTable ignores.
      ChooseConversionTable(state->page, TransliterationTables,
                            static_cast<int32_t>(SendDlgItemMessageW(dialog, IDC_CONVERT_TABLES, CB_GETCURSEL, 0, 0)));
      return TRUE;
    case IDOK:
      *state->result = state->page.choice;
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ConvertLabelsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<convert_labels_state_t *>(lparam));
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
  }
  return FALSE;
}

}  // namespace

bool ShowConvertLabelsDialog(label_conversion_t &choice) {
  convert_labels_state_t state{&choice, {}};
  // The null owner makes LanguageDialogBoxParam use the main window.
  return Confirmed(LanguageDialogBoxParam(IDD_CONVERT_LABELS, nullptr, GuardedDialogProc<ConvertLabelsDlgProc>,
                                          reinterpret_cast<LPARAM>(&state)));
}

bool ConvertLabelsWithDialog() {
  label_conversion_t choice;
  // Cancel and a choice without effect, such as transliterating with no table, both return before
  // the pass starts.
  if (!ShowConvertLabelsDialog(choice) || !ConversionCanChangeLabels(choice)) return false;
  return ConvertLabels(choice);
}
