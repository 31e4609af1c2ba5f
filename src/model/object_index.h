#pragma once
// Where the items of a map lie: one index per object list and one over the attached images, so
// that a frame, a tap or a rectangle selection costs what it touches rather than the size of the
// map. A query answers with the items whose box meets a rectangle (RectsIntersect), in list
// order: exactly what a walk over the whole list testing the boxes would visit, in its order.
//
// Keeping it true (the caller holds MapLock, or owns the map):
// - A changed box of an object or an image (moved, reshaped, a point or an element added,
//   deleted or restored) is followed by ObjectBoundsChanged(map, item) before the map is queried
//   again. RefreshObjectGeometry makes the call itself; whoever sets `bbox` or `bounds` in
//   another way makes it. The object's `kind` names the list it is told to.
// - Appending items (AddNewObject, emplace_back on the attachments) needs no call.
// - Hiding or showing an item (deleting, restoring, detaching its file) needs no call: hidden
//   items stay indexed and every caller tests them as before.
// - Clearing, swapping, copying and joining maps, SortObjectsByArea and the polygon order that
//   RefreshObjectGeometry keeps tell the index themselves. Anything else that takes an item out of
//   a list, puts one in other than at the end, or reorders a list calls ObjectListsChanged(map)
//   (or, for one item moved within its list, the index's MovedBefore).
// An index that cannot vouch for itself (a list of another length or other ends than it holds,
// a change it was told of, many moved items) is rebuilt by the next query; a query it cannot
// answer (a rectangle with NaN or one covering every item) walks the whole list.
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/geometry_types.h"
#include "model/attachments.h"
#include "model/map_object.h"

struct map_data_t;

// The box an index holds an item by.
inline const rect_t &IndexedBox(const map_object_t &object) { return object.bbox; }
inline const rect_t &IndexedBox(const image_t &image) { return image.bounds; }
// What tells a new object from an old one at the same address (images have nothing).
inline uint32_t IndexedIdentity(const map_object_t &object) { return object.thinning_key; }
inline uint32_t IndexedIdentity(const image_t &) { return 0; }
// Where the index last put an item: a hint it checks before it trusts it (images keep none, so
// their moves search).
inline uint32_t IndexedSlotHint(const map_object_t &object) { return object.index_slot; }
inline uint32_t IndexedSlotHint(const image_t &) { return UINT32_MAX; }
inline void SetIndexedSlotHint(map_object_t &object, uint32_t slot) { object.index_slot = slot; }
inline void SetIndexedSlotHint(image_t &, uint32_t) {}

// A packed R-tree (16 boxes a node, leaves in Hilbert order of the box centres) over the items'
// boxes as they were at its build, plus the items moved or appended since, which every query
// tests. Chosen over a uniform grid because real maps cluster (dense towns, empty country, a
// stray point far off) and mix country-sized polygons with points: the tree adapts to both,
// builds in linear time after one radix sort, and holds 8 bytes an item besides the item list.
template <class Item>
class box_index {
 public:
  box_index() = default;
  box_index(const box_index &) = delete;
  box_index &operator=(const box_index &) = delete;

  // Forgets everything and frees the memory; the next query builds.
  void Reset() noexcept;
  // The next query rebuilds.
  void Invalidate() noexcept { built_ = false; }
  // The item's box changed. Never throws: a note that cannot be kept invalidates instead.
  void BoundsChanged(const Item &item) noexcept;
  // The item was moved within the list to just before `next` (null: to the end); a move the
  // index cannot follow invalidates it. Costs the slots between the two places.
  void MovedBefore(const Item &item, const Item *next) noexcept;
  // Builds from the list now; false (and unbuilt) when memory ran out.
  bool Build(std::list<Item> &list) noexcept;
  // Items of list whose box meets rect, in list order, into found (emptied first). False when the
  // caller must walk the whole list instead.
  bool Find(std::list<Item> &list, const rect_t &rect, std::vector<Item *> &found) noexcept;
  // Heap bytes held.
  size_t Bytes() const noexcept;
  bool built() const noexcept { return built_; }
  void swap(box_index &other) noexcept;

  // A buffer for the visitors below, lent out for one query so that a frame allocates nothing.
  std::vector<Item *> TakeBuffer() noexcept {
    std::vector<Item *> b;
    b.swap(buffer_);
    return b;
  }
  void ReturnBuffer(std::vector<Item *> &b) noexcept {
    b.clear();
    if (buffer_.capacity() < b.capacity()) buffer_.swap(b);
  }

 private:
  bool Absorb(std::list<Item> &list);
  bool HoldsEnds(const Item &front, const Item &back) const noexcept;
  bool Resolve();
  void Mark(uint32_t slot) noexcept;

  bool built_ = false;
  // Item of each slot; slots are list order.
  std::vector<Item *> slots_;
  // IndexedIdentity of the first and the last slot's item.
  uint32_t front_identity_ = 0;
  uint32_t back_identity_ = 0;
  // Slots in Hilbert order: the leaves' entries.
  std::vector<uint32_t> order_;
  // For each slot, its entry in order_ (UINT32_MAX for a slot the tree does not hold), so that
  // an item moved within the list renumbers only the slots it passed.
  std::vector<uint32_t> entry_;
  // Node boxes, level by level from the leaves up; level_start_[l] is the first of level l.
  std::vector<rect_t> nodes_;
  std::vector<uint32_t> level_start_;
  // Slots whose box is not the one the tree holds (moved, appended, or without a box then).
  std::vector<uint32_t> loose_;
  std::vector<uint8_t> is_loose_;
  // Items told of since the last query.
  std::vector<const Item *> pending_;
  // One bit a slot: the query's candidates, cleared again as they are read.
  std::vector<uint64_t> seen_;
  uint32_t seen_lo_ = UINT32_MAX;
  uint32_t seen_hi_ = 0;
  std::vector<Item *> buffer_;
};

using object_index_t = box_index<map_object_t>;
using image_index_t = box_index<image_t>;

// Off: every query walks its whole list (tests and benchmarks compare the two).
extern bool UseObjectIndex;

void ObjectBoundsChanged(map_data_t &map, const map_object_t &object) noexcept;
void ObjectBoundsChanged(map_data_t &map, const image_t &image) noexcept;
// Every list of the map changed in a way the index cannot see; the next query rebuilds.
void ObjectListsChanged(map_data_t &map) noexcept;
// Builds every index of the map now (after a load, so that the first picture need not).
void BuildObjectIndex(map_data_t &map) noexcept;
// Heap bytes the map's indexes hold.
size_t ObjectIndexBytes(const map_data_t &map) noexcept;
// Calls visit(item) for every item of the list whose box meets rect, in list order, until visit
// returns false; false when it did. The map's queries, ForEachObjectInRect and ForEachImageInRect,
// are in model/map_data.h.
template <class Item, class Visit>
bool VisitItemsInRect(std::list<Item> &items, box_index<Item> &index, const rect_t &rect, Visit &visit) {
  std::vector<Item *> found = index.TakeBuffer();
  bool done = true;
  if (index.Find(items, rect, found)) {
    for (Item *item : found)
      if (!visit(*item)) {
        done = false;
        break;
      }
  } else {
    for (Item &item : items)
      if (RectsIntersect(IndexedBox(item), rect) && !visit(item)) {
        done = false;
        break;
      }
  }
  index.ReturnBuffer(found);
  return done;
}
