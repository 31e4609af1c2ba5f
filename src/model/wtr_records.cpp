/*
 * Each Clone copy-constructs its own class on the heap and the caller owns the result; a cloned
 * route points at the same waypoint objects.
 */
#include "model/wtr_records.h"

waypoint_info_t *waypoint_info_t::Clone() const { return new waypoint_info_t(*this); }
track_info_t *track_info_t::Clone() const { return new track_info_t(*this); }
route_info_t *route_info_t::Clone() const { return new route_info_t(*this); }
