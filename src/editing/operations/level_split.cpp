/*
 * Moves the items of an object that lie on another level than its first one into new objects, one
 * per level, and empties the node references of roads. The split counts items per level, fetches a
 * receiver for each level, moves the items over, then measures the receivers and the old object
 * again. Elements and point items of one object share the receivers, so the receiver table is
 * emptied only after both are done. The public wrappers run the two passes on a map through
 * PerformMapPass.
 */
#include "editing/operations/level_split.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "editing/actions/map_pass_action.h"
#include "editing/operations/element_moves.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "shell/shell_services.h"

namespace {

// One slot for each value of a uint8_t, so the tables below can be indexed by a level without a
// range check.
constexpr unsigned kLevelCount = 256;

bool Candidate(const map_object_t &o) { return !IsObjectHidden(o) && !IsWtrObject(o); }

// The object that takes one level's share of `from`.
map_object_t *NewLevelObject(map_data_t &map, const map_object_t &from) {
  // Callers hold references to objects of the same list across this call. They stay valid because
  // a std::list does not move its entries when it grows.
  map_object_t &to = *AddNewObject(map, from.kind);
  // The label goes where the renderer places it again.
  to.flags = static_cast<uint8_t>((from.flags & ~kObjLabelPlaced) | kObjModified);
  to.label = from.label;
  to.comment = from.comment;
  to.type_code = GetObjectTypeCode(from);
  to.kind = from.kind;
  to.type = from.type;
  to.end_level = from.end_level;
  if (from.extra) {
    AssignObjectExtra(&to.extra, &from.extra);
    // A road of its own, and node references would fall on this object's points.
    to.extra->road_id = -1;
    FreeCountedArray(to.extra->nodes);
  }
  return &to;
}

class level_split_t {
 public:
  explicit level_split_t(map_data_t &map) : map_(map) {
    for (const object_list_t &list : map.lists) total_ += list.objects.size();
  }

  void Run() {
    for (unsigned kind = 0; kind < 3; ++kind) {
      std::list<map_object_t> &objects = map_.lists[kind].objects;
      if (objects.empty()) continue;
      // Objects this pass appends hold one level each: nothing to split in them.
      const auto last = std::prev(objects.end());
      for (auto it = objects.begin();; ++it) {
        if (Candidate(*it)) Split(*it);
        ++done_;
        // The total counts the objects present at the start and appended ones are not visited, so
        // the share ends at 100; 3 of 4 objects give 75. The total cannot be zero here, since
        // empty lists are skipped.
        SetProgressPercent(static_cast<int32_t>(done_ * 100 / total_));
        if (it == last) break;
      }
    }
    SortObjectsByArea(map_.lists[kKindPolygon]);
  }

 private:
  void Split(map_object_t &o) {
    if (o.elements.size() > 1) SplitElements(o);
    if (o.points.size() > 1) SplitPoints(o);
    if (levels_.empty()) return;
    std::sort(levels_.begin(), levels_.end());
    for (uint8_t level : levels_) {
      RefreshObjectGeometry(*made_[level], map_, false);
      // Cleared for the next object, whose items would otherwise land in this object's receiver.
      made_[level] = nullptr;
    }
    levels_.clear();
    o.flags &= static_cast<uint8_t>(~kObjLabelPlaced);
    RefreshObjectGeometry(o, map_, false);
  }

  // Makes the object on first demand. A level that holds both elements and point items of `o` thus
  // gets one new object, not two.
  map_object_t &Receiver(map_object_t &o, uint8_t level) {
    if (!made_[level]) {
      made_[level] = NewLevelObject(map_, o);
      levels_.push_back(level);
    }
    return *made_[level];
  }

  // The levels other than `reference` that items are on, with their counts; false for none.
  template <class Items>
  bool CountLevels(const Items &items, uint8_t reference) {
    counted_levels_.clear();
    for (size_t i = 1; i < items.size(); ++i) {
      if (items[i].deleted || items[i].level == reference) continue;
      // A level is listed when its count leaves zero, so the counts must be zero on entry; both
      // callers reset them after use. With reference 0, items on levels 0, 1, 1, 2 give the counts
      // 2 and 1 and the list 1, 2.
      if (counts_[items[i].level]++ == 0) counted_levels_.push_back(items[i].level);
    }
    return !counted_levels_.empty();
  }

  // Counted first, so that each new object grows once.
  void SplitElements(map_object_t &o) {
    // Element 0 sets the level even when it is deleted. If it is deleted on level 0 and the live
    // ones are on level 1, they all move out.
    const uint8_t reference = o.elements[0].level;
    if (!CountLevels(o.elements, reference)) return;
    for (uint8_t level : counted_levels_) {
      // The result is the index of the first new slot, which the loop below advances with each
      // move.
      next_[level] = GrowElements(Receiver(o, level).elements, counts_[level]);
      counts_[level] = 0;
    }
    for (size_t i = 1; i < o.elements.size(); ++i) {
      object_element_t &e = o.elements[i];
      if (e.deleted || e.level == reference) continue;
      const uint8_t level = e.level;
      MoveElement(e, made_[level]->elements[next_[level]++]);
    }
  }

  void SplitPoints(map_object_t &o) {
    const uint8_t reference = o.points[0].level;
    if (!CountLevels(o.points, reference)) return;
    for (uint8_t level : counted_levels_) {
      counted_array<object_point_t> &items = Receiver(o, level).points;
      next_[level] = items.size();
      items.resize(items.size() + counts_[level]);
      counts_[level] = 0;
    }
    for (size_t i = 1; i < o.points.size(); ++i) {
      object_point_t &p = o.points[i];
      if (p.deleted || p.level == reference) continue;
      made_[p.level]->points[next_[p.level]++] = p;
      // Marked only after the copy, or the moved item would arrive deleted.
      p.deleted = 1;
    }
  }

  map_data_t &map_;
  uint64_t total_ = 0, done_ = 0;
  std::array<map_object_t *, kLevelCount> made_{};
  std::array<size_t, kLevelCount> counts_{}, next_{};
  // Levels with a new object, and levels counted for the items being split.
  std::vector<uint8_t> levels_, counted_levels_;
};

}  // namespace

void SplitMapObjectsByLevel(map_data_t &map) {
  if (map.bits.size() < 2) return;
  level_split_t(map).Run();
  EndProgress();
}

void RemoveMapRoutingNodes(map_data_t &map) {
  std::list<map_object_t> &roads = map.lists[kKindPolyline].objects;
  if (roads.empty()) return;
  const uint64_t total = roads.size();
  uint64_t done = 0;
  for (map_object_t &o : roads) {
    if (Candidate(o) && o.extra && !o.extra->nodes.empty()) {
      FreeCountedArray(o.extra->nodes);
      o.flags |= kObjModified;
    }
    // Adding 100 per road makes the quotient a percentage: the first of 4 roads gives 25.
    done += 100;
    SetProgressPercent(static_cast<int32_t>(done / total));
  }
  EndProgress();
}

bool SplitObjectsByLevel() {
  return PerformMapPass(u"split objects by level", [](map_data_t &map) {
    SplitMapObjectsByLevel(map);
    return true;
  });
}

bool RemoveAllRoutingNodes() {
  return PerformMapPass(u"remove routing nodes", [](map_data_t &map) {
    RemoveMapRoutingNodes(map);
    return true;
  });
}
