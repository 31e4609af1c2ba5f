/*
 * Derives what follows from a freshly loaded map's points. LoadIntoMap empties the map, lets the
 * loader fill it and, only on success, passes it to FinishLoadedMap, which grows element boxes
 * into object boxes and those into the map's bounds. Sorting and the cosine come after the loops
 * because they need finished areas and bounds. An interrupt ends the pass at once and leaves the
 * map partly measured.
 */
#include "model/post_load.h"

#include <cmath>

#include "formats/file_types.h"
#include "formats/loader_flags.h"
#include "formats/message_log.h"
#include "foundation/geometry.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "shell/shell_services.h"

namespace {

point_span Points(const object_element_t &e) { return point_span(e.points.data(), e.points.size()); }

// Relaxed order is enough because only the flag's own value matters; no other data is read on the
// strength of it.
bool Interrupted() { return LoadInterrupt.load(std::memory_order_relaxed) != 0; }

// Element box (polled after each point), the largest element and the object's box.
bool MeasureElement(map_data_t &map, map_object_t &o, object_element_t &e) {
  const size_t n = e.points.size();
  if (n > map.largest_element) map.largest_element = static_cast<uint32_t>(n);
  for (const point_t &p : e.points) {
    ExtendRectByPoint(e.bbox, p);
    if (Interrupted()) return false;
  }
  ExtendRectByRect(o.bbox, e.bbox);
  return true;
}

}  // namespace

int32_t FinishLoadedMap(map_data_t &map) {
  // Widened to 64 bits before adding, so the sum of the three counts cannot wrap.
  const uint64_t objects = uint64_t(map.lists[0].count_added) + map.lists[1].count_added + map.lists[2].count_added;
  if (objects > 65535) LogWarning("Number of objects exceeds 65536 (this is cGPSmapper.exe limitation).");

  for (map_object_t &o : map.lists[kKindPoint].objects) {
    if (Interrupted()) return kLoadInterrupted;
    if (!o.points.empty()) ExtendRectByPoint(o.bbox, point_t{o.points[0].x, o.points[0].y});
    ExtendRectByRect(map.bounds, o.bbox);
  }

  for (map_object_t &o : map.lists[kKindPolyline].objects) {
    if (Interrupted()) return kLoadInterrupted;
    if (!o.elements.empty()) {
      for (object_element_t &e : o.elements) {
        if (!MeasureElement(map, o, e)) return kLoadInterrupted;
        // As edits do, so lengths are right from the start.
        e.length_or_area = PolylinePrefixLength(Points(e), e.points.size());
      }
      o.area_key = 0.0f;
    }
    ExtendRectByRect(map.bounds, o.bbox);
  }

  for (map_object_t &o : map.lists[kKindPolygon].objects) {
    if (Interrupted()) return kLoadInterrupted;
    if (!o.elements.empty()) {
      float sum = 0.0f;
      uint32_t outers = 0;
      for (object_element_t &e : o.elements) {
        if (!MeasureElement(map, o, e)) return kLoadInterrupted;
        // A positive area already present is kept. The negated test also sends NaN to PolygonArea,
        // which a plain <= 0 would let through.
        if (!(e.length_or_area > 0.0f)) e.length_or_area = PolygonArea(Points(e));
        if (e.length_or_area < 2e-11f) {
          LogWarningAt(e.source_offset, "Polygon element has zero area. It will be ignored.");
          e.deleted = 1;
        }
        // An outer ring of area 5 with a hole of area 2 gives sum 3 and outers 1.
        if (e.hole) {
          sum -= e.length_or_area;
        } else {
          sum += e.length_or_area;
          ++outers;
        }
      }
      o.area_key = PolygonAreaKey(sum, outers);
    }
    ExtendRectByRect(map.bounds, o.bbox);
  }
  // Needs the area_key of every polygon, so it has to wait for the loop to end.
  SortObjectsByArea(map.lists[kKindPolygon]);

  for (const image_t &image : map.attachments) ExtendRectByRect(map.bounds, image.bounds);
  rect_t &b = map.bounds;
  // A map of one point has a box without size, which grows to about 0.0004 each way. A box flat in
  // one direction only is left alone.
  if (b.x0 == b.x1 && b.y0 == b.y1) {
    const float margin = 0.0002f;
    b.x0 -= margin;
    b.y0 -= margin;
    b.x1 += margin;
    b.y1 += margin;
  }
  // The factor is pi/360, which halves the sum and turns degrees into radians at once: y0 = 40 and
  // y1 = 50 give 0.785 and a cosine of about 0.707.
  map.cos_mid_lat = static_cast<float>(std::cos(static_cast<double>((b.y0 + b.y1) * 0.008726646f)));
  // Here, on the loader's thread, rather than in the first picture.
  BuildObjectIndex(map);
  EndProgress();
  return kLoadDone;
}

int32_t LoadIntoMap(map_data_t &map, const unsigned char *data, size_t size, const char16_t *path,
                    CMapLoader &loader) {
  ClearMapData(map);
  const int32_t r = loader.Load(data, size, path, &map);
  if (r != kLoadDone) return r;
  return FinishLoadedMap(map);
}
