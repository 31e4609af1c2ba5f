// Rectangle selection over a large map: 100,000 two-point polylines, all picked, in elements
// mode and as whole objects, into an empty selection and again with add (every item a duplicate).
#include <benchmark/benchmark.h>

#include "model/map_data.h"
#include "model/type_set.h"
#include "view/view_services.h"

namespace {

void FillMap() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  for (int i = 0; i < 100000; ++i) {
    map_object_t *o = AddNewObject(TheMap, kKindPolyline);
    o->kind = kKindPolyline;
    o->type = FindTypeDesc(TheMap.type_set, 0, kKindPolyline);
    const float x = static_cast<float>(i % 1000) * 0.01f, y = static_cast<float>(i / 1000) * 0.01f;
    object_element_t e;
    e.points = {{x, y}, {x + 0.005f, y + 0.005f}};
    e.bbox = {x, y, x + 0.005f, y + 0.005f};
    o->bbox = e.bbox;
    AddObjectElement(o->elements, e);
  }
  TheMap.bounds = {0.0f, 0.0f, 10.0f, 1.0f};
}

void BM_SelectInRect(benchmark::State &state) {
  FillMap();
  const bool elements = state.range(0) != 0;
  const rect_t all = {-1.0f, -1.0f, 11.0f, 2.0f};
  for (auto _ : state) {
    SelectInRect(all, false, elements);
    SelectInRect(all, true, elements);
    benchmark::DoNotOptimize(Selection.size());
  }
  state.counters["items"] = static_cast<double>(Selection.size());
  Selection.clear();
}
BENCHMARK(BM_SelectInRect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
