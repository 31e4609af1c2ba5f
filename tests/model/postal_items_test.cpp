/*
 * Builds small region and country chains on the stack and checks which broken links make a city or
 * highway count as unreachable, then checks that a city's counter and flag sit side by side
 * through a copy.
 */
#include "model/postal_items.h"

#include <gtest/gtest.h>

TEST(PostalItems, AddressChainIsBrokenByAnyMissingOrDeletedLink) {
  struct Case {
    const char *what;
    bool has_region, region_deleted, has_country, country_deleted, item_deleted;
    bool broken;
  } cases[] = {
      {"intact", true, false, true, false, false, false},
      {"item deleted", true, false, true, false, true, true},
      {"no region", false, false, false, false, false, true},
      {"region deleted", true, true, true, false, false, true},
      {"region without country", true, false, false, false, false, true},
      {"country deleted", true, false, true, true, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    country_t country;
    country.deleted = c.country_deleted;
    region_t region;
    region.deleted = c.region_deleted;
    region.country = c.has_country ? &country : nullptr;
    city_t city;
    city.deleted = c.item_deleted;
    city.region = c.has_region ? &region : nullptr;
    highway_t highway;
    highway.deleted = c.item_deleted;
    // Both items share one region pointer and one deleted flag, so a row has a single expected
    // answer for the two overloads.
    highway.region = city.region;
    EXPECT_EQ(IsAddressChainBroken(city), c.broken);
    EXPECT_EQ(IsAddressChainBroken(highway), c.broken);
  }
}

TEST(PostalItems, CityScratchWordHoldsCountAndFlag) {
  city_t city;
  EXPECT_EQ(city.use_count, 0u);
  EXPECT_EQ(city.indexed, 0u);
  // The largest 31-bit count: neither this write nor the flag's may spill into the other field.
  city.use_count = 0x7fffffff;
  city.indexed = 1;
  const city_t copy(city);
  EXPECT_EQ(copy.use_count, 0x7fffffffu);
  EXPECT_EQ(copy.indexed, 1u);
}
