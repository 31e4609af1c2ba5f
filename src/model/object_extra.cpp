/*
 * Creates, copies and frees extra records through the pointer field that owns them. Both copying
 * paths end in CopyObjectExtra, which clones the W/T/R record because each extra record deletes
 * its own.
 */
#include "model/object_extra.h"

#include "model/wtr_records.h"

object_extra_t::~object_extra_t() { delete wtr; }

object_extra_t &GetObjectExtra(object_extra_t **field) {
  if (*field == nullptr) *field = new object_extra_t;
  return **field;
}

void CopyObjectExtra(object_extra_t &target, const object_extra_t &source) {
  if (&target == &source) return;
  // The clone is made first, so a failure leaves the target as it was.
  wtr_base_t *clone = source.wtr ? source.wtr->Clone() : nullptr;
  counted_array<node_ref_t> nodes(source.nodes);
  // City, zip and highway are copied as bare links, so both records point at the same list
  // entries.
  target.city = source.city;
  target.house_number = source.house_number;
  target.street_desc = source.street_desc;
  target.phone = source.phone;
  target.zip = source.zip;
  target.highway = source.highway;
  target.road_id = source.road_id;
  target.route_params = source.route_params;
  target.nodes = std::move(nodes);
  target.other_keys = source.other_keys;
  delete target.wtr;
  target.wtr = clone;
}

void AssignObjectExtra(object_extra_t **target, object_extra_t *const *source) {
  // A target record that already exists keeps its contents here; it is not cleared.
  if (*source == nullptr) return;
  CopyObjectExtra(GetObjectExtra(target), **source);
}

object_extra_t *ConstructObjectExtraCopy(const object_extra_t &source) {
  object_extra_t *copy = new object_extra_t;
  try {
    CopyObjectExtra(*copy, source);
  } catch (...) {
    // Nobody else holds the new record yet, so it would leak.
    delete copy;
    throw;
  }
  return copy;
}

void FreeObjectExtra(object_extra_t **field) noexcept {
  delete *field;
  *field = nullptr;
}
