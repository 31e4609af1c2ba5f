/*
 * Checks the value operations on map_header_t: construction, reset, equality, swap, copy and
 * assignment. Filled builds a header whose plain fields all differ from the defaults, so a field
 * that an operation misses shows up as a leftover or a mismatch. EqualMapHeaders does not look at
 * other_keys, which is why the swap and copy tests compare that map separately.
 */
#include "model/map_header.h"

#include <gtest/gtest.h>

namespace {

// A new field belongs here with a value other than its default, or the reset test would pass even
// when the field is not reset. The two extra keys differ only in case, so a case-insensitive map
// would keep one entry.
map_header_t Filled() {
  map_header_t h;
  h.id = u"12345678";
  h.name = u"Town map";
  h.code_page = 1251;
  h.label_coding = 6;
  h.elevation_unit = 1;
  h.preprocess = 0;
  h.tre_size = 1000;
  h.tre_margin = 0.5f;
  h.region_limit = 50;
  h.transparent = 1;
  h.poi_index = 0;
  h.poi_number_first = 0;
  h.poi_zip_first = 0;
  h.mg = 1;
  h.numbering = 1;
  h.routing = 1;
  h.copyright = u"(c) someone";
  h.other_keys[u"Levels"] = u"2";
  h.other_keys[u"levels"] = u"3";
  return h;
}

void ExpectDefaults(const map_header_t &h) {
  EXPECT_TRUE(h.id.empty() && h.name.empty() && h.copyright.empty());
  EXPECT_EQ(h.code_page, 0);
  EXPECT_EQ(h.label_coding, 9);
  EXPECT_EQ(h.elevation_unit, 0);
  EXPECT_EQ(h.preprocess, 2);
  EXPECT_EQ(h.tre_size, 511);
  EXPECT_EQ(h.tre_margin, 0.0f);
  EXPECT_EQ(h.region_limit, 127);
  EXPECT_EQ(h.transparent, 0);
  EXPECT_EQ(h.poi_index, 1);
  EXPECT_EQ(h.poi_number_first, 1);
  EXPECT_EQ(h.poi_zip_first, 1);
  EXPECT_EQ(h.mg + h.numbering + h.routing, 0);
  EXPECT_TRUE(h.other_keys.empty());
}

}  // namespace

TEST(MapHeader, ConstructionAndResetGiveTheDefaults) {
  ExpectDefaults(map_header_t{});
  map_header_t h = Filled();
  ResetMapHeader(h);
  ExpectDefaults(h);
}

TEST(MapHeader, OtherKeysAreOrdinalAndCaseSensitive) {
  const map_header_t h = Filled();
  ASSERT_EQ(h.other_keys.size(), 2u);
  EXPECT_EQ(h.other_keys.begin()->first, pstring(u"Levels"));  // 'L' < 'l'
}

TEST(MapHeader, EqualityIgnoresOtherKeysAndComparesFloats) {
  map_header_t a = Filled(), b = Filled();
  b.other_keys.clear();
  EXPECT_TRUE(EqualMapHeaders(a, b));
  // 0.0f and -0.0f compare equal as floats but have different bits, so comparing the headers
  // bytewise would fail here.
  a.tre_margin = 0.0f;
  b.tre_margin = -0.0f;
  EXPECT_TRUE(EqualMapHeaders(a, b));

  // Each field takes part.
  void (*changes[])(map_header_t &) = {
      [](map_header_t &h) { h.id = u"x"; },          [](map_header_t &h) { h.name = u""; },
      [](map_header_t &h) { h.code_page = 0; },      [](map_header_t &h) { h.label_coding = 9; },
      [](map_header_t &h) { h.elevation_unit = 0; }, [](map_header_t &h) { h.preprocess = 1; },
      [](map_header_t &h) { h.tre_size = 1; },       [](map_header_t &h) { h.tre_margin = 1; },
      [](map_header_t &h) { h.region_limit = 1; },   [](map_header_t &h) { h.transparent = 0; },
      [](map_header_t &h) { h.poi_index = 1; },      [](map_header_t &h) { h.poi_number_first = 1; },
      [](map_header_t &h) { h.poi_zip_first = 1; },  [](map_header_t &h) { h.mg = 0; },
      [](map_header_t &h) { h.numbering = 0; },      [](map_header_t &h) { h.routing = 0; },
      [](map_header_t &h) { h.copyright = u"other"; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    map_header_t c = Filled();
    changes[i](c);
    EXPECT_FALSE(EqualMapHeaders(Filled(), c)) << "field change " << i;
  }
}

TEST(MapHeader, SwapTwiceRestoresBoth) {
  map_header_t a = Filled(), b;
  b.name = u"second";
  b.other_keys[u"K"] = u"V";
  SwapMapHeaders(a, b);
  EXPECT_EQ(a.name, pstring(u"second"));
  EXPECT_EQ(b.code_page, 1251);
  EXPECT_EQ(b.other_keys.size(), 2u);
  SwapMapHeaders(a, b);
  EXPECT_TRUE(EqualMapHeaders(a, Filled()));
  EXPECT_EQ(a.other_keys, Filled().other_keys);
  EXPECT_EQ(b.name, pstring(u"second"));
  EXPECT_EQ(b.other_keys.at(u"K"), pstring(u"V"));
}

TEST(MapHeader, CopyAndAssignTakeEveryFieldAndReplaceTheOtherKeys) {
  map_header_t copy;
  CopyMapHeader(copy, Filled());
  EXPECT_TRUE(EqualMapHeaders(copy, Filled()));
  EXPECT_EQ(copy.other_keys, Filled().other_keys);

  map_header_t target;
  // A key that Filled lacks: merging the maps instead of replacing them would leave three entries.
  target.other_keys[u"Old"] = u"1";
  AssignMapHeader(target, Filled());
  EXPECT_TRUE(EqualMapHeaders(target, Filled()));
  EXPECT_EQ(target.other_keys.count(u"Old"), 0u);
  EXPECT_EQ(target.other_keys.size(), 2u);
}
