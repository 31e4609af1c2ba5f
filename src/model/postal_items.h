#pragma once
// Postal address items, routing nodes and turn restrictions. All are held once in the lists of
// map_data_t; links between them are plain pointers into those lists, and deletion only sets a flag,
// so links never dangle while the map lives.
#include <cstdint>

#include "foundation/pstring.h"

struct map_object_t;

// Fields every postal item begins with.
struct postal_item_t {
  pstring name;
  // Number by which the Polish format refers to the item (CountryIdx, RegionIdx ...).
  int32_t index = 0;
  uint8_t deleted = 0;
};

struct country_t : postal_item_t {
  pstring abbreviation;
};

struct region_t : postal_item_t {
  pstring abbreviation;
  country_t *country = nullptr;  // not owned
};

struct city_t : postal_item_t {
  region_t *region = nullptr;  // not owned
  // Scratch values of the Cities page: objects using the city, and whether one is a city point.
  uint32_t use_count : 31 = 0;
  uint32_t indexed : 1 = 0;
};

struct zip_t : postal_item_t {};

struct highway_t : postal_item_t {
  region_t *region = nullptr;  // not owned
};

struct routing_node_t {
  // Node number of the Polish Nod keys.
  uint32_t id = 0;
  // Third value of a Nod key, 0 or 1; the last key naming the node sets it.
  uint8_t flag = 0;
};

// A routing node on a point of the object's first element.
struct node_ref_t {
  uint32_t point_index = 0;
  routing_node_t *node = nullptr;  // not owned; null is written back as node id 0
};

// A forbidden turn from one road to another through three nodes.
struct restriction_t {
  routing_node_t *from_node = nullptr;
  routing_node_t *via_node = nullptr;
  routing_node_t *to_node = nullptr;
  map_object_t *from_road = nullptr;
  map_object_t *to_road = nullptr;
  pstring time;
  // Key lines of the section that have no field here (RestrParam=...), each with its line end.
  pstring other_keys;
};

// Usable: not deleted, with an undeleted region that has an undeleted country.
bool IsRegionUsable(const region_t *region);
// True when a city or highway is not usable.
bool IsAddressChainBroken(const city_t &city);
bool IsAddressChainBroken(const highway_t &highway);
