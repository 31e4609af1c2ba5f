// The "Save as..." dialog (665): the path in an edit box, "..." for the file browser.
#include <windows.h>

#include <memory>

#include "formats/map_loading.h"
#include "formats/map_saving.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "shell/shell_win32.h"

namespace {

// Shared by SaveAsDialog and the dialog procedure for one run of the dialog. The path goes in as
// the proposal and comes out as the answer; the extra unit holds the terminator.
struct save_as_state_t {
  const char16_t *extension;
  char16_t path[kMapPathUnits + 1];
};

// Null until WM_INITDIALOG has stored the pointer, so a handler for messages that can come earlier
// has to test it.
save_as_state_t *State(HWND dialog) {
  return reinterpret_cast<save_as_state_t *>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

void ShowPath(HWND dialog, const char16_t *path) { SetDlgItemTextW(dialog, IDC_SAVE_AS_PATH, AsWide(path)); }

INT_PTR CALLBACK SaveAsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto *state = reinterpret_cast<save_as_state_t *>(lparam);
      SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
      InitFullScreenDialog(dialog, IDM_DIALOG_MENU_BAR);
      // Only the part after the last dot of the file name is replaced: with "mp", "map.v2" becomes
      // "map.mp" and "a.b\map" becomes "a.b\map.mp". A result too long for the buffer leaves the
      // path as it was.
      ForceExtension(state->path, kMapPathUnits + 1, state->extension);
      ShowPath(dialog, state->path);
      // The whole proposal selected, so that typing replaces it (a multi-line edit is not
      // selected by the dialog's own focus).
      HWND edit = GetDlgItem(dialog, IDC_SAVE_AS_PATH);
      SetFocus(edit);
      SendMessageW(edit, EM_SETSEL, 0, -1);
      // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
      return FALSE;
    }
    case WM_COMMAND: {
      save_as_state_t *state = State(dialog);
      if (!state) return FALSE;
      switch (LOWORD(wparam)) {
        case IDOK: {
          // A typed name keeps whatever extension the user wrote.
          wchar_t text[kMapPathUnits + 1] = {};
          // The count includes the terminator, so longer text is cut to kMapPathUnits units.
          GetDlgItemTextW(dialog, IDC_SAVE_AS_PATH, text, kMapPathUnits + 1);
          const char16_t *typed = AsU16(text);
          size_t i = 0;
          for (; typed[i] && i < kMapPathUnits; ++i) state->path[i] = typed[i];
          state->path[i] = 0;
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_SAVE_AS_BROWSE: {
          wchar_t chosen[kMapPathUnits + 1] = {};
          const char16_t *current = state->path;
          for (size_t i = 0; current[i] && i < kMapPathUnits; ++i) chosen[i] = static_cast<wchar_t>(current[i]);
          if (BrowseForFile(dialog, ProgramInstance, chosen, 1)) {
            char16_t forced[kMapPathUnits + 1] = {};
            const char16_t *c = AsU16(chosen);
            for (size_t i = 0; c[i] && i < kMapPathUnits; ++i) forced[i] = c[i];
            ForceExtension(forced, kMapPathUnits + 1, state->extension);
            // The choice goes to the edit box only. state->path changes on OK, which reads the box
            // again.
            ShowPath(dialog, forced);
          }
          return TRUE;
        }
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

// The path is both proposal and result, and needs room for kMapPathUnits units and a terminator.
// It is written only after OK.
bool SaveAsDialog(const char16_t *extension, const char16_t * /*filter*/, char16_t *path) {
  auto state = std::make_unique<save_as_state_t>();
  state->extension = extension;
  size_t i = 0;
  for (; path[i] && i < kMapPathUnits; ++i) state->path[i] = path[i];
  state->path[i] = 0;
  // Zero is Cancel and -1 a dialog that could not be created; both leave the caller's path
  // untouched.
  if (DialogBoxParamW(ResourceModule(), MAKEINTRESOURCEW(IDD_SAVE_AS), MainWindow, GuardedDialogProc<SaveAsDlgProc>,
                      reinterpret_cast<LPARAM>(state.get())) <= 0)
    return false;
  for (i = 0; state->path[i]; ++i) path[i] = state->path[i];
  path[i] = 0;
  return true;
}
