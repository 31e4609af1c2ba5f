#pragma once
// The "Filter by Type" dialog: one object kind and one type code of the map's type set.
#include <windows.h>

#include "dialogs/type_filter.h"

// 1 when confirmed with OK (the filter then holds the kind and code chosen, also written to
// FilterKind and FilterType); 0 otherwise, the filter and the settings unchanged.
int FilterByTypeDialog(type_filter_t &filter, HWND owner);
