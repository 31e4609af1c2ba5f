#pragma once
// The geometry passes the editing modes call, by the names and signatures of the module that
// will give them; pending_passes.cpp stands in for it until then.
#include <cstdint>

#include "foundation/geometry_types.h"

struct map_object_t;

// Trims TheMap to the rectangle (outside it, or with `inside` within it); false when nothing
// was performed.
bool TrimToMask(const rect_t &mask, bool inside);
// Generalises every element of the object on the level, as one entry of the history.
void GeneralizeObject(map_object_t *object, int32_t level);
