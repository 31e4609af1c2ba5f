/*
 * Orders list cells by their UTF-16 units or by their leading numbers, and applies the sort
 * direction to the result afterwards.
 */
#include "dialogs/list_sort.h"

#include <cstdint>

namespace {

// The unsigned decimal a cell begins with, after blanks; saturates instead of wrapping.
uint64_t LeadingNumber(const char16_t *text) {
  while (*text == u' ' || *text == u'\t') ++text;
  // A cell without digits counts as 0, so an empty cell equals "0".
  uint64_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text)
    if (value < UINT64_MAX / 10) value = value * 10 + static_cast<uint64_t>(*text - u'0');
  return value;
}

}  // namespace

void TapSortColumn(list_sort_t &sort, int column) {
  if (sort.column == column) sort.ascending = !sort.ascending;
  else sort.column = column;
}

int CompareListCells(const char16_t *a, const char16_t *b, bool numeric) {
  if (numeric) {
    const uint64_t x = LeadingNumber(a), y = LeadingNumber(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // A text that is the beginning of the other sorts first, because its terminator is the smaller
  // unit.
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

int CompareSortedCells(const list_sort_t &sort, const char16_t *a, const char16_t *b, bool numeric) {
  const int order = CompareListCells(a, b, numeric);
  return sort.ascending ? order : -order;
}
