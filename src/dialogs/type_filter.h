#pragma once
// A filter by object kind and type code, and the "Filter by Type" dialog's part that needs no
// window: the type text it shows and what OK stores. No command uses the filter yet.
#include <cstdint>

#include "foundation/pstring.h"

struct map_object_t;
struct type_set_t;

struct type_filter_t {
  // 1: objects pass by their type record's generic flag (the unknown types) instead of the code.
  uint8_t by_type_flag = 0;
  // 0 point, 1 polyline, 2 polygon.
  int32_t kind = 0;
  int32_t edit_kind = 0;
  uint16_t code = 0;
  uint16_t edit_code = 0;
};

// False for waypoints, tracks and routes and for another kind; then by the type record's flag or
// by the type code.
bool ObjectPassesFilter(const type_filter_t &filter, const map_object_t &object);

// "name (0x16, polyline)": the name of the type's record in `set` (the generic record's for a
// code the set lacks; "unknown" without a set).
pstring FilterTypeText(const type_set_t *set, uint16_t code, int32_t kind);

// OK: the edited kind and code become the filter's, and FilterKind and FilterType are written.
void ConfirmTypeFilter(type_filter_t &filter);
