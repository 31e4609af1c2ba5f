// The view's picking. On the generated 110 MB Polish map (bench/bench_map.h) zoomed to a city at
// 240 x 320: a tap (HitTestAt at 64 places of the window) and a rectangle selection of 120 x 120
// pixels, answered by the spatial index and by the walk over every object (index 0). Targets:
// a tap and a rectangle selection under 1 ms each.
// And a selection as large as a map: 100,000 two-point polylines, all picked, in elements mode
// and as whole objects, into an empty selection and again with add (every item a duplicate).
#include <benchmark/benchmark.h>

#include "bench_map.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_services.h"
#include "view/view_state.h"

namespace {

enum class loaded_t { kNothing, kPolylines, kBenchMap };
loaded_t Loaded = loaded_t::kNothing;

void FillMap() {
  if (Loaded == loaded_t::kPolylines) return;
  Loaded = loaded_t::kPolylines;
  ClearMapData(TheMap);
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

// The benchmark map at 100 m per pixel, the window on the middle of the map.
void ShowCity() {
  if (Loaded != loaded_t::kBenchMap) {
    Loaded = loaded_t::kBenchMap;
    ClearMapData(TheMap);
    LoadBenchMap(TheMap);
  }
  TheView.client_width = 240;
  TheView.client_height = 320;
  ZoomFullMap();
  TheView.shown_level = 0;
  TheView.scale = 100.0f;
  UpdateViewTransform();
  CenterViewOn({(TheMap.bounds.x0 + TheMap.bounds.x1) / 2, (TheMap.bounds.y0 + TheMap.bounds.y1) / 2});
}

// One tap an iteration, going round 64 places of the window.
void BM_TapAtCityZoom(benchmark::State &state) {
  ShowCity();
  UseObjectIndex = state.range(0) != 0;
  uint32_t k = 0, hits = 0;
  for (auto _ : state) {
    const uint32_t i = k++ % 64;
    const selection_item_t item = HitTestAt(static_cast<int32_t>(15 + 30 * (i % 8)), static_cast<int32_t>(20 + 40 * (i / 8)), nullptr);
    hits += item.object != nullptr;
  }
  UseObjectIndex = true;
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapAtCityZoom)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SelectRectAtCityZoom(benchmark::State &state) {
  ShowCity();
  UseObjectIndex = state.range(0) != 0;
  point_t a, b;
  ScreenToMap(60, 220, a);
  ScreenToMap(180, 100, b);
  const rect_t rect = {a.x, a.y, b.x, b.y};
  for (auto _ : state) {
    SelectInRect(rect, false, false);
    benchmark::DoNotOptimize(Selection.size());
  }
  UseObjectIndex = true;
  state.counters["items"] = static_cast<double>(Selection.size());
  Selection.clear();
}
BENCHMARK(BM_SelectRectAtCityZoom)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
