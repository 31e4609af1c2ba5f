#pragma once
// The extra record of a map object: postal address, routing and W/T/R data, which most objects
// lack, so an object gets the record only when something is first stored in it.
#include <cstdint>

#include "foundation/counted_array.h"
#include "foundation/pstring.h"
#include "model/postal_items.h"

struct wtr_base_t;

// Bits of object_extra_t::route_params (the Polish RouteParam key).
enum : uint16_t {
  kRouteSpeedMask = 0x0007,  // 0..7, 7 no limit
  kRouteClassMask = 0x0038,  // 0..4 << 3
  kRouteClassShift = 3,
  kRouteOneWay = 0x0040,
  kRouteToll = 0x0080,
  // Bits 8..15: no emergency, delivery, cars, buses, taxis, pedestrians, bicycles, trucks.
};

struct object_extra_t {
  object_extra_t() = default;
  object_extra_t(const object_extra_t &) = delete;
  object_extra_t &operator=(const object_extra_t &) = delete;
  ~object_extra_t();

  // Links into the map's lists, not owned; null for none.
  city_t *city = nullptr;
  pstring house_number;
  pstring street_desc;
  pstring phone;
  zip_t *zip = nullptr;
  highway_t *highway = nullptr;
  // -1 for none.
  int32_t road_id = -1;
  uint16_t route_params = 0;
  // Routing nodes on the points of the object's first element.
  counted_array<node_ref_t> nodes;
  // Every key line no field takes, each with its line end, in reading order.
  pstring other_keys;
  // Owned; null for objects that are not waypoints, tracks or routes.
  wtr_base_t *wtr = nullptr;
};

// The existing record, or a new empty one stored in the field.
object_extra_t &GetObjectExtra(object_extra_t **field);
// Every field copied; the target's W/T/R record is replaced by a clone of the source's (or null).
void CopyObjectExtra(object_extra_t &target, const object_extra_t &source);
// Nothing when the source field is empty; otherwise the target is made on demand and copied into.
void AssignObjectExtra(object_extra_t **target, object_extra_t *const *source);
object_extra_t *ConstructObjectExtraCopy(const object_extra_t &source);
// Destroys and frees the record of the field, if any, and empties the field.
void FreeObjectExtra(object_extra_t **field) noexcept;
