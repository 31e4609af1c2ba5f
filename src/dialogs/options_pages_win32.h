#pragma once
// What the pages of the Options sheet share: the page procedures the sheet puts together, each
// page's state in its window's user data, and the small steps every page takes (report a change,
// answer a notification, the colour swatches, the drop-down lists).
#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/options_pages.h"

namespace options_ui {

// The state every page keeps; pages with more derive from it.
struct page_state_t {
  virtual ~page_state_t() = default;
  // While WM_INITDIALOG fills the controls: their notifications are not the user's.
  bool filling = true;
};

// WM_INITDIALOG: a new state owned by the page until WM_DESTROY (EndPageState).
template <class State>
State *BeginPageState(HWND page) {
  auto *state = new State;
  SetDialogState<page_state_t>(page, state);
  return state;
}
template <class State>
State *PageState(HWND page) {
  return static_cast<State *>(DialogState<page_state_t>(page));
}
void EndPageState(HWND page);

// PSM_CHANGED to the sheet, unless the page is still being filled.
void NoteChanged(HWND page);
// A notification's answer in DWLP_MSGRESULT; TRUE for the dialog manager.
INT_PTR Answer(HWND page, LONG_PTR result);
inline UINT NotifyCode(LPARAM lparam) { return reinterpret_cast<const NMHDR *>(lparam)->code; }

// A colour swatch is a list view without items whose background is the colour.
void SetSwatch(HWND page, int id, uint32_t color);
uint32_t SwatchColor(HWND page, int id);
// The colour chooser on the swatch's colour; a chosen colour goes into the swatch, repainted.
bool ChooseSwatchColor(HWND page, int id);

inline bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
inline void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Adds a row with `data` to a drop-down list; its position.
int AddComboRow(HWND page, int id, const wchar_t *text, LPARAM data);
// The selected row, -1 for none; SelectComboRow takes -1 for none.
int ComboRow(HWND page, int id);
void SelectComboRow(HWND page, int id, int row);
LPARAM ComboRowData(HWND page, int id, int row);

}  // namespace options_ui

// Fills unit list `id` from the table's strings (64 units each), each row with its value as its
// data, and selects the row of `current`; none when no row has it.
void FillUnitCombo(HWND page, int id, const unit_entry_t *table, size_t count, int32_t current);

// The page procedures; the sheet installs each behind the exception guard.
INT_PTR CALLBACK QuickTickPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK NaviPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK KeysPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK IoPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ViewPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK UnitsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EditPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK HeaderPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK LevelsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK BoundsPageInit(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK StatisticsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AttachmentsPageProc(HWND, UINT, WPARAM, LPARAM);
// The "Level Settings" dialog; its parameter is the level.
INT_PTR CALLBACK LevelSettingsDlgProc(HWND, UINT, WPARAM, LPARAM);
// The header's source text (117) and extras (125): pages no sheet holds.
INT_PTR CALLBACK HeaderSourcePageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK HeaderExtrasPageProc(HWND, UINT, WPARAM, LPARAM);
