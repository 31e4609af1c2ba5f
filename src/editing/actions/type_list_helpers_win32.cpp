/*
 * Connects the dialog's controls to the portable rules: text is fetched into fixed buffers, then
 * handed on for parsing, formatting or comparison. Sorting asks the list view for both cells again
 * at each comparison, so row arguments must be current row indices.
 */
#include "editing/actions/type_list_helpers_win32.h"

#include <commctrl.h>

#include "editing/actions/type_list_helpers.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"

namespace {

// The cell as the list view gives it, cut to what the comparison reads.
void ReadCell(HWND list, int row, wchar_t (&cell)[kTypeListCellUnits + 1]) {
  // Zeroed first so that a request which writes nothing compares as an empty cell.
  cell[0] = 0;
  LVITEMW item{};
  item.iSubItem = TypeListSortColumn;
  item.pszText = cell;
  item.cchTextMax = static_cast<int>(kTypeListCellUnits + 1);
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  cell[kTypeListCellUnits] = 0;
}

}  // namespace

bool ReadTypeCodeField(HWND dialog, uint16_t &code) {
  wchar_t text[kTypeCodeFieldUnits + 1] = {};
  // The buffer has one unit more than the parser reads, for the terminating zero; the returned
  // length does not count that zero.
  const UINT n = GetDlgItemTextW(dialog, IDC_CHANGE_TYPE_CODE, text, static_cast<int>(kTypeCodeFieldUnits + 1));
  return ReadTypeCodeText(AsU16(text), n, code);
}

void ShowTypeCode(HWND dialog, uint16_t code) {
  wchar_t current[kTypeCodeFieldUnits + 1] = {};
  const UINT n = GetDlgItemTextW(dialog, IDC_CHANGE_TYPE_CODE, current, static_cast<int>(kTypeCodeFieldUnits + 1));
  pstring text;
  if (TypeCodeFieldText(AsU16(current), n, code, text)) SetDlgItemTextW(dialog, IDC_CHANGE_TYPE_CODE, AsWide(text.c_str()));
}

int CALLBACK CompareTypeListRows(LPARAM a, LPARAM b, LPARAM list) {
  return GuardedCall(0, [&] {
    wchar_t cell_a[kTypeListCellUnits + 1], cell_b[kTypeListCellUnits + 1];
    HWND window = reinterpret_cast<HWND>(list);
    ReadCell(window, static_cast<int>(a), cell_a);
    ReadCell(window, static_cast<int>(b), cell_b);
    return CompareTypeListCells(AsU16(cell_a), AsU16(cell_b));
  });
}
