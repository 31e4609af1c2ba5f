// Bytes into the Polish loader, then what the map passes do to whatever it accepted: the trim to
// the middle of the map, generalisation, joining holes and slicing into cells a quarter of the
// map's size. Wild coordinates (a number too long for a float is infinite) must neither crash,
// hang nor ask for unbounded work. Traps when a trimmed element lies outside the mask.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "editing/operations/generalize.h"
#include "editing/operations/remove_inners.h"
#include "editing/operations/slice_map.h"
#include "editing/operations/trim_mask.h"
#include "formats/message_log.h"
#include "formats/polish/txt_loader.h"
#include "model/map_data.h"
#include "model/post_load.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Finite(const rect_t &r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  map_data_t loaded;
  CTxtLoader loader;
  if (LoadIntoMap(loaded, data, size, u"fuzz.mp", loader) == kLoadDone) {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    SwapMapData(TheMap, loaded);
    const rect_t b = TheMap.bounds;
    const float qw = (b.x1 - b.x0) / 4, qh = (b.y1 - b.y0) / 4;
    const rect_t mask = {b.x0 + qw, b.y0 + qh, b.x1 - qw, b.y1 - qh};
    TrimMapOutside(TheMap, mask);
    if (Finite(mask))
      for (unsigned kind : {kKindPolyline, kKindPolygon})
        for (const map_object_t &o : TheMap.lists[kind].objects) {
          if (IsObjectHidden(o) || IsWtrObject(o)) continue;
          // Its points, not its box: the box of a point beyond 200 degrees keeps the empty box's edge.
          for (const object_element_t &e : o.elements)
            if (!e.deleted)
              for (const point_t &p : e.points)
                if (std::isfinite(p.x) && std::isfinite(p.y)) Check(RectContainsPoint(mask, p));
        }
    GeneralizeMapObjects(TheMap);
    RemoveMapInners(TheMap);
    const float cell = std::fmax(RectWidth(b), RectHeight(b)) / 4;
    SliceMapObjects(TheMap, 0, cell, 0, cell);
    ClearMapData(TheMap);
  }
  ClearMessageLog();
  return 0;
}
