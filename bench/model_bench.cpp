// The map model at the size of a large map: 1,000,000 points in 100,000 polylines. Reports the
// heap bytes the model spends per point, and the time of a whole-map copy (the undo backup)
// and of clearing the map.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "model/map_data.h"

namespace {

constexpr int kPolylines = 100000;
constexpr int kPointsPerLine = 10;

void BuildMap(map_data_t &map) {
  for (int i = 0; i < kPolylines; ++i) {
    map_object_t *o = AddNewObject(map, kKindPolyline);
    o->kind = kKindPolyline;
    o->type_code = 0x06;
    o->elements.resize(1);
    object_element_t &e = o->elements[0];
    e.points.reserve(kPointsPerLine);
    const float x = static_cast<float>(i % 1000) * 0.01f, y = static_cast<float>(i / 1000) * 0.01f;
    for (int p = 0; p < kPointsPerLine; ++p) e.points.push_back({x + p * 0.001f, y + p * 0.0005f});
    e.bbox = {x, y, x + 0.01f, y + 0.005f};
    o->bbox = e.bbox;
  }
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_BuildMap(benchmark::State &state) {
  double bytes_per_point = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    {
      map_data_t map;
      BuildMap(map);
      bytes_per_point = static_cast<double>(HeapInUse() - before) / (kPolylines * kPointsPerLine);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["bytes_per_point"] = bytes_per_point;
}
BENCHMARK(BM_BuildMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyMapData(benchmark::State &state) {
  map_data_t source, target;
  BuildMap(source);
  for (auto _ : state) CopyMapData(target, source);
  state.counters["objects"] = static_cast<double>(target.lists[kKindPolyline].objects.size());
}
BENCHMARK(BM_CopyMapData)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClearMapData(benchmark::State &state) {
  map_data_t map;
  for (auto _ : state) {
    state.PauseTiming();
    BuildMap(map);
    state.ResumeTiming();
    ClearMapData(map);
  }
}
BENCHMARK(BM_ClearMapData)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
