/*
 * Checks how type sets are found by name, how a code and kind lead to a record, and how resources
 * are set up and released. Lookups that find no match end at a fallback, the null set or a set's
 * generic record 0, so the tests expect a usable pointer. The range tests share one global set,
 * which BuildRanged must fill before use.
 */
#include "model/type_set.h"

#include <gtest/gtest.h>

#include "model/map_data.h"
#include "support/service_fakes.h"

namespace {

// Generic, then points 0x0100 (single), 0x1200..0x123f (range), polyline 0x01, polygon 0x01.
type_desc_t records[5];
type_set_t ranged;
draw_handle icon_variable = nullptr;

// Assigns every record afresh, because CreateTypeSetResources writes owner, index and icon offsets
// into them and an earlier test may have run already.
void BuildRanged() {
  records[0] = GenericTypeDesc;
  records[1] = type_desc_t{.code = 0x0100, .kind = 0, .key_end = 0x0100, .name = u"Large city"};
  // The pointer is set although the handle it points to is null; that is enough to mark the record
  // as having an icon.
  records[1].icon = &icon_variable;
  records[2] = type_desc_t{.code = 0x1200, .kind = 0, .key_end = 0x123f, .name = u"Marina"};
  // The end key carries the kind above the 16-bit code: (1 << 16) | 0x01 = 0x10001.
  records[3] = type_desc_t{.code = 0x01, .kind = 1, .key_end = 0x10001, .name = u"Major highway"};
  records[4] = type_desc_t{.code = 0x01, .kind = 2, .key_end = 0x20001, .name = u"Large urban area"};
  ranged = type_set_t{.records = records, .count = 5, .name = u"Ranged"};
  CreateTypeSetResources(ranged);
}

}  // namespace

TEST(TypeSets, FindTypeSetByNameWithoutCase) {
  EXPECT_EQ(FindTypeSet(u"garmin"), &GarminTypeSet);
  EXPECT_EQ(FindTypeSet(u"GARMIN"), &GarminTypeSet);
  EXPECT_EQ(FindTypeSet(u"Null"), &NullTypeSet);
  EXPECT_EQ(FindTypeSet(u""), &NullTypeSet);
  EXPECT_EQ(FindTypeSet(u"Garmin2"), &NullTypeSet);
  EXPECT_EQ(FindTypeSet(nullptr), &NullTypeSet);
  // Registered "Garmin" first, then "Null".
  EXPECT_EQ(TypeSetList, &NullTypeSet);
  EXPECT_EQ(NullTypeSet.next, &GarminTypeSet);
}

// Record 0 answers for each kind and code tried, from 0 to 0xffff.
TEST(TypeSets, NullSetAnswersEveryCodeWithItsGenericRecord) {
  for (unsigned kind = 0; kind < 3; ++kind)
    for (unsigned code : {0u, 1u, 0x0100u, 0xffffu}) {
      const type_desc_t *t = FindTypeDesc(&NullTypeSet, code, kind);
      ASSERT_EQ(t, &NullTypeSet.records[0]);
      EXPECT_EQ(t->generic, 1);
      EXPECT_EQ(t->owner, &NullTypeSet);
      EXPECT_EQ(pstring(t->name), pstring(u"Unknown"));
    }
  EXPECT_EQ(NullTypeSet.capabilities, 0u);
  EXPECT_EQ(NullTypeSet.grid_cell_size(TheMap, 0), 0.0f);
}

// Code 0x1217 lies between 0x1200 and 0x123f and finds record 2, while 0x1240 is one past the end
// and falls back to record 0. Point code 0xffff has key 0x0ffff, just below the first polyline at
// 0x10001, and must not run over into it.
TEST(TypeSets, FindTypeDescByKeyAndRange) {
  BuildRanged();
  struct Case {
    const char *what;
    unsigned code, kind;
    int expected;
  } cases[] = {
      {"exact single", 0x0100, 0, 1},
      {"below record 1", 0x00ff, 0, 0},
      {"between records, beyond the lower range", 0x0101, 0, 0},
      {"start of a range", 0x1200, 0, 2},
      {"inside a range", 0x1217, 0, 2},
      {"end of a range", 0x123f, 0, 2},
      {"just past a range", 0x1240, 0, 0},
      {"a point code above every point", 0xffff, 0, 0},
      {"polyline 0x01", 0x01, 1, 3},
      {"polygon 0x01 is another type", 0x01, 2, 4},
      {"above the last record", 0x02, 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindTypeDesc(&ranged, c.code, c.kind), &records[c.expected]);
  }
}

TEST(TypeSets, ResourcesNumberTheRecords) {
  BuildRanged();
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].generic, i == 0 ? 1 : 0);
    EXPECT_EQ(records[i].owner, &ranged);
    EXPECT_EQ(records[i].index, i);
  }
  EXPECT_EQ(records[0].image_index, 0);
  // Icons are drawn with their top-left corner 6, 7 pixels from the point.
  EXPECT_EQ(records[1].icon_dx, 6);
  EXPECT_EQ(records[1].icon_dy, 7);
  // Record 2 has no icon, so its offset stays 0.
  EXPECT_EQ(records[2].icon_dx, 0);
}

TEST(TypeSets, NoConversionIsRegistered) {
  EXPECT_EQ(FindTypeConversion(&NullTypeSet, &GarminTypeSet), nullptr);
}

// The drawing resources shared by the map are created before those of the two sets and deleted
// after them.
TEST(TypeSets, StartUpAndShutDownInOrder) {
  trova_test::ResetServiceFakes();
  InitTypeSets();
  EXPECT_EQ(trova_test::TakeServiceCalls(),
            (std::vector<std::string>{"CreateMapDrawingResources", "CreateTypeSetDrawing", "CreateTypeSetDrawing"}));
  for (type_set_t *set = TypeSetList; set; set = set->next) {
    SCOPED_TRACE(set == &NullTypeSet ? "Null" : "Garmin");
    // Record 0 is read next, so an empty set must stop the test here.
    ASSERT_GT(set->count, 0u);
    EXPECT_EQ(set->records[0].generic, 1);
    EXPECT_EQ(set->records[0].image_index, 0);
    for (uint32_t i = 0; i < set->count; ++i) {
      EXPECT_EQ(set->records[i].owner, set);
      EXPECT_EQ(set->records[i].index, i);
      if (i) {
        EXPECT_EQ(set->records[i].generic, 0);
      }
    }
  }
  EXPECT_EQ(pstring(TypeKindNames[kKindPolygon]), pstring(u"polygon"));
  FreeTypeSets();
  EXPECT_EQ(trova_test::TakeServiceCalls(),
            (std::vector<std::string>{"FreeTypeSetDrawing", "FreeTypeSetDrawing", "DeleteMapDrawingResources"}));
}
