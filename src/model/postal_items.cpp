/*
 * Decides whether a city or highway is still usable by following its region and country links,
 * stopping at null or deleted items.
 */
#include "model/postal_items.h"

bool IsRegionUsable(const region_t *region) {
  return region && !region->deleted && region->country && !region->country->deleted;
}

bool IsAddressChainBroken(const city_t &city) { return city.deleted || !IsRegionUsable(city.region); }

bool IsAddressChainBroken(const highway_t &highway) { return highway.deleted || !IsRegionUsable(highway.region); }
