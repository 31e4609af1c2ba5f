/*
 * Carries out edits of the settings that belong to the whole map: its header, its type set, and
 * the bits and zoom tables of its levels. The creators at the end build an action, hand it to
 * PerformAction and return its result; those for levels then refresh the view. The header, plain
 * type-set and level-settings actions keep the old value and write it back in Undo. Inserting or
 * removing a level and recoding types also rewrite the objects, so they rely on the map backup
 * instead. The state they share is TheMap, guarded by MapLock.
 */
#include "editing/actions/map_level_actions.h"

#include <algorithm>
#include <cstdio>

#include "foundation/cs_lock.h"
#include "foundation/pstring.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "view/view_services.h"

namespace {

// Gives names such as "Insert level 3". The digits are widened one at a time, which works because
// ASCII digits have the same values in UTF-16. The largest 32-bit number has 10 digits, so 16
// chars hold it with its terminator.
void AppendNumbered(pstring &text, const char16_t *phrase, uint32_t level) {
  text += phrase;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(level));
  for (const char *c = digits; *c; ++c) text += static_cast<char16_t>(*c);
}

// Objects the level and type-set passes change: live map objects, no waypoints, tracks or routes.
template <class Visit>
void ForEachLiveMapObject(map_data_t &map, Visit visit) {
  for (object_list_t &list : map.lists)
    for (map_object_t &object : list.objects)
      if (!IsObjectHidden(object) && !IsWtrObject(object)) visit(object);
}

// The tables hold `level` in both vectors.
bool HasLevel(const map_data_t &map, uint32_t level) {
  // The two lengths are tested separately: with three bits entries and two zooms, level 2 is
  // refused. A level accepted here can index either table.
  return level < map.bits.size() && level < map.zoom.size();
}

}  // namespace

type_set_converter_fn FindTypeSetConverter(const type_set_t *from, const type_set_t *to) {
  return FindTypeConversion(from, to);
}

// ---- Header and type set --------------------------------------------------------------------

CChangeMapHeaderAction::CChangeMapHeaderAction(const map_header_t &header) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  CopyMapHeader(old_, TheMap.header);
  CopyMapHeader(new_, header);
}

void CChangeMapHeaderAction::GetName(pstring &text) const { text += u"Change map header"; }

bool CChangeMapHeaderAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  AssignMapHeader(TheMap.header, new_);
  // Saved on every run, so a Redo, which goes through Do, records the flag that the Undo before it
  // put back.
  old_default_ = TheMap.header_is_default;
  TheMap.header_is_default = 0;
  return true;
}

void CChangeMapHeaderAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  AssignMapHeader(TheMap.header, old_);
  TheMap.header_is_default = old_default_;
}

void CChangeTypeSetAction::GetName(pstring &text) const { text += u"change type set"; }

bool CChangeTypeSetAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Read when the action runs, not when it is built, so Undo returns to the set in force just
  // before. Only the pointer changes; the objects keep their type codes.
  old_ = TheMap.type_set;
  TheMap.type_set = new_;
  return true;
}

void CChangeTypeSetAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  TheMap.type_set = old_;
}

void CChangeTypeSetDeepAction::GetName(pstring &text) const { text += u"change type set"; }

bool CChangeTypeSetDeepAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Looked up before type_set is overwritten, because the old set is the first half of the ordered
  // pair.
  const type_set_converter_fn convert = FindTypeSetConverter(TheMap.type_set, new_);
  if (convert == nullptr) return false;
  TheMap.type_set = new_;
  ForEachLiveMapObject(TheMap, [&](map_object_t &object) {
    const unsigned kind = object.kind;
    // The converter needs the code from the old set; as an argument it is evaluated before
    // AssignObjectType runs, while that code is still in the object.
    AssignObjectType(object, new_, convert(kind, object.type_code), kind);
    // The label style comes with the type: the renderer places it again.
    object.flags &= static_cast<uint8_t>(~kObjLabelPlaced);
  });
  return true;
}

// ---- Levels ---------------------------------------------------------------------------------

CChangeLevelAction::CChangeLevelAction(uint32_t level, uint32_t bits, uint32_t zoom)
    : level_(level), new_bits_(bits), new_zoom_(zoom) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // For a level outside the tables the old values stay 0, and Do refuses the action.
  if (HasLevel(TheMap, level)) {
    old_bits_ = TheMap.bits[level];
    old_zoom_ = TheMap.zoom[level];
  }
}

void CChangeLevelAction::GetName(pstring &text) const { AppendNumbered(text, u"Change level ", level_); }

bool CChangeLevelAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!HasLevel(TheMap, level_)) return false;
  TheMap.bits[level_] = new_bits_;
  TheMap.zoom[level_] = new_zoom_;
  old_default_ = TheMap.header_is_default;
  TheMap.header_is_default = 0;
  return true;
}

void CChangeLevelAction::Undo() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!HasLevel(TheMap, level_)) return;
  TheMap.bits[level_] = old_bits_;
  TheMap.zoom[level_] = old_zoom_;
  TheMap.header_is_default = old_default_;
}

void CInsertLevelAction::GetName(pstring &text) const { AppendNumbered(text, u"Insert level ", level_); }

bool CInsertLevelAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  map_data_t &map = TheMap;
  // A map without levels has no neighbours to average, so it gets a fixed pair of levels and
  // returns before the objects are visited: their item levels stay as they are.
  if (map.bits.empty()) {
    map.bits = {21, 20};
    map.zoom = {0, 1};
    map.header_is_default = 0;
    return true;
  }
  const uint32_t i = level_;
  // The new level goes before an existing one, so appending is refused: with three levels, index 3
  // fails.
  if (!HasLevel(map, i)) return false;
  // Summed in 64 bits: the tables come from files and may hold any value.
  auto mean = [i](const std::vector<uint32_t> &table) {
    return static_cast<uint32_t>((uint64_t{table[i - 1]} + table[i]) >> 1);
  };
  // Level 0 has no neighbour below it and takes fixed values; any other takes the midpoint,
  // rounded down. Inserting at 1 into bits 24, 21 gives (24 + 21) >> 1 = 22, and the table becomes
  // 24, 22, 21. Each mean is taken before its table grows, while i - 1 and i are still the
  // neighbours.
  const uint32_t bits = i == 0 ? 24 : mean(map.bits);
  const uint32_t zoom = i == 0 ? 0 : mean(map.zoom);
  map.bits.insert(map.bits.begin() + i, bits);
  map.zoom.insert(map.zoom.begin() + i, zoom);
  map.header_is_default = 0;
  // Levels are bytes; one already at the top stays there rather than wrapping to 0.
  auto raise = [i](uint8_t &level) {
    // An item follows the settings it was on: after an insertion at 2, level 1 stays and level 2
    // becomes 3.
    if (level >= i && level < UINT8_MAX) ++level;
  };
  ForEachLiveMapObject(map, [&](map_object_t &object) {
    for (object_point_t &p : object.points)
      if (!p.deleted) raise(p.level);
    for (object_element_t &e : object.elements)
      if (!e.deleted) raise(e.level);
    raise(object.end_level);
  });
  return true;
}

void CRemoveLevelAction::GetName(pstring &text) const { AppendNumbered(text, u"Remove level ", level_); }

bool CRemoveLevelAction::Do() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  map_data_t &map = TheMap;
  const uint32_t i = level_;
  if (!HasLevel(map, i)) return false;
  map.bits.erase(map.bits.begin() + i);
  map.zoom.erase(map.zoom.begin() + i);
  map.header_is_default = 0;
  // Taken after the erase, so it is the highest index left; when the only level goes, it is 0.
  const uint32_t top = map.bits.empty() ? 0 : static_cast<uint32_t>(map.bits.size() - 1);
  // Deletes an item on the removed level, lowers one above it; true when the item stays.
  auto lower = [i](uint8_t &level, uint8_t &deleted) {
    if (level == i) {
      deleted = 1;
      return false;
    }
    if (level > i) --level;
    return true;
  };
  bool resort = false;
  ForEachLiveMapObject(map, [&](map_object_t &object) {
    size_t remaining = 0, dropped = 0;
    // The conditional picks which counter to increment, so `lower` runs once for each live item. A
    // second call could lower the same level twice.
    for (object_point_t &p : object.points)
      if (!p.deleted) ++(lower(p.level, p.deleted) ? remaining : dropped);
    for (object_element_t &e : object.elements)
      if (!e.deleted) ++(lower(e.level, e.deleted) ? remaining : dropped);
    if (dropped) {
      // Boxes and areas without what was deleted; the polygon order is restored once below,
      // not object by object.
      RefreshObjectGeometry(object, map, false);
      resort = resort || object.kind == kKindPolygon;
    }
    // Only items that were live before the pass are counted, so an object that already had none is
    // deleted here too.
    if (remaining == 0) {
      object.flags |= kObjDeleted;
      return;
    }
    if (object.end_level > i) --object.end_level;
    // Matters when the top level itself goes: without level 3 of 0 to 3, an end level of 3 is not
    // above i and is not lowered above, so it is cut to top = 2 here.
    if (object.end_level > top) object.end_level = static_cast<uint8_t>(top);
  });
  // Losing elements can change a polygon's area, by which this list is ordered. Sorting after the
  // loop also keeps the list from being reordered while it is being walked.
  if (resort) SortObjectsByArea(map.lists[kKindPolygon]);
  return true;
}

// ---- Creators -------------------------------------------------------------------------------

bool ChangeMapHeader(const map_header_t &header) { return PerformAction(new CChangeMapHeaderAction(header)); }

bool ChangeTypeSet(type_set_t *set, bool recode) {
  if (recode) return PerformAction(new CChangeTypeSetDeepAction(set));
  return PerformAction(new CChangeTypeSetAction(set));
}

bool ChangeLevelSettings(uint32_t level, uint32_t bits, uint32_t zoom) {
  const bool done = PerformAction(new CChangeLevelAction(level, bits, zoom));
  RedrawMap();
  return done;
}

bool InsertLevel(uint32_t level) {
  const bool done = PerformAction(new CInsertLevelAction(level));
  RedrawMap();
  // The number of levels may have changed, which ChangeLevelSettings cannot cause.
  RebuildLevelMenu();
  return done;
}

bool RemoveLevel(uint32_t level) {
  const bool done = PerformAction(new CRemoveLevelAction(level));
  RedrawMap();
  RebuildLevelMenu();
  return done;
}
