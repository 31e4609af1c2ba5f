#pragma once
// The code pages offered for a map header's CodePage: 7-bit ASCII first, then the pages the
// system supports in its order, without 1000..1200 and those above 1300.
#include <cstdint>
#include <vector>

#include "foundation/pstring.h"

struct codepage_entry_t {
  uint32_t codepage;  // 0: 7-bit ASCII
  pstring name;
};

extern std::vector<codepage_entry_t> CodePageList;

// Empties CodePageList and fills it anew (the header page calls it each time it opens).
void BuildCodePageList();
