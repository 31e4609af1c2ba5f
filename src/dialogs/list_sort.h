#pragma once
// The sort state of a sortable report list and the row order it gives: a tap on the sort column
// turns the direction, a tap on another column sorts by it in the same direction. Rows compare
// by the text of the sort column; count columns by the numbers their texts begin with.
#include <cstddef>

struct list_sort_t {
  // -1 until a column is tapped: the rows keep their filling order.
  int column = -1;
  bool ascending = true;
};

// A tap on column `column`'s title.
void TapSortColumn(list_sort_t &sort, int column);
// <0, 0 or >0 for cells a and b of a column; the direction is the caller's.
int CompareListCells(const char16_t *a, const char16_t *b, bool numeric);
// The same in the list's direction.
int CompareSortedCells(const list_sort_t &sort, const char16_t *a, const char16_t *b, bool numeric);

// Cells are read into buffers of this many units, the terminator included.
constexpr size_t kListCellUnits = 64;
