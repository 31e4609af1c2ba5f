/*
 * Exercises counted_array through its public operations: resizing, copying, moving, clearing,
 * refused counts and item alignment. Comparing data() before and after a call tells a kept block
 * from a new one. Two item types act as probes: Element owns a vector, so a shallow copy would
 * show, and Tracked keeps static counters, so its tests run in a fixture that resets them first
 * and expects a balance of 0 at the end. The final test applies the same rules to the waypoint
 * array of a route record.
 */
#include "foundation/counted_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/map_object.h"
#include "model/wtr_records.h"

namespace {

// Shaped like a map object's element: owns a point vector, new items get the empty box.
struct Element {
  std::vector<int> points;
  // The low sides (200) lie above the high sides (-200), so a properly constructed item differs
  // from one whose memory was only zeroed.
  float box[4] = {200, 200, -200, -200};
  uint8_t hole = 0;
  uint8_t deleted = 0;
  float length = 0;
};

// Counts live instances; the copy constructor throws once `copies_left` reaches 0.
struct Tracked {
  static int live;
  // A negative value means no limit: nothing is thrown or counted down. With 2, two copies
  // succeed, the counter reaches 0 and the third copy throws.
  static int copies_left;
  int value = 7;
  Tracked() { ++live; }
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked &o) : value(o.value) {
    // Thrown before ++live, because an object whose constructor throws never gets a destructor
    // call; counting it first would leave `live` one too high.
    if (copies_left == 0) throw std::runtime_error("copy failed");
    if (copies_left > 0) --copies_left;
    ++live;
  }
  ~Tracked() { --live; }
};
int Tracked::live = 0;
int Tracked::copies_left = -1;

class CountedArrayTracked : public ::testing::Test {
 protected:
  void SetUp() override {
    Tracked::live = 0;
    Tracked::copies_left = -1;
  }
  // Runs after the test body has returned, so its local arrays are already gone. A positive count
  // is a leak, a negative one a second destruction.
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "items leaked or destroyed twice"; }
};

counted_array<unsigned> Values(std::initializer_list<unsigned> v) {
  counted_array<unsigned> a;
  a.resize(v.size());
  size_t i = 0;
  for (unsigned x : v) a[i++] = x;
  return a;
}

TEST(CountedArrayResize, NullAndZeroCountForms) {
  counted_array<unsigned> a;
  a.resize(0);
  EXPECT_TRUE(a.is_null()) << "null resized to 0 stays null";
  EXPECT_EQ(a.data(), nullptr);

  counted_array<unsigned> b = Values({1, 2, 3});
  // Shrinking to 0 leaves a block of count 0, whereas clear() makes the array null. Both are
  // empty, so only is_null() tells them apart.
  b.resize(0);
  EXPECT_FALSE(b.is_null());
  EXPECT_EQ(b.size(), 0u);
  EXPECT_NE(b.data(), nullptr) << "a block of count 0 still has a data pointer";
  const unsigned *zero_block = b.data();
  b.resize(0);
  EXPECT_EQ(b.data(), zero_block) << "same count: the block stays";

  EXPECT_TRUE(counted_array<unsigned>(b).is_null()) << "copy of count 0 is null";
  EXPECT_TRUE(counted_array<unsigned>(a).is_null());
  EXPECT_TRUE(counted_array<unsigned>(size_t{0}).is_null());
}

TEST(CountedArrayResize, KeepsPrefixAndZeroesNewItems) {
  struct Case {
    std::vector<unsigned> start;
    size_t n;
    std::vector<unsigned> expected;
  };
  const Case cases[] = {
      {{}, 3, {0, 0, 0}},          // from null
      {{4, 5}, 5, {4, 5, 0, 0, 0}},  // grow
      {{4, 5, 6, 7}, 2, {4, 5}},   // shrink
      {{4, 5, 6}, 3, {4, 5, 6}},   // same count
  };
  for (const Case &c : cases) {
    counted_array<unsigned> a;
    // For the empty start this resizes null to 0, which stays null, so the first row really grows
    // from no block at all.
    a.resize(c.start.size());
    for (size_t i = 0; i < c.start.size(); ++i) a[i] = c.start[i];
    a.resize(c.n);
    ASSERT_EQ(a.size(), c.expected.size());
    EXPECT_EQ(std::vector<unsigned>(a.begin(), a.end()), c.expected) << "from " << c.start.size() << " to " << c.n;
  }
}

TEST(CountedArrayResize, SameCountKeepsTheBlock) {
  counted_array<unsigned> a = Values({1, 2});
  const unsigned *before = a.data();
  a.resize(2);
  EXPECT_EQ(a.data(), before);
}

TEST(CountedArrayElements, GrowCopiesPointsAndMakesEmptyElements) {
  counted_array<Element> a(2);
  a[0].points = {1, 2, 3};
  a[0].box[0] = 5;
  a[0].hole = 1;
  a[1].points = {9};
  // Only the address is compared later. The old vector must still exist while it is being copied,
  // so a true copy cannot land on the same address.
  const int *old_points = a[0].points.data();

  a.resize(5);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].points, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(a[0].points.data(), old_points) << "points are copied, not shared";
  EXPECT_EQ(a[0].box[0], 5);
  EXPECT_EQ(a[0].hole, 1);
  EXPECT_EQ(a[1].points, std::vector<int>{9});
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_TRUE(a[i].points.empty());
    EXPECT_EQ(a[i].box[0], 200);
    EXPECT_EQ(a[i].box[1], 200);
    EXPECT_EQ(a[i].box[2], -200);
    EXPECT_EQ(a[i].box[3], -200);
    EXPECT_EQ(a[i].hole, 0);
    EXPECT_EQ(a[i].deleted, 0);
    EXPECT_EQ(a[i].length, 0);
  }
}

TEST(CountedArrayElements, CopyIsDeepAndIndependent) {
  counted_array<Element> a(1);
  a[0].points = {1, 2};
  counted_array<Element> b(a);
  b[0].points.push_back(3);
  EXPECT_EQ(a[0].points, (std::vector<int>{1, 2}));
  EXPECT_EQ(b[0].points, (std::vector<int>{1, 2, 3}));

  counted_array<Element> c;
  c = b;
  c = c;  // self-assignment keeps the items
  EXPECT_EQ(c[0].points, (std::vector<int>{1, 2, 3}));
  counted_array<Element> d(std::move(c));
  // Reading c after the move is intended: a moved-from array is expected to be null, not merely
  // unspecified.
  EXPECT_TRUE(c.is_null());
  EXPECT_EQ(d.size(), 1u);
}

TEST_F(CountedArrayTracked, ClearAndFreeReleaseEveryItem) {
  counted_array<Tracked> a(4);
  EXPECT_EQ(Tracked::live, 4);
  a.clear();
  EXPECT_TRUE(a.is_null());
  EXPECT_EQ(Tracked::live, 0);
  a.clear();  // clearing null does nothing
  EXPECT_TRUE(a.is_null());

  counted_array<Tracked> b(3);
  FreeCountedArray(b);
  EXPECT_TRUE(b.is_null());
  EXPECT_EQ(Tracked::live, 0);
  // A second call meets a null array and must release nothing; a repeated destruction would drive
  // `live` below 0 and fail in TearDown.
  FreeCountedArray(b);

  counted_array<Tracked> c(2);
  c.resize(0);  // a count-0 block owns no items
  EXPECT_EQ(Tracked::live, 0);
}

TEST_F(CountedArrayTracked, FailedCopyLeavesTheArrayAsItWas) {
  counted_array<Tracked> a(3);
  for (size_t i = 0; i < 3; ++i) a[i].value = static_cast<int>(10 + i);
  const Tracked *before = a.data();

  Tracked::copies_left = 2;  // the third copy throws
  EXPECT_THROW(a.resize(5), std::runtime_error);
  EXPECT_EQ(a.data(), before);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[2].value, 12);
  EXPECT_EQ(Tracked::live, 3) << "the partial copies are destroyed";

  // The counter stands at 0 after the throw above, so it is set again. Here one copy succeeds and
  // the second throws inside the copy constructor, whose unfinished array must clean up after
  // itself.
  Tracked::copies_left = 1;
  EXPECT_THROW(counted_array<Tracked> copy(a), std::runtime_error);
  EXPECT_EQ(Tracked::live, 3);

  counted_array<Tracked> target(1);
  // The target is built before this line, and the very first copy now throws. The assignment
  // therefore has to copy before it gives up the target's own item.
  Tracked::copies_left = 0;
  EXPECT_THROW(target = a, std::runtime_error);
  EXPECT_EQ(target.size(), 1u) << "a failed assignment keeps the target";
  Tracked::copies_left = -1;
}

TEST(CountedArraySize, OverflowingCountIsOutOfMemory) {
  // At 4096 bytes an item, SIZE_MAX / 2 items would need about 2^75 bytes, so the multiplication
  // must be checked before memory is requested.
  struct Big {
    char bytes[1 << 12];
  };
  counted_array<Big> a(2);
  const Big *before = a.data();
  // Larger than the 32-bit count, and a byte size that would wrap.
  for (size_t n : {size_t{UINT32_MAX} + 1, SIZE_MAX / 2, SIZE_MAX}) {
    EXPECT_THROW(a.resize(n), COutOfMemory) << n;
    EXPECT_EQ(a.data(), before);
    EXPECT_EQ(a.size(), 2u);
  }
  // With one-byte items the byte size, 2^32, still fits a 64-bit size_t, so the count itself has
  // to be refused.
  EXPECT_THROW(counted_array<char>(size_t{UINT32_MAX} + 1), COutOfMemory);
}

template <class T>
void ExpectAligned() {
  for (size_t n : {1, 2, 3, 7}) {
    counted_array<T> a(n);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % alignof(T), 0u) << "alignment " << alignof(T) << ", n " << n;
    // n + 1 differs from n, so resize cannot simply keep the block and the alignment of a second
    // allocation is checked as well.
    a.resize(n + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.data()) % alignof(T), 0u);
  }
}

struct alignas(16) Align16 {
  double v[2];
};
// 64 is more than plain heap blocks usually guarantee, so an allocation that ignores alignof(T)
// would pass only by chance.
struct alignas(64) Align64 {
  char c;
};

TEST(CountedArrayLayout, ItemsAreAlignedForTheirType) {
  ExpectAligned<char>();
  ExpectAligned<double>();
  ExpectAligned<void *>();
  ExpectAligned<Align16>();
  ExpectAligned<Align64>();
}

// Waypoint references of a route are the waypoint objects' own addresses: a field of 32-bit
// items (as a 32-bit design keeps them) would cut 64-bit addresses.
TEST(CountedArrayLayout, RouteWaypointReferencesKeepFullPointers) {
  using item_t = std::remove_reference_t<decltype(std::declval<route_info_t &>().waypoints[0])>;
  static_assert(std::is_same_v<item_t, map_object_t *>, "a route names its waypoints by pointer");
  static_assert(sizeof(item_t) == sizeof(void *));
  // Sized once and never grown, so the addresses stored below stay valid for the whole test.
  std::vector<map_object_t> objects(3);
  route_info_t route;
  for (size_t i = 0; i < objects.size(); ++i) {
    route.waypoints.resize(i + 1);  // grown by one per route point, as the loaders do
    EXPECT_EQ(route.waypoints[i], nullptr);
    route.waypoints[i] = &objects[i];
  }
  ASSERT_EQ(route.waypoints.size(), 3u);
  EXPECT_EQ(reinterpret_cast<const char *>(&route.waypoints[1]) - reinterpret_cast<const char *>(&route.waypoints[0]),
            static_cast<std::ptrdiff_t>(sizeof(void *)));
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(route.waypoints[i], &objects[i]);
  // A copied record keeps every address.
  std::unique_ptr<route_info_t> copy(route.Clone());
  // Equal addresses mean that the clone refers to the same waypoint objects and does not duplicate
  // them.
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(copy->waypoints[i], &objects[i]);
}

}  // namespace
