#pragma once
// The operations every dialog uses on its report lists (list-view controls), so that item texts,
// data words, selection and columns are handled alike everywhere. Formatted texts are cut to
// 255 units; an item's text goes in as an argument ("%s"), never as the format.
#include <windows.h>

#include <cstdint>

#include "foundation/format_text.h"

// Inserts an item at `index` with the formatted text in column 0 and `data` as its parameter;
// the index it got, or -1.
int ListInsertItemF(HWND list, int index, LPARAM data, const char *format, ...) TROVA_PRINTF(4, 5);
// The same with a ready text (cut to 255 units), for long lists of texts that need no format.
int ListInsertItemText(HWND list, int index, LPARAM data, const char16_t *text);
void ListSetItemTextF(HWND list, int index, int column, const char *format, ...) TROVA_PRINTF(4, 5);
void ListSetItemTextF0(HWND list, int index, const char *format, ...) TROVA_PRINTF(3, 4);
void ListSetItemImage(HWND list, int index, int image);
// The item's parameter; 0 when there is no such item.
LPARAM ListGetItemData(HWND list, int index);
// The lowest selected index, or -1.
int ListGetFirstSelected(HWND list);
// -1 deselects every item when the list has a selection mark (else returns -1); another index
// selects that item and makes it the selection mark. The selection mark before the call.
int ListSelectItem(HWND list, int index);
// The item at the selection mark, if any, loses its selected state.
void ListDeselectMark(HWND list);
// Inserts a column at `index`, right-aligned when `right` is set; the index it got, or -1.
int ListInsertColumn(HWND list, int index, const char16_t *title, bool right);
// Sizes every column to its content and title.
void ListAutosizeColumns(HWND list);
