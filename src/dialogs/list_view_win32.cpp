/*
 * Wraps the list-view messages the dialogs need. A function fills a structure on the stack, with a
 * mask naming the valid fields where the message asks for one, and sends it. Texts go through a
 * local buffer of 256 units, which need only last for the call because the control keeps its own
 * copy. An item must be inserted before its other columns, image or state can be set.
 */
#include "dialogs/list_view_win32.h"

#include <commctrl.h>

#include <cstdarg>

#include "platform/win32/wide_text.h"

namespace {

// Longest item text, terminator not counted.
constexpr size_t kItemUnits = 255;

// The reference to an array of fixed size makes the compiler reject a buffer of any other length.
void FormatItem(char16_t (&text)[kItemUnits + 1], const char *format, va_list args) {
  FormatTextV(text, kItemUnits + 1, format, args);
}

// LVM_SETITEMTEXTW takes the row in wparam and reads the column and text from the structure, so
// neither mask nor iItem is set.
void SetText(HWND list, int index, int column, char16_t *text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = AsWide(text);
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

int ListInsertItemText(HWND list, int index, LPARAM data, const char16_t *text) {
  char16_t cut[kItemUnits + 1];
  size_t n = 0;
  // A null text gives an empty item; stopping at 255 units leaves the last place for the
  // terminator.
  for (; text && text[n] && n < kItemUnits; ++n) cut[n] = text[n];
  cut[n] = 0;
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = AsWide(cut);
  item.lParam = data;
  // A list with a sort style may choose another place than `index`, so later calls for this item
  // need the returned value.
  return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListInsertItemF(HWND list, int index, LPARAM data, const char *format, ...) {
  char16_t text[kItemUnits + 1];
  va_list args;
  va_start(args, format);
  FormatItem(text, format, args);
  va_end(args);
  return ListInsertItemText(list, index, data, text);
}

void ListSetItemTextF(HWND list, int index, int column, const char *format, ...) {
  char16_t text[kItemUnits + 1];
  va_list args;
  va_start(args, format);
  FormatItem(text, format, args);
  va_end(args);
  SetText(list, index, column, text);
}

void ListSetItemTextF0(HWND list, int index, const char *format, ...) {
  char16_t text[kItemUnits + 1];
  va_list args;
  va_start(args, format);
  FormatItem(text, format, args);
  va_end(args);
  // iSubItem stays 0, the item's own column; unlike LVM_SETITEMTEXTW this message needs the mask
  // and the row in the structure.
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = AsWide(text);
  SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void ListSetItemImage(HWND list, int index, int image) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = index;
  item.iImage = image;
  SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

LPARAM ListGetItemData(HWND list, int index) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

int ListGetFirstSelected(HWND list) {
  // Starting from -1 searches from the very beginning, so item 0 can be found too.
  return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int ListSelectItem(HWND list, int index) {
  LVITEMW item{};
  // The mask limits the change to the selected bit; with state left at 0 that bit is cleared, and
  // focus and other states stay.
  item.stateMask = LVIS_SELECTED;
  if (index < 0) {
    const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
    if (mark < 0) return -1;
    // Item -1 applies the state to all items at once; the mark itself does not move.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    return mark;
  }
  item.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return static_cast<int>(SendMessageW(list, LVM_SETSELECTIONMARK, 0, index));
}

void ListDeselectMark(HWND list) {
  const int mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
  if (mark < 0) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(mark), reinterpret_cast<LPARAM>(&item));
}

int ListInsertColumn(HWND list, int index, const char16_t *title, bool right) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  // The structure serves reading as well as writing, hence its non-const pointer; inserting does
  // not write to the title.
  column.pszText = const_cast<wchar_t *>(AsWide(title ? title : u""));
  return static_cast<int>(SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

void ListAutosizeColumns(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // This width fits the wider of title and content, and stretches the last column over the space
  // that remains.
  for (int i = 0; i < count; ++i) SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), LVSCW_AUTOSIZE_USEHEADER);
}
