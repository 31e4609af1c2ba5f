#include "model/object_index.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/geometry.h"
#include "model/map_data.h"

bool UseObjectIndex = true;

namespace {

constexpr uint32_t kFanOut = 16;
// Deeper than any list can need (16^8 leaves' worth of items), so the descent's stack is fixed.
constexpr uint32_t kMaxLevels = 8;
// Moved and appended items are tested by every query; past this many the tree is rebuilt.
size_t LooseLimit(size_t n) { return 64 + n / 8; }

// Finite and not inverted. Any other box meets rectangles by rules of its own (a NaN box meets
// every one, the empty box those reaching past +-200), so its item is tested by every query.
bool IsPlaceable(const rect_t &r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) && r.x0 <= r.x1 &&
         r.y0 <= r.y1;
}

bool Contains(const rect_t &outer, const rect_t &inner) {
  return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}

// Position of v on a 16-bit grid over [lo, lo + 65535 / scale]; wild values land on an edge.
uint32_t GridCoord(float v, float lo, float scale) {
  const float u = (v - lo) * scale;
  if (!(u > 0.0f)) return 0;
  if (u >= 65535.0f) return 65535;
  return static_cast<uint32_t>(u);
}

// Distance along the Hilbert curve through the 65536 x 65536 grid: boxes near each other on the
// map are mostly near each other on the curve, so consecutive runs make tight leaves. Each step
// reads one bit of either coordinate as the sub-square so far is turned: `flip` mirrors both
// axes, `swap` exchanges them (the two commute), without a branch.
uint32_t HilbertKey(uint32_t x, uint32_t y) {
  uint32_t d = 0, flip = 0, swap = 0;
  for (int s = 15; s >= 0; --s) {
    const uint32_t bx = ((x >> s) & 1) ^ flip, by = ((y >> s) & 1) ^ flip;
    const uint32_t exchange = (bx ^ by) & swap;
    const uint32_t rx = bx ^ exchange, ry = by ^ exchange;
    d = d << 2 | ((3 * rx) ^ ry);
    const uint32_t turn = ry ^ 1;
    swap ^= turn;
    flip ^= turn & rx;
  }
  return d;
}

// Sorts by the high word, stable: two passes of 16 bits.
void RadixSortByHighWord(std::vector<uint64_t> &keys) {
  std::vector<uint64_t> other(keys.size());
  std::vector<uint32_t> count(65537);
  for (const int shift : {32, 48}) {
    std::fill(count.begin(), count.end(), 0);
    for (const uint64_t k : keys) ++count[((k >> shift) & 0xFFFF) + 1];
    for (size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
    for (const uint64_t k : keys) other[count[(k >> shift) & 0xFFFF]++] = k;
    keys.swap(other);
  }
}

void Extend(rect_t &r, const rect_t &b) {
  r.x0 = std::min(r.x0, b.x0);
  r.y0 = std::min(r.y0, b.y0);
  r.x1 = std::max(r.x1, b.x1);
  r.y1 = std::max(r.y1, b.y1);
}

template <class T>
void Free(std::vector<T> &v) noexcept {
  std::vector<T>().swap(v);
}

template <class T>
size_t Capacity(const std::vector<T> &v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

template <class Item>
void box_index<Item>::Reset() noexcept {
  built_ = false;
  Free(slots_);
  Free(order_);
  Free(entry_);
  Free(nodes_);
  Free(level_start_);
  Free(loose_);
  Free(is_loose_);
  Free(pending_);
  Free(seen_);
  Free(buffer_);
  seen_lo_ = UINT32_MAX;
  seen_hi_ = 0;
}

template <class Item>
void box_index<Item>::swap(box_index &other) noexcept {
  std::swap(built_, other.built_);
  slots_.swap(other.slots_);
  std::swap(front_identity_, other.front_identity_);
  std::swap(back_identity_, other.back_identity_);
  order_.swap(other.order_);
  entry_.swap(other.entry_);
  nodes_.swap(other.nodes_);
  level_start_.swap(other.level_start_);
  loose_.swap(other.loose_);
  is_loose_.swap(other.is_loose_);
  pending_.swap(other.pending_);
  seen_.swap(other.seen_);
  std::swap(seen_lo_, other.seen_lo_);
  std::swap(seen_hi_, other.seen_hi_);
  buffer_.swap(other.buffer_);
}

template <class Item>
void box_index<Item>::BoundsChanged(const Item &item) noexcept {
  if (!built_) return;
  // So many changes make a rebuild cheaper than resolving them one by one.
  if (pending_.size() > LooseLimit(slots_.size())) {
    built_ = false;
    pending_.clear();
    return;
  }
  try {
    pending_.push_back(&item);
  } catch (...) {
    built_ = false;
  }
}

template <class Item>
void box_index<Item>::MovedBefore(const Item &item, const Item *next) noexcept {
  if (!built_) return;
  const auto at = [this](const Item *p) {
    const uint32_t hint = IndexedSlotHint(*p);
    if (hint < slots_.size() && slots_[hint] == p) return static_cast<size_t>(hint);
    return static_cast<size_t>(std::find(slots_.begin(), slots_.end(), p) - slots_.begin());
  };
  const size_t n = slots_.size(), from = at(&item), before = next ? at(next) : n;
  // Not held (appended since the last query, or not of this list): rebuild.
  if (from == n || (next && before == n)) {
    built_ = false;
    return;
  }
  if (before == from || before == from + 1) return;
  const size_t to = before > from ? before - 1 : before;
  // The slots between shift by one towards the old place; the item takes the new one.
  const size_t lo = std::min(from, to), hi = std::max(from, to);
  auto renumber = [&](uint32_t &slot) {
    if (slot == from)
      slot = static_cast<uint32_t>(to);
    else if (slot >= lo && slot <= hi)
      slot = from < to ? slot - 1 : slot + 1;
  };
  const auto shift = [&](auto &v) {
    if (from < to)
      std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    else
      std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
  };
  shift(slots_);
  shift(is_loose_);
  shift(entry_);
  // The tree's entries of the slots passed follow them.
  for (size_t s = lo; s <= hi; ++s) {
    if (entry_[s] != UINT32_MAX) order_[entry_[s]] = static_cast<uint32_t>(s);
    SetIndexedSlotHint(*slots_[s], static_cast<uint32_t>(s));
  }
  for (uint32_t &slot : loose_) renumber(slot);
  front_identity_ = IndexedIdentity(*slots_.front());
  back_identity_ = IndexedIdentity(*slots_.back());
}

template <class Item>
size_t box_index<Item>::Bytes() const noexcept {
  return Capacity(slots_) + Capacity(order_) + Capacity(entry_) + Capacity(nodes_) + Capacity(level_start_) + Capacity(loose_) +
         Capacity(is_loose_) + Capacity(pending_) + Capacity(seen_) + Capacity(buffer_);
}

template <class Item>
bool box_index<Item>::Build(std::list<Item> &list) noexcept {
  built_ = false;
  try {
    const size_t n = list.size();
    if (n >= UINT32_MAX) return false;
    slots_.clear();
    slots_.reserve(n);
    loose_.clear();
    is_loose_.assign(n, 0);
    pending_.clear();
    // Placeable items: their slots and boxes, in list order.
    std::vector<uint32_t> placed;
    std::vector<rect_t> boxes;
    placed.reserve(n);
    boxes.reserve(n);
    rect_t extent = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (Item &item : list) {
      const uint32_t slot = static_cast<uint32_t>(slots_.size());
      slots_.push_back(&item);
      SetIndexedSlotHint(item, slot);
      const rect_t &b = IndexedBox(item);
      if (IsPlaceable(b)) {
        placed.push_back(slot);
        boxes.push_back(b);
        Extend(extent, b);
      } else {
        is_loose_[slot] = 1;
        loose_.push_back(slot);
      }
    }
    const size_t m = placed.size();
    // Centres on the Hilbert grid, sorted with the item's place in `placed` in the low word.
    const float w = extent.x1 - extent.x0, h = extent.y1 - extent.y0;
    const float sx = w > 0.0f ? 65535.0f / w : 0.0f, sy = h > 0.0f ? 65535.0f / h : 0.0f;
    std::vector<uint64_t> keys(m);
    for (size_t i = 0; i < m; ++i) {
      const rect_t &b = boxes[i];
      const uint32_t gx = GridCoord(b.x0 * 0.5f + b.x1 * 0.5f, extent.x0, sx);
      const uint32_t gy = GridCoord(b.y0 * 0.5f + b.y1 * 0.5f, extent.y0, sy);
      keys[i] = uint64_t(HilbertKey(gx, gy)) << 32 | i;
    }
    if (m < 4096)
      std::sort(keys.begin(), keys.end());
    else
      RadixSortByHighWord(keys);
    order_.resize(m);
    entry_.assign(n, UINT32_MAX);
    nodes_.clear();
    level_start_.clear();
    if (m > 0) {
      level_start_.push_back(0);
      nodes_.reserve(m / (kFanOut - 1) + 2);
      for (size_t i = 0; i < m; i += kFanOut) {
        rect_t box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (size_t j = i; j < std::min(m, i + kFanOut); ++j) {
          const uint32_t k = static_cast<uint32_t>(keys[j]);
          order_[j] = placed[k];
          entry_[placed[k]] = static_cast<uint32_t>(j);
          Extend(box, boxes[k]);
        }
        nodes_.push_back(box);
      }
      for (size_t first = 0, count = nodes_.size(); count > 1;) {
        level_start_.push_back(static_cast<uint32_t>(nodes_.size()));
        for (size_t i = 0; i < count; i += kFanOut) {
          rect_t box = nodes_[first + i];
          for (size_t j = i + 1; j < std::min(count, i + kFanOut); ++j) Extend(box, nodes_[first + j]);
          nodes_.push_back(box);
        }
        first += count;
        count = nodes_.size() - first;
      }
    }
    seen_.assign((n + 63) / 64, 0);
    seen_lo_ = UINT32_MAX;
    seen_hi_ = 0;
    if (n > 0) {
      front_identity_ = IndexedIdentity(*slots_.front());
      back_identity_ = IndexedIdentity(*slots_.back());
    }
    built_ = level_start_.size() <= kMaxLevels;
  } catch (...) {
    Reset();
  }
  return built_;
}

template <class Item>
bool box_index<Item>::HoldsEnds(const Item &front, const Item &back) const noexcept {
  return &front == slots_.front() && &back == slots_.back() && IndexedIdentity(front) == front_identity_ &&
         IndexedIdentity(back) == back_identity_;
}

template <class Item>
bool box_index<Item>::Absorb(std::list<Item> &list) {
  const size_t n = list.size(), have = slots_.size();
  if (n < have) return false;
  if (n == have) return n == 0 || HoldsEnds(list.front(), list.back());
  // Only appending leaves the items held where they were, ahead of the new ones.
  auto it = list.end();
  std::advance(it, -static_cast<std::ptrdiff_t>(n - have));
  if (have > 0 && !HoldsEnds(list.front(), *std::prev(it))) return false;
  if (n >= UINT32_MAX) return false;
  for (; it != list.end(); ++it) {
    const uint32_t slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(&*it);
    SetIndexedSlotHint(*it, slot);
    is_loose_.push_back(1);
    entry_.push_back(UINT32_MAX);
    loose_.push_back(slot);
  }
  front_identity_ = IndexedIdentity(*slots_.front());
  back_identity_ = IndexedIdentity(*slots_.back());
  seen_.resize((n + 63) / 64, 0);
  return true;
}

template <class Item>
bool box_index<Item>::Resolve() {
  if (pending_.empty()) return true;
  std::sort(pending_.begin(), pending_.end());
  pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
  size_t left = pending_.size();
  for (uint32_t s = 0; s < slots_.size() && left > 0; ++s) {
    if (!std::binary_search(pending_.begin(), pending_.end(), slots_[s])) continue;
    --left;
    if (is_loose_[s]) continue;
    is_loose_[s] = 1;
    loose_.push_back(s);
  }
  pending_.clear();
  // An item this list does not hold: the list changed in a way nobody said.
  return left == 0;
}

template <class Item>
void box_index<Item>::Mark(uint32_t slot) noexcept {
  const uint32_t word = slot / 64;
  seen_[word] |= uint64_t(1) << (slot % 64);
  seen_lo_ = std::min(seen_lo_, word);
  seen_hi_ = std::max(seen_hi_, word);
}

template <class Item>
bool box_index<Item>::Find(std::list<Item> &list, const rect_t &rect, std::vector<Item *> &found) noexcept {
  found.clear();
  // NaN or inverted: only the walk meets boxes exactly as RectsIntersect does.
  if (!UseObjectIndex || !(rect.x0 <= rect.x1 && rect.y0 <= rect.y1)) return false;
  try {
    if (!built_ || !Absorb(list) || !Resolve() || loose_.size() > LooseLimit(slots_.size())) {
      if (!Build(list)) return false;
    }
    if (!nodes_.empty()) {
      // Every item the tree holds is inside: the walk is the answer, and cheaper.
      if (Contains(rect, nodes_.back())) return false;
      struct frame_t {
        uint32_t level, node;
      };
      frame_t stack[kMaxLevels * kFanOut];
      size_t depth = 0;
      stack[depth++] = {static_cast<uint32_t>(level_start_.size() - 1), 0};
      const size_t m = order_.size();
      while (depth > 0) {
        const frame_t f = stack[--depth];
        const rect_t &box = nodes_[level_start_[f.level] + f.node];
        if (!RectsIntersect(box, rect)) continue;
        if (f.level == 0 || Contains(rect, box)) {
          // Every item under the node, a run of the leaves' entries.
          size_t span = kFanOut;
          for (uint32_t l = 0; l < f.level; ++l) span *= kFanOut;
          const size_t first = f.node * span, last = std::min(m, first + span);
          for (size_t i = first; i < last; ++i) Mark(order_[i]);
          continue;
        }
        const uint32_t child_level = f.level - 1;
        const size_t children = level_start_[f.level] - level_start_[child_level];
        const size_t first = size_t(f.node) * kFanOut, last = std::min(children, first + kFanOut);
        for (size_t c = last; c-- > first;) stack[depth++] = {child_level, static_cast<uint32_t>(c)};
      }
    }
    for (const uint32_t slot : loose_) Mark(slot);
    // Read in slot order: list order, each item once.
    for (uint32_t word = seen_lo_; word <= seen_hi_ && seen_lo_ != UINT32_MAX; ++word) {
      uint64_t bits = seen_[word];
      seen_[word] = 0;
      while (bits) {
        const uint32_t slot = word * 64 + static_cast<uint32_t>(__builtin_ctzll(bits));
        bits &= bits - 1;
        Item *item = slots_[slot];
        if (RectsIntersect(IndexedBox(*item), rect)) found.push_back(item);
      }
    }
    seen_lo_ = UINT32_MAX;
    seen_hi_ = 0;
    return true;
  } catch (...) {
    // Out of memory: the walk needs none.
    Reset();
    found.clear();
    return false;
  }
}

template class box_index<map_object_t>;
template class box_index<image_t>;

void ObjectBoundsChanged(map_data_t &map, const map_object_t &object) noexcept {
  if (object.kind < 3)
    map.lists[object.kind].index.BoundsChanged(object);
  else
    ObjectListsChanged(map);
}

void ObjectBoundsChanged(map_data_t &map, const image_t &image) noexcept { map.attachment_index.BoundsChanged(image); }

void ObjectListsChanged(map_data_t &map) noexcept {
  for (object_list_t &list : map.lists) list.index.Invalidate();
  map.attachment_index.Invalidate();
}

void BuildObjectIndex(map_data_t &map) noexcept {
  for (object_list_t &list : map.lists) list.index.Build(list.objects);
  map.attachment_index.Build(map.attachments);
}

size_t ObjectIndexBytes(const map_data_t &map) noexcept {
  size_t bytes = map.attachment_index.Bytes();
  for (const object_list_t &list : map.lists) bytes += list.index.Bytes();
  return bytes;
}
