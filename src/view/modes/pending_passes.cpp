// Stand-ins: nothing is trimmed or generalised yet.
#include "view/modes/pending_passes.h"

bool TrimToMask(const rect_t &, bool) { return false; }
void GeneralizeObject(map_object_t *, int32_t) {}
