#include "model/object_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/map_data.h"
#include "model/map_join.h"
#include "model_builders.h"

namespace {

using model_test::AddObject;

std::vector<map_object_t *> Walk(map_data_t &map, unsigned kind, const rect_t &rect) {
  std::vector<map_object_t *> out;
  for (map_object_t &o : map.lists[kind].objects)
    if (RectsIntersect(o.bbox, rect)) out.push_back(&o);
  return out;
}

std::vector<map_object_t *> Indexed(map_data_t &map, unsigned kind, const rect_t &rect) {
  std::vector<map_object_t *> out;
  ForEachObjectInRect(map, kind, rect, [&](map_object_t &o) {
    out.push_back(&o);
    return true;
  });
  return out;
}

// Boxes as maps and edits leave them, odd ones included: points, long thin lines, one box as
// big as a country, and the boxes that meet rectangles by rules of their own.
rect_t RandomBox(std::mt19937 &rng) {
  std::uniform_real_distribution<float> pos(-1.0f, 11.0f), size(0.0f, 0.3f);
  const float x = pos(rng), y = pos(rng);
  switch (rng() % 20) {
    case 0:
      return kEmptyRect;
    case 1:
      return {NAN, y, x, y};
    case 2:
      return {x, y, x - 1.0f, y + 1.0f};  // inverted
    case 3:
      return {-INFINITY, y, x, y + 0.1f};
    case 4:
      return {x, y, x + 8.0f, y + 9.0f};
    case 5:
    case 6:
    case 7:
      return {x, y, x, y};
    default:
      return {x, y, x + size(rng), y + size(rng)};
  }
}

rect_t RandomQuery(std::mt19937 &rng) {
  std::uniform_real_distribution<float> pos(-3.0f, 13.0f), size(0.0f, 2.0f);
  const float x = pos(rng), y = pos(rng);
  switch (rng() % 12) {
    case 0:
      return {-1000.0f, -1000.0f, 1000.0f, 1000.0f};  // reaches the empty box
    case 1:
      return {NAN, y, x, y};
    case 2:
      return {x, y, x - 0.5f, y + 1.0f};
    case 3:
      return {x, y, x, y};
    case 4:
      return {20.0f, 20.0f, 21.0f, 21.0f};  // past every box
    default:
      return {x, y, x + size(rng), y + size(rng)};
  }
}

void AddBoxes(map_data_t &map, std::mt19937 &rng, int count) {
  for (int i = 0; i < count; ++i) {
    const unsigned kind = rng() % 3;
    AddObject(map, kind)->bbox = RandomBox(rng);
  }
}

map_object_t &Nth(map_data_t &map, unsigned kind, size_t n) {
  auto it = map.lists[kind].objects.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(n % map.lists[kind].objects.size()));
  return *it;
}

// Every query answers as the walk does, in its order, through every kind of change in between.
TEST(ObjectIndex, AnswersAsTheWalkThroughEveryChange) {
  std::mt19937 rng(24);
  map_data_t map, other;
  AddBoxes(map, rng, 3000);
  BuildObjectIndex(map);
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    switch (rng() % 10) {
      case 0:
      case 1: {  // moved, told
        const unsigned kind = rng() % 3;
        if (map.lists[kind].objects.empty()) break;
        map_object_t &o = Nth(map, kind, rng());
        o.bbox = RandomBox(rng);
        ObjectBoundsChanged(map, o);
        break;
      }
      case 2:  // appended, never told
        AddBoxes(map, rng, 1 + static_cast<int>(rng() % 40));
        break;
      case 3:  // reordered
        for (map_object_t &o : map.lists[kKindPolygon].objects) o.area_key = static_cast<float>(rng() % 5);
        SortObjectsByArea(map.lists[kKindPolygon]);
        break;
      case 9: {  // one object moved within its list, told
        std::list<map_object_t> &list = map.lists[kKindPolygon].objects;
        if (list.size() < 2) break;
        auto it = std::next(list.begin(), static_cast<std::ptrdiff_t>(rng() % list.size()));
        auto to = std::next(list.begin(), static_cast<std::ptrdiff_t>(rng() % (list.size() + 1)));
        list.splice(to, list, it);
        map.lists[kKindPolygon].index.MovedBefore(*it, to == list.end() ? nullptr : &*to);
        break;
      }
      case 4:  // a whole-map swap with another map, and back later
        SwapMapData(map, other);
        if (map.lists[0].objects.empty()) AddBoxes(map, rng, 500);
        break;
      case 5:
        if (rng() % 8 == 0) {  // a second map joined in
          map_data_t joined;
          AddBoxes(joined, rng, 400);
          BuildObjectIndex(joined);
          JoinMapData(map, joined);
        }
        break;
      case 6:
        if (rng() % 20 == 0) ClearMapData(map);
        break;
      default:
        break;
    }
    for (int q = 0; q < 5; ++q) {
      const rect_t r = RandomQuery(rng);
      for (unsigned kind = 0; kind < 3; ++kind) ASSERT_EQ(Indexed(map, kind, r), Walk(map, kind, r));
    }
  }
}

TEST(ObjectIndex, ListsChangedBehindItsBackAreRebuiltNotTrusted) {
  std::mt19937 rng(5);
  map_data_t map;
  for (int i = 0; i < 500; ++i) AddObject(map, kKindPoint)->bbox = RandomBox(rng);
  BuildObjectIndex(map);
  std::list<map_object_t> &list = map.lists[kKindPoint].objects;
  const rect_t all = {-1000.0f, -1000.0f, 1000.0f, 1000.0f}, part = {2.0f, 2.0f, 6.0f, 6.0f};
  // Taken out of the middle and off the end (stale pointers would be read under ASan).
  list.erase(std::next(list.begin(), 100));
  EXPECT_EQ(Indexed(map, kKindPoint, part), Walk(map, kKindPoint, part));
  list.pop_back();
  list.emplace_back().bbox = {3.0f, 3.0f, 3.0f, 3.0f};
  EXPECT_EQ(Indexed(map, kKindPoint, part), Walk(map, kKindPoint, part));
  // Put in at the front: the ends no longer match.
  list.emplace_front().bbox = {4.0f, 4.0f, 4.0f, 4.0f};
  EXPECT_EQ(Indexed(map, kKindPoint, part), Walk(map, kKindPoint, part));
  // Told of an object it does not hold.
  map_data_t stranger;
  map_object_t &alien = *AddObject(stranger, kKindPoint);
  ObjectBoundsChanged(map, alien);
  list.back().bbox = {5.0f, 5.0f, 5.0f, 5.0f};
  EXPECT_EQ(Indexed(map, kKindPoint, part), Walk(map, kKindPoint, part));
  EXPECT_EQ(Indexed(map, kKindPoint, all), Walk(map, kKindPoint, all));
}

TEST(ObjectIndex, IsBuiltWithTheLoadAndSmallBesideTheMap) {
  std::mt19937 rng(9);
  map_data_t map;
  AddBoxes(map, rng, 10000);
  EXPECT_FALSE(map.lists[kKindPoint].index.built());
  BuildObjectIndex(map);
  for (const object_list_t &list : map.lists) EXPECT_TRUE(list.index.built());
  // Slot pointer, tree entry, node boxes and a bit: some 14 bytes an object.
  EXPECT_LT(ObjectIndexBytes(map), 10000u * 20);
  ClearMapData(map);
  EXPECT_EQ(ObjectIndexBytes(map), 0u);
}

}  // namespace
