/*
 * Changes the case of one UTF-16 unit: ASCII by a fixed offset of 32, other units through a table
 * of runs, searched by one shared lookup.
 */
#include "foundation/text_case.h"

#include <algorithm>
#include <iterator>

#include "foundation/text_case_table.h"

namespace {

// The runs must be sorted by `first`: the search finds the last run beginning at or before the
// unit. With stride 2, first + 1 stays unchanged.
template <size_t N>
char16_t Lookup(const case_run_t (&runs)[N], char16_t unit) {
  const auto *after = std::upper_bound(std::begin(runs), std::end(runs), unit,
                                       [](char16_t u, const case_run_t &run) { return u < run.first; });
  if (after == std::begin(runs)) return unit;
  const case_run_t &run = after[-1];
  if (unit > run.last || (unit - run.first) % run.stride != 0) return unit;
  return static_cast<char16_t>(unit + run.delta);
}

}  // namespace

char16_t UpperCaseUnit(char16_t unit) noexcept {
  if (unit < 0x80) return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
  return Lookup(kUpperCaseRuns, unit);
}

char16_t LowerCaseUnit(char16_t unit) noexcept {
  if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
  return Lookup(kLowerCaseRuns, unit);
}
