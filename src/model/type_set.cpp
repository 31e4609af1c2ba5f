/*
 * Keeps the linked list of type sets and answers lookups of sets, type records and conversions.
 * The "Null" set is the fallback: FindTypeSet returns it for unknown names, and its stub callbacks
 * can be called like those of a real set. Within a set, record 0 plays the same part for codes
 * that no other record covers. The list and the "Null" set are initialised statically, so lookups
 * work before InitTypeSets has run.
 */
#include "model/type_set.h"

#include "model/garmin_types.h"
#include "view/drawing_resources.h"
#include "view/view_services.h"

namespace {

float NoGridCell(const map_data_t &, int) { return 0.0f; }
void NoSnapPoint(const map_data_t &, int, point_t &) {}
void NoSnapPoints(const map_data_t &, int, std::vector<point_t> &) {}
void NoSnapRect(const map_data_t &, int, rect_t &) {}
bool NoObjectTest(const map_object_t &) { return false; }
void NoDestroy(type_set_t &) {}

}  // namespace

constexpr type_desc_t GenericTypeDesc = {
    .code = 0,
    .kind = 0,
    .key_end = 0,
    .name = u"Unknown",
    // The solid red brush and the dashed red one-pixel pen of the map drawing set.
    .brush = MapDrawingObject(4),
    .pen = MapDrawingObject(3),
    .label_color = 0,
    .icon = &UnknownPointIcon,
};

namespace {

// Filled statically too, so a map can look types up before start-up has run (the loaders' tests).
constexpr type_desc_t NullGenericRecord() {
  type_desc_t record = GenericTypeDesc;
  record.generic = 1;
  record.owner = &NullTypeSet;
  return record;
}
type_desc_t null_records[1] = {NullGenericRecord()};

void InitNullTypeSet() {
  // Clears the generic mark and the owner as well; InitTypeSets calls CreateTypeSetResources
  // straight after this, which sets both again.
  null_records[0] = GenericTypeDesc;
  NullTypeSet.records = null_records;
  NullTypeSet.count = 1;
  NullTypeSet.name = u"Null";
  NullTypeSet.display_name = u"Null";
  NullTypeSet.grid_cell_size = NoGridCell;
  NullTypeSet.snap_point = NoSnapPoint;
  NullTypeSet.snap_points = NoSnapPoints;
  NullTypeSet.snap_rect = NoSnapRect;
  NullTypeSet.is_city_point = NoObjectTest;
  NullTypeSet.is_road_polyline = NoObjectTest;
  NullTypeSet.is_exit_point = NoObjectTest;
  NullTypeSet.is_background_polygon = NoObjectTest;
  NullTypeSet.is_indexed_point = NoObjectTest;
  NullTypeSet.capabilities = 0;
}

// Folds ASCII letters only; other letters must match exactly.
char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool EqualNoCase(const char16_t *a, const char16_t *b) {
  if (a == nullptr || b == nullptr) return a == b;
  for (; *a && *b; ++a, ++b)
    if (FoldCase(*a) != FoldCase(*b)) return false;
  // The loop stops at the end of the shorter string, so this holds only if both end there: "Null"
  // and "Nulls" differ. Two null pointers count as equal, one alone does not.
  return *a == *b;
}

}  // namespace

// Starts without records, so until `init` has run FindTypeDesc returns null for this set. Its
// `next` stays null, which ends the list.
type_set_t GarminTypeSet = {
    .name = u"Garmin",
    .display_name = u"Garmin",
    .init = RegisterGarminTypeSet,
    .destroy = NoDestroy,
    .capabilities = kTypeSetCopyrightEditable | kTypeSetElevationUnit,
};

type_set_t NullTypeSet = {
    .records = null_records,
    .count = 1,
    .name = u"Null",
    .display_name = u"Null",
    .init = InitNullTypeSet,
    .destroy = NoDestroy,
    .next = &GarminTypeSet,
    .grid_cell_size = NoGridCell,
    .snap_point = NoSnapPoint,
    .snap_points = NoSnapPoints,
    .snap_rect = NoSnapRect,
    .is_city_point = NoObjectTest,
    .is_road_polyline = NoObjectTest,
    .is_exit_point = NoObjectTest,
    .is_background_polygon = NoObjectTest,
    .is_indexed_point = NoObjectTest,
};

// "Garmin" was registered first, "Null" after it.
type_set_t *TypeSetList = &NullTypeSet;
type_conversion_t *TypeConversionList = nullptr;
const char16_t *TypeKindNames[3] = {u"point", u"polyline", u"polygon"};

// Puts the set at the head, so it is found before an older one of the same name. The set must not
// be in the list yet: adding the head again would make it its own successor, and every walk would
// loop forever.
void RegisterTypeSet(type_set_t &set, void (*init)(), void (*destroy)(type_set_t &)) {
  set.init = init;
  set.destroy = destroy;
  set.next = TypeSetList;
  TypeSetList = &set;
}

type_set_t *FindTypeSet(const char16_t *name) {
  for (type_set_t *set = TypeSetList; set; set = set->next)
    if (EqualNoCase(set->name, name)) return set;
  return &NullTypeSet;
}

type_desc_t *FindTypeDesc(const type_set_t *set, unsigned code, unsigned kind) {
  if (set == nullptr || set->count == 0) return nullptr;
  type_desc_t *records = set->records;
  if (set->count <= 1) return &records[0];
  // Masking keeps an oversized code from spilling into the kind. Kind 1 with code 5 gives 0x10005.
  const uint32_t key = (code & 0xffffu) + (kind & 0xffffu) * 0x10000u;
  // The greatest record key not above key, among records 1..count-1.
  uint32_t lo = 1, hi = set->count;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (records[mid].key() <= key)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == 1) return &records[0];
  type_desc_t &found = records[lo - 1];
  // A record with key 0x20100 and key_end 0x2011f covers 0x20110, while 0x20120 falls through to
  // the generic record.
  if (found.key() == key || key <= found.key_end) return &found;
  return &records[0];
}

// Matches the exact pair of addresses, so each direction needs its own entry. The function
// returned takes kind before code, the reverse of FindTypeDesc.
uint16_t (*FindTypeConversion(const type_set_t *source, const type_set_t *target))(unsigned, unsigned) {
  for (type_conversion_t *c = TypeConversionList; c; c = c->next)
    if (c->source == source && c->target == target) return c->convert;
  return nullptr;
}
