/*
 * Walks the map's object lists under MapLock, tallies by type the objects that have something at
 * the chosen level, and turns the tallies into list rows. A type of the current set is tallied by
 * its position there, any other by kind and code. Showing and sorting both go through
 * StatisticsCell, so the comparison works on the very text the list displays. The rows keep
 * pointers into the type set, which has to outlive them.
 */
#include "dialogs/statistics_page.h"

#include <algorithm>
#include <map>

#include "foundation/cs_lock.h"
#include "foundation/format_text.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

list_sort_t StatisticsSort;

namespace {

struct tally_t {
  uint32_t count = 0;
  uint32_t size = 0;
  // An object whose end offset does not lie beyond its start is still counted but adds no bytes.
  // Offsets 100 and 160 add 60.
  void Add(const map_object_t &o) {
    ++count;
    if (o.source_end_offset > o.source_offset)
      size += static_cast<uint32_t>(static_cast<int64_t>(o.source_end_offset) - o.source_offset);
  }
};

// An item of an object lies at the level: any level, its own, or one up to the object's end level.
bool AtLevel(int32_t level, uint8_t item_level, uint8_t end_level) {
  // With item level 0 and end level 2, levels 0, 1 and 2 match and 3 does not. An end level of 0
  // leaves the item at its own level only.
  if (level < 0 || level == item_level) return true;
  return end_level != 0 && item_level <= level && level <= end_level;
}

// Position of the object's record in `set`; 0 for the generic record, none, or a record of
// another set.
uint32_t RecordIndex(const map_object_t &o, const type_set_t *set) {
  // The range test has to come before the subtraction, which has a meaning only for pointers into
  // the same array.
  if (!o.type || !set || o.type < set->records || o.type >= set->records + set->count) return 0;
  return static_cast<uint32_t>(o.type - set->records);
}

}  // namespace

statistics_t CountStatistics(int32_t level) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  statistics_t out;
  const type_set_t *set = TheMap.type_set;
  std::vector<tally_t> by_record(set ? set->count : 0);
  // Types the set does not describe, by code + kind * 0x10000: by kind, then by code.
  std::map<uint32_t, tally_t> undescribed;
  for (object_list_t &list : TheMap.lists)
    for (const map_object_t &o : list.objects) {
      if (IsObjectHidden(o) || IsWtrObject(o)) continue;
      bool counted = false;
      for (const object_element_t &e : o.elements) {
        if (e.deleted || !AtLevel(level, e.level, o.end_level)) continue;
        counted = true;
        const uint32_t n = static_cast<uint32_t>(e.points.size());
        out.nodes += n;
        out.max_points_per_element = std::max(out.max_points_per_element, n);
      }
      for (const object_point_t &p : o.points) {
        if (p.deleted || !AtLevel(level, p.level, o.end_level)) continue;
        counted = true;
        ++out.nodes;
      }
      // An object is tallied once however many of its items match, and not at all when none does.
      if (!counted) continue;
      out.max_elements_per_object = std::max(out.max_elements_per_object, static_cast<uint32_t>(o.elements.size()));
      const uint32_t record = RecordIndex(o, set);
      // A generic record says nothing about this object's kind, so the kind then comes from the
      // object itself.
      const bool generic = o.type && (o.type->generic || (set && o.type == set->records));
      const unsigned kind = o.type && !generic ? o.type->kind : o.kind;
      if (o.type && kind == kKindPolyline) ++out.polylines;
      else if (o.type && kind == kKindPolygon) ++out.polygons;
      else ++out.points;
      if (record) by_record[record].Add(o);
      else undescribed[o.type_code + o.kind * 0x10000u].Add(o);
    }

  // Index 0 means "no record of its own": those objects went to `undescribed`, so by_record[0]
  // stays empty.
  for (uint32_t i = 1; i < by_record.size(); ++i) {
    if (!by_record[i].count) continue;
    const type_desc_t &record = set->records[i];
    out.rows.push_back({record.code, static_cast<uint8_t>(record.kind), record.name, by_record[i].count,
                        by_record[i].size, &record, static_cast<uint8_t>(record.kind)});
  }
  const type_desc_t *generic = set && set->count ? &set->records[0] : nullptr;
  // The key is taken apart again: 0x10016 gives kind 1 and code 0x16.
  for (const auto &[key, tally] : undescribed)
    out.rows.push_back({static_cast<uint16_t>(key & 0xFFFF), static_cast<uint8_t>(key >> 16),
                        generic ? generic->name : nullptr, tally.count, tally.size, generic,
                        static_cast<uint8_t>(generic ? generic->kind : 0)});
  return out;
}

void StatisticsCell(const statistics_row_t &row, int column, char16_t (&cell)[kListCellUnits]) {
  // Indexed by row.kind, so the order has to stay point, polyline, polygon; a kind of 3 or more
  // shows an empty cell.
  static const uint32_t kKindNames[3] = {kStrPoint, kStrPolyline, kStrPolygon};
  switch (column) {
    case kStatCode:
      // The fixed four digits make text order equal to numeric order: 0x0016 sorts before 0x0100.
      FormatText(cell, kListCellUnits, "0x%04x", row.code);
      return;
    case kStatKind:
      FormatText(cell, kListCellUnits, "%s", row.kind < 3 ? ToUtf8(LoadResString(kKindNames[row.kind])).c_str() : "");
      return;
    case kStatDescription:
      FormatText(cell, kListCellUnits, "%s", ToUtf8(row.description).c_str());
      return;
    case kStatCount:
      FormatText(cell, kListCellUnits, "%u", row.count);
      return;
    case kStatSize:
      FormatText(cell, kListCellUnits, "%u", row.size);
      return;
    default:
      cell[0] = 0;
  }
}

int CompareStatisticsRows(const statistics_row_t &a, const statistics_row_t &b, const list_sort_t &sort) {
  if (sort.column < 0 || sort.column >= kStatColumns) return 0;
  char16_t x[kListCellUnits], y[kListCellUnits];
  StatisticsCell(a, sort.column, x);
  StatisticsCell(b, sort.column, y);
  // The last argument marks count and size, whose unpadded digits would put "10" before "9" if
  // compared as text.
  return CompareSortedCells(sort, x, y, sort.column == kStatCount || sort.column == kStatSize);
}
