#pragma once
// The "Change Object Type" dialog's code field and type list (Win32): the field is the control
// IDC_CHANGE_TYPE_CODE of the dialog; the list sorts with ListView_SortItemsEx, whose two row
// arguments are row indices.
#include <windows.h>

#include <cstdint>

// Reads the code field (ReadTypeCodeText); false when it holds no code.
bool ReadTypeCodeField(HWND dialog, uint16_t &code);
// Leaves the field alone when it already reads as `code`, else writes "0x%02x".
void ShowTypeCode(HWND dialog, uint16_t code);
// Sort callback of the type list: compares the cells of column TypeListSortColumn of rows a and
// b (CompareTypeListCells); `list` is the list-view window.
int CALLBACK CompareTypeListRows(LPARAM a, LPARAM b, LPARAM list);
