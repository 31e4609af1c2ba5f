/*
 * Runs LoadIntoMap on maps filled by a function instead of parsed bytes, then checks what the pass
 * after loading derives: warnings, boxes, lengths, areas, polygon order and map bounds. The
 * fixture wraps each fill function in a fake loader whose result decides whether that pass runs at
 * all. The message log, the recorded service calls and LoadInterrupt are shared by the tests, so
 * the fixture resets them around each one. A load clears the map first, so object pointers from an
 * earlier load in the same test are no longer valid.
 */
#include "model/post_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "formats/file_types.h"
#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "model/map_data.h"
#include "foundation/geometry.h"
#include "model_builders.h"
#include "support/service_fakes.h"

namespace {

using model_test::AddObject;
using model_test::AddPoint;
using model_test::Element;
using model_test::ListOrder;
using model_test::Square;

// A loader that fills the map by a test's function and answers with a set result.
class CFakeLoader : public CMapLoader {
 public:
  CFakeLoader(std::function<void(map_data_t &)> fill, int32_t result = kLoadDone)
      : fill_(std::move(fill)), result_(result) {}
  bool IsValid(const unsigned char *, size_t) override { return true; }
  int32_t Load(const unsigned char *, size_t, const char16_t *, map_data_t *map) override {
    fill_(*map);
    return result_;
  }

 private:
  std::function<void(map_data_t &)> fill_;
  int32_t result_;
};

class PostLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessageLog();
    trova_test::ResetServiceFakes();
  }
  // One test raises this during its load; left set, it would interrupt the loads of later tests.
  void TearDown() override { LoadInterrupt = 0; }

  // The byte and the path only satisfy the signature, as the fake loader ignores both. The map is
  // a member, so its contents can be examined after the call.
  int32_t Load(std::function<void(map_data_t &)> fill, int32_t result = kLoadDone) {
    CFakeLoader loader(std::move(fill), result);
    const unsigned char byte = 0;
    return LoadIntoMap(map_, &byte, 1, u"test.mp", loader);
  }
  static std::u16string Log() { return CopyMessageLog(); }

  map_data_t map_;
};

TEST_F(PostLoad, ObjectCountWarningFromTheLimitOn) {
  struct Case {
    uint32_t points, lines;
    bool warns;
  } cases[] = {{65535, 0, false}, {65535, 1, true}, {40000, 30000, true}};
  for (const Case &c : cases) {
    // The log accumulates, so a warning from one case would otherwise show up in the next.
    ClearMessageLog();
    EXPECT_EQ(Load([&](map_data_t &m) {
                // Only the counters are set and no objects are added, so the check must use the
                // counters. They are summed over the kinds: 65535 + 0 stays quiet, 65535 + 1 =
                // 65536 already warns, and 40000 + 30000 warns although neither kind reaches the
                // limit alone.
                m.lists[kKindPoint].count_added = c.points;
                m.lists[kKindPolyline].count_added = c.lines;
              }),
              kLoadDone);
    EXPECT_EQ(Log(), c.warns ? u"WARNING: Number of objects exceeds 65536 (this is cGPSmapper.exe limitation)."
                             : u"")
        << c.points + c.lines;
  }
}

TEST_F(PostLoad, SingleWaypointBoundsAreWidened) {
  ASSERT_EQ(Load([](map_data_t &m) {
              map_object_t *o = AddPoint(m, 10, 50, kObjWaypoint);
              object_point_t second;
              second.x = 30;
              second.y = 60;
              AddObjectPointItem(o->points, second);
            }),
            kLoadDone);
  const map_object_t &o = map_.lists[kKindPoint].objects.front();
  // Only the first point item counts.
  EXPECT_EQ(o.bbox.x1, 10.0f);
  EXPECT_EQ(o.bbox.y1, 50.0f);
  // The object's own box stays a single point; only the map's bounds are widened, by 0.0002 on
  // each side.
  EXPECT_EQ(map_.bounds.x0, 10.0f - 0.0002f);
  EXPECT_EQ(map_.bounds.x1, 10.0f + 0.0002f);
  EXPECT_EQ(map_.bounds.y0, 50.0f - 0.0002f);
  EXPECT_EQ(map_.bounds.y1, 50.0f + 0.0002f);
  // The comparison is exact, so the sum is formed in float as y0 + y1. The factor is half of pi /
  // 180, which halves the sum and converts it to radians in one step: 100 becomes 50 degrees, with
  // a cosine of about 0.643.
  const float sum = (50.0f - 0.0002f) + (50.0f + 0.0002f);
  EXPECT_EQ(map_.cos_mid_lat, static_cast<float>(std::cos(double(sum * 0.008726646f))));
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{"EndProgress"}));
}

TEST_F(PostLoad, EmptyMapKeepsEmptyBounds) {
  ASSERT_EQ(Load([](map_data_t &) {}), kLoadDone);
  // The empty box is inverted, with its low edge above its high one, so the first real point
  // replaces both.
  EXPECT_EQ(map_.bounds.x0, 200.0f);
  EXPECT_EQ(map_.bounds.x1, -200.0f);
  EXPECT_EQ(map_.cos_mid_lat, 1.0f);
}

TEST_F(PostLoad, PolylinesGetBoxesLengthsAndTheLargestElement) {
  ASSERT_EQ(Load([](map_data_t &m) {
              AddObject(m, kKindPolyline, {Element({{0, 0}, {0, 3}, {4, 3}}), Element({{1, 1}, {1, 1}})});
              AddObject(m, kKindPolyline, {Element({{-1, 2}, {2, 2}, {2, 5}, {3, 5}})});
            }),
            kLoadDone);
  const map_object_t &a = map_.lists[kKindPolyline].objects.front();
  EXPECT_EQ(a.elements[0].bbox.x1, 4.0f);
  EXPECT_EQ(a.elements[0].bbox.y1, 3.0f);
  // Measured as edits measure, x scaled by the cosine of the first point's latitude (here 1).
  EXPECT_FLOAT_EQ(a.elements[0].length_or_area, 7.0f);
  EXPECT_EQ(a.elements[1].length_or_area, 0.0f);
  EXPECT_EQ(a.area_key, 0.0f);
  // The largest element is measured in points: the elements have 3, 2 and 4 of them.
  EXPECT_EQ(map_.largest_element, 4u);
  EXPECT_EQ(map_.bounds.x0, -1.0f);
  EXPECT_EQ(map_.bounds.y1, 5.0f);
}

TEST_F(PostLoad, PolygonKeysAndAreaOrder) {
  map_object_t *holed = nullptr, *twin = nullptr;
  ASSERT_EQ(Load([&](map_data_t &m) {
              // Outer ring of area 4 with a hole of area 1: (4 - 1) / 2.
              holed = AddObject(m, kKindPolygon, {Square(0, 0, 2), Square(0.5f, 0.5f, 1, 1)});
              // Two outer rings of area 3: 6 / 3.
              object_element_t stored = Square(10, 10, 1);
              // The ring really covers 1. Measuring it again would give (1 + 3) / 3 = 1.33, which
              // would also put it behind the holed polygon's 1.5.
              stored.length_or_area = 3;  // a stored area is kept
              twin = AddObject(m, kKindPolygon, {stored, model_test::Box(20, 20, 3, 1)});
            }),
            kLoadDone);
  EXPECT_FLOAT_EQ(holed->area_key, 1.5f);
  EXPECT_FLOAT_EQ(twin->area_key, 2.0f);
  // Larger keys come first, so the polygon added second moves to the front. The pointers taken
  // during the load still match because sorting relinks list nodes without moving the objects.
  EXPECT_EQ(ListOrder(map_.lists[kKindPolygon].objects), (std::vector<const map_object_t *>{twin, holed}));
  EXPECT_EQ(Log(), u"");
}

TEST_F(PostLoad, ZeroAreaElementIsWarnedAtItsOffsetAndDeleted) {
  map_object_t *o = nullptr;
  ASSERT_EQ(Load([&](map_data_t &m) {
              // The three points lie on one line, so the ring encloses nothing.
              object_element_t flat = Element({{0, 0}, {1, 1}, {2, 2}});
              flat.source_offset = 0x1a2b;
              o = AddObject(m, kKindPolygon, {Square(5, 5, 1), flat});
            }),
            kLoadDone);
  EXPECT_EQ(Log(), u"WARNING (offset 1A2Bh): Polygon element has zero area. It will be ignored.");
  // The element is marked, not erased, so the indexes of the others stay valid.
  EXPECT_EQ(o->elements[1].deleted, 1);
  EXPECT_EQ(o->elements[0].deleted, 0);
  // The flat element still counts as an outer element: 1 / 3.
  EXPECT_FLOAT_EQ(o->area_key, 1.0f / 3.0f);
}

TEST_F(PostLoad, AttachmentsGrowTheBounds) {
  ASSERT_EQ(Load([](map_data_t &m) {
              AddPoint(m, 1, 1);
              m.attachments.emplace_back().bounds = {-5, -6, 0, 0};
            }),
            kLoadDone);
  EXPECT_EQ(map_.bounds.x0, -5.0f);
  EXPECT_EQ(map_.bounds.y0, -6.0f);
  // The attachment supplies the low corner, while the high edge still comes from the point at 1.
  EXPECT_EQ(map_.bounds.x1, 1.0f);
}

TEST_F(PostLoad, LoaderFailureAndInterruptStopThePass) {
  for (int32_t result : {int32_t(kLoadInterrupted), int32_t(kLoadCanceled), int32_t(kLoadFailed), 7}) {
    map_object_t *o = nullptr;
    EXPECT_EQ(Load([&](map_data_t &m) { o = AddObject(m, kKindPolygon, {Square(0, 0, 1)}); }, result), result);
    // An area still at 0 and empty bounds show that the pass never started. The bare 7 checks that
    // a loader's result is handed back unchanged.
    EXPECT_EQ(o->elements[0].length_or_area, 0.0f);
    EXPECT_TRUE(RectIsEmpty(map_.bounds));
  }
  EXPECT_EQ(trova_test::TakeServiceCalls(), std::vector<std::string>{});

  EXPECT_EQ(Load([](map_data_t &m) {
              AddPoint(m, 1, 1);
              // The loader itself reports success here, so the interrupt must be noticed after it
              // returns and must replace its result.
              LoadInterrupt = 1;
            }),
            kLoadInterrupted);
  EXPECT_TRUE(RectIsEmpty(map_.bounds));
  EXPECT_EQ(trova_test::TakeServiceCalls(), std::vector<std::string>{});
}

TEST_F(PostLoad, LoadClearsTheMapFirst) {
  AddPoint(map_, 1, 1);
  map_.bits = {24};
  // The expectation runs inside the fill function, when the old point must already be gone;
  // checking after the load could not tell when it was cleared.
  ASSERT_EQ(Load([](map_data_t &m) { EXPECT_TRUE(m.lists[kKindPoint].objects.empty()); }), kLoadDone);
  EXPECT_TRUE(map_.bits.empty());
}

}  // namespace
