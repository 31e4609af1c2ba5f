/*
 * Treats the map's header as one value that can be reset, copied, swapped, compared and emptied.
 * The reset and the two copies use the struct's own assignment and so cover a new field by
 * themselves, whereas the swap and the comparison name their fields one by one and have to be
 * extended by hand.
 */
#include "model/map_header.h"

#include <utility>

void ResetMapHeader(map_header_t &header) { header = map_header_t{}; }

void CopyMapHeader(map_header_t &target, const map_header_t &source) { target = source; }

void AssignMapHeader(map_header_t &target, const map_header_t &source) {
  // Clearing the target's keys would empty the source as well if both were the same header.
  if (&target == &source) return;
  target.other_keys.clear();
  target = source;
}

void SwapMapHeaders(map_header_t &a, map_header_t &b) noexcept {
  using std::swap;
  swap(a.id, b.id);
  swap(a.name, b.name);
  swap(a.code_page, b.code_page);
  swap(a.label_coding, b.label_coding);
  swap(a.elevation_unit, b.elevation_unit);
  swap(a.preprocess, b.preprocess);
  swap(a.tre_size, b.tre_size);
  swap(a.tre_margin, b.tre_margin);
  swap(a.region_limit, b.region_limit);
  swap(a.transparent, b.transparent);
  swap(a.poi_index, b.poi_index);
  swap(a.poi_number_first, b.poi_number_first);
  swap(a.poi_zip_first, b.poi_zip_first);
  swap(a.mg, b.mg);
  swap(a.numbering, b.numbering);
  swap(a.routing, b.routing);
  swap(a.copyright, b.copyright);
  a.other_keys.swap(b.other_keys);
}

bool EqualMapHeaders(const map_header_t &a, const map_header_t &b) {
  return a.id == b.id && a.name == b.name && a.code_page == b.code_page && a.label_coding == b.label_coding &&
         a.elevation_unit == b.elevation_unit && a.preprocess == b.preprocess && a.tre_size == b.tre_size &&
         a.tre_margin == b.tre_margin && a.region_limit == b.region_limit && a.transparent == b.transparent &&
         a.poi_index == b.poi_index && a.poi_number_first == b.poi_number_first &&
         a.poi_zip_first == b.poi_zip_first && a.mg == b.mg && a.numbering == b.numbering &&
         a.routing == b.routing && a.copyright == b.copyright;
}

// Drops only the texts and the other keys; the numeric fields keep their values, unlike after
// ResetMapHeader.
void DestroyMapHeader(map_header_t &header) {
  header.other_keys.clear();
  header.copyright = pstring();
  header.name = pstring();
  header.id = pstring();
}
