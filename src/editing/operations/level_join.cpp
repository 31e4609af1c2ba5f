#include "editing/operations/level_join.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

#include "editing/actions/map_pass_action.h"
#include "editing/operations/element_moves.h"
#include "formats/loader_flags.h"
#include "foundation/numeric.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

namespace {

// Metres of a grid cell to degrees.
constexpr float kDegreesPerMetre = 9e-6f;
constexpr unsigned kLevelCount = 256;

// The cell of `level` in degrees; 0 where the type set has no grid or gives nonsense.
float Tolerance(const map_data_t &map, int level) {
  const grid_cell_fn cell = map.type_set ? map.type_set->grid_cell_size : nullptr;
  const float t = cell ? cell(map, level) * kDegreesPerMetre : 0.0f;
  return std::isfinite(t) && t > 0.0f ? t : 0.0f;
}

bool HasBox(const rect_t &r) { return r.x1 >= r.x0 && r.y1 >= r.y0; }

bool Within(float a, float b, float t) { return std::fabs(static_cast<double>(a) - b) <= static_cast<double>(t); }

// Floats just outside the exact bounds, so that a strip lookup never misses an edge by rounding.
float FloatBelow(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) > v) f = std::nextafter(f, -INFINITY);
  return f;
}
float FloatAbove(double v) {
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, INFINITY);
  return f;
}

bool SameFeature(const map_object_t &a, const map_object_t &b) {
  return GetObjectTypeCode(a) == GetObjectTypeCode(b) && a.label == b.label;
}

bool Candidate(const map_object_t &o) { return !IsObjectHidden(o) && !IsWtrObject(o); }

// Type code and label in 24 bits: most items of a strip are other features, told apart by this
// without reading their objects.
uint32_t FeatureHash(const map_object_t &o) {
  uint32_t h = 2166136261u ^ GetObjectTypeCode(o);
  h *= 16777619u;
  const char16_t *label = o.label.c_str();
  for (size_t i = 0, n = o.label.length(); i < n; ++i) h = (h ^ label[i]) * 16777619u;
  return (h ^ (h >> 24)) & 0xFFFFFF;
}

// What the join needs of elements (polylines, polygons) and of point items (points).
struct element_items_t {
  using item_t = object_element_t;
  // What an item is compared by, copied out of an array that may grow meanwhile.
  struct key_t {
    rect_t box;
    uint8_t level;
  };
  static counted_array<item_t> &Of(map_object_t &o) { return o.elements; }
  static const counted_array<item_t> &Of(const map_object_t &o) { return o.elements; }
  // Filed and looked for: undeleted, with a box.
  static bool Used(const item_t &e) { return !e.deleted && HasBox(e.bbox); }
  static key_t Key(const item_t &e) { return key_t{e.bbox, e.level}; }
  static float West(const item_t &e) { return e.bbox.x0; }
  static float West(const key_t &k) { return k.box.x0; }
  // The rest of a match, once the west edges agree within t.
  static bool Near(const item_t &l, const key_t &g, float t) {
    return Within(l.bbox.y0, g.box.y0, t) && Within(l.bbox.x1, g.box.x1, t) && Within(l.bbox.y1, g.box.y1, t);
  }
  static bool MayJoin(const map_object_t &, const map_object_t &) { return true; }
  // Moves the undeleted items of `from` to the end of `to`.
  static void Move(map_object_t &from, map_object_t &to) {
    size_t moving = 0;
    for (const item_t &e : from.elements) moving += e.deleted ? 0 : 1;
    size_t at = GrowElements(to.elements, moving);
    for (item_t &e : from.elements)
      if (!e.deleted) MoveElement(e, to.elements[at++]);
  }
};

struct point_items_t {
  using item_t = object_point_t;
  using key_t = object_point_t;
  static counted_array<item_t> &Of(map_object_t &o) { return o.points; }
  static const counted_array<item_t> &Of(const map_object_t &o) { return o.points; }
  static bool Used(const item_t &p) { return !p.deleted; }
  static key_t Key(const item_t &p) { return p; }
  static float West(const item_t &p) { return p.x; }
  static bool Near(const item_t &s, const key_t &p, float t) { return Within(s.y, p.y, t); }
  // Point objects that both have an item on one level, deleted items included, stay apart.
  static bool MayJoin(const map_object_t &a, const map_object_t &b) {
    std::bitset<kLevelCount> levels;
    for (const item_t &item : a.points) levels.set(item.level);
    for (const item_t &item : b.points)
      if (levels.test(item.level)) return false;
    return true;
  }
  static void Move(map_object_t &from, map_object_t &to) {
    size_t moving = 0;
    for (const item_t &p : from.points) moving += p.deleted ? 0 : 1;
    size_t at = to.points.size();
    to.points.resize(at + moving);
    for (item_t &p : from.points)
      if (!p.deleted) {
        to.points[at++] = p;
        p.deleted = 1;
      }
  }
};

// One element or point item filed in a strip: the object's place among the filed objects, the
// item's index in it, its west edge (a point's x), and its object's feature hash above its level.
struct entry_t {
  uint32_t object;
  uint32_t item;
  float x;
  uint32_t tag;
  uint8_t level() const { return static_cast<uint8_t>(tag); }
  uint32_t feature() const { return tag >> 8; }
};

// The items of one object list, filed by strip: the entries of strip s are
// entries[starts[s] .. starts[s + 1]), in list order.
class strip_buckets_t {
 public:
  template <class Items>
  void File(std::list<map_object_t> &list, const strip_layout_t &strips) {
    objects_.clear();
    features_.clear();
    levels_.reset();
    starts_.assign(static_cast<size_t>(strips.count) + 1, 0);
    // Counted first, so that the table holds exactly what is filed.
    for (map_object_t &o : list) {
      if (!Candidate(o)) continue;
      objects_.push_back(&o);
      features_.push_back(FeatureHash(o));
      for (const typename Items::item_t &item : Items::Of(o)) {
        if (!Items::Used(item)) continue;
        levels_.set(item.level);
        // Nothing lies below level 0 to find an item there as its copy.
        if (item.level > 0) ++starts_[StripIndex(Items::West(item), strips) + 1];
      }
    }
    // Items on one level have no copies among themselves: nothing to look up.
    if (levels_.count() < 2) {
      entries_.clear();
      std::fill(starts_.begin(), starts_.end(), 0);
      return;
    }
    for (size_t s = 1; s < starts_.size(); ++s) starts_[s] += starts_[s - 1];
    entries_.resize(starts_.back());
    std::vector<uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (uint32_t k = 0; k < objects_.size(); ++k) {
      const counted_array<typename Items::item_t> &items = Items::Of(*objects_[k]);
      for (uint32_t i = 0; i < items.size(); ++i) {
        if (!Items::Used(items[i]) || items[i].level == 0) continue;
        const float x = Items::West(items[i]);
        entries_[fill[StripIndex(x, strips)]++] = entry_t{k, i, x, features_[k] << 8 | items[i].level};
      }
    }
  }

  // Whether an item is filed on `level`.
  bool HasLevel(unsigned level) const { return levels_.test(level); }
  const std::vector<map_object_t *> &objects() const { return objects_; }
  uint32_t feature(uint32_t object) const { return features_[object]; }
  const entry_t *begin(uint32_t strip) const { return entries_.data() + starts_[strip]; }
  const entry_t *end(uint32_t strip) const { return entries_.data() + starts_[strip + 1]; }

  void Free() {
    std::vector<map_object_t *>().swap(objects_);
    std::vector<uint32_t>().swap(features_);
    std::vector<entry_t>().swap(entries_);
    std::vector<uint32_t>().swap(starts_);
  }

 private:
  std::vector<map_object_t *> objects_;
  std::vector<uint32_t> features_;
  std::vector<entry_t> entries_;
  std::vector<uint32_t> starts_;
  std::bitset<kLevelCount> levels_;
};

class level_join_t {
 public:
  explicit level_join_t(map_data_t &map) : map_(map) {
    for (const object_list_t &list : map.lists) total_ += list.objects.size();
    for (unsigned level = 0; level < kLevelCount; ++level) tolerance_[level] = Tolerance(map, static_cast<int>(level));
    strips_ = LayoutStrips(map, total_);
  }

  bool Run() {
    const bool done = Join<element_items_t>(kKindPolyline) && Join<element_items_t>(kKindPolygon) &&
                      Join<point_items_t>(kKindPoint);
    buckets_.Free();
    return done;
  }

 private:
  // After filing: how far an item on each level looks for copies, the largest tolerance of the
  // levels above it that hold filed items; -1 where none does.
  void MeasureReach() {
    float reach = -1.0f;
    for (unsigned level = kLevelCount; level-- > 0;) {
      reach_[level] = reach;
      if (buckets_.HasLevel(level)) reach = std::max(reach, tolerance_[level]);
    }
  }

  // The strips an item at longitude x on `level` may find its copies in; false for none.
  bool Reach(float x, uint8_t level, uint32_t &first, uint32_t &last) const {
    const float reach = reach_[level];
    if (reach < 0.0f) return false;
    first = StripIndex(FloatBelow(static_cast<double>(x) - reach), strips_);
    last = StripIndex(FloatAbove(static_cast<double>(x) + reach), strips_);
    return true;
  }

  void ObjectDone() {
    ++done_;
    SetProgressPercent(static_cast<int32_t>(done_ * 100 / total_));
  }

  // Matches of one item, taken in list order whatever strip they came from, so that the result
  // is that of comparing every pair in list order.
  void SortHits() {
    if (hits_.size() > 1)
      std::sort(hits_.begin(), hits_.end(), [](const entry_t &a, const entry_t &b) {
        return a.object != b.object ? a.object < b.object : a.item < b.item;
      });
  }

  // Each live object D of the list in order takes the copies of its items: items of other
  // objects of its type and label on a higher level within the cell of that level.
  template <class Items>
  bool Join(unsigned kind) {
    using item_t = typename Items::item_t;
    buckets_.File<Items>(map_.lists[kind].objects, strips_);
    MeasureReach();
    const std::vector<map_object_t *> &objects = buckets_.objects();
    for (uint32_t k = 0; k < objects.size(); ++k) {
      map_object_t &d = *objects[k];
      bool received = false;
      // Items received on the way are matched in their turn as well.
      for (size_t g = 0; g < Items::Of(d).size(); ++g) {
        if (LoadInterrupt.load(std::memory_order_relaxed)) return false;
        if (!Candidate(d)) break;
        if (!Items::Used(Items::Of(d)[g])) continue;
        const typename Items::key_t key = Items::Key(Items::Of(d)[g]);
        const float west = Items::West(key);
        uint32_t first, last;
        if (!Reach(west, key.level, first, last)) continue;
        hits_.clear();
        const uint32_t feature = buckets_.feature(k);
        for (uint32_t s = first; s <= last; ++s)
          for (const entry_t *e = buckets_.begin(s); e != buckets_.end(s); ++e) {
            const float t = tolerance_[e->level()];
            if (e->level() <= key.level || e->feature() != feature || !Within(e->x, west, t)) continue;
            const map_object_t &j = *objects[e->object];
            if (&j == &d || !Candidate(j) || !SameFeature(d, j)) continue;
            const item_t &l = Items::Of(j)[e->item];
            if (Items::Used(l) && Items::Near(l, key, t)) hits_.push_back(*e);
          }
        SortHits();
        for (const entry_t &hit : hits_) {
          map_object_t &j = *objects[hit.object];
          // Already joined through an earlier item, or (points) holding an item on a level of D's.
          if (!Candidate(j) || !Items::MayJoin(d, j)) continue;
          Items::Move(j, d);
          j.flags |= kObjDeleted;
          received = true;
        }
      }
      if (received) {
        d.flags |= kObjModified;
        RefreshObjectGeometry(d, map_, false);
      }
      ObjectDone();
    }
    return true;
  }

  map_data_t &map_;
  uint64_t total_ = 0, done_ = 0;
  float tolerance_[kLevelCount];
  float reach_[kLevelCount];
  strip_layout_t strips_;
  strip_buckets_t buckets_;
  std::vector<entry_t> hits_;
};

}  // namespace

strip_layout_t LayoutStrips(const map_data_t &map, uint64_t objects) {
  const rect_t &bounds = map.bounds;
  strip_layout_t strips;
  const double width = bounds.x1 > bounds.x0 ? static_cast<double>(bounds.x1) - bounds.x0 : 0.0;
  strips.west = std::isfinite(bounds.x0) ? bounds.x0 : 0.0f;
  const double limit = static_cast<double>(objects / 4 + 1024);
  const int levels = static_cast<int>(map.bits.size());
  float width_of_strip = levels >= 2 ? Tolerance(map, levels - 2) : 0.0f;
  // Without a grid only equal boxes match: as many strips as the limit allows.
  if (!(width_of_strip > 0.0f))
    width_of_strip = width > 0.0 && std::isfinite(width) ? static_cast<float>(width / (limit - 2)) : 1.0f;
  if (!(width_of_strip > 0.0f)) width_of_strip = 1.0f;
  double count = std::floor(width / width_of_strip) + 2;
  while (count > limit) {
    width_of_strip *= 2.0f;
    count = std::floor(count / 2) + 1;
  }
  strips.width = width_of_strip;
  strips.count = static_cast<uint32_t>(count);
  return strips;
}

uint32_t StripIndex(float x, const strip_layout_t &strips) {
  const float inverse = 1.0f / strips.width;
  const int64_t i = int64_t{FloorToInt(x * inverse)} - int64_t{FloorToInt(strips.west * inverse)};
  if (i < 0) return 0;
  return i >= strips.count ? strips.count - 1 : static_cast<uint32_t>(i);
}

bool JoinMapObjectsAcrossLevels(map_data_t &map) {
  if (map.bits.size() < 2) return true;
  bool empty = true;
  for (const object_list_t &list : map.lists) empty = empty && list.objects.empty();
  if (empty) return true;
  const bool done = level_join_t(map).Run();
  // Receivers were measured again without moving; the area order follows their new keys.
  SortObjectsByArea(map.lists[kKindPolygon]);
  EndProgress();
  return done;
}

bool JoinObjectsAcrossLevels() { return PerformMapPass(u"join objects across levels", JoinMapObjectsAcrossLevels); }
