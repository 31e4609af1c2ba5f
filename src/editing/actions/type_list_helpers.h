#pragma once
// What the type-change commands and the "Change Object Type" dialog share: reading and showing
// the code field, the order of the type list and whether the selection can change its type.
// The dialog's field and list access is Win32 (type_list_helpers_win32.h); these are the
// portable rules beneath it.
#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

// The code field reads at most this many units.
constexpr size_t kTypeCodeFieldUnits = 39;
// Cells of the type list are compared over at most this many units.
constexpr size_t kTypeListCellUnits = 63;

// "0x" (lower-case x) and hexadecimal digits, else decimal digits, after leading spaces; the
// rest of the text after the digits is ignored. Accumulated in 32 bits, the low 16 bits kept.
// False when no digit follows.
bool ReadTypeCodeText(const char16_t *text, size_t length, uint16_t &code);
// The field's new text for `code`: false when `current` already reads as that code and stays,
// else true with "0x%02x" in `text`.
bool TypeCodeFieldText(const char16_t *current, size_t length, uint16_t code, pstring &text);

// Column of the type list the rows are sorted by; -1 while unsorted. Process-wide.
extern int32_t TypeListSortColumn;
extern bool TypeListSortAscending;
// -1, 0 or 1 as cell a sorts before, with or after cell b: unit by unit as unsigned 16-bit
// values, a prefix first, reversed while TypeListSortAscending is clear. Each cell is read up
// to its zero or kTypeListCellUnits units.
int CompareTypeListCells(const char16_t *a, const char16_t *b);

// False while a load runs. Else true when the selection names at least one live map object that
// is no waypoint, track or route, every such item is a whole object, and all are of one kind.
// Images, hidden objects and W/T/R objects are passed over. Takes MapLock.
bool CanChangeSelectionType();
