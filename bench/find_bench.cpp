// The Find sheet's searches over the generated Polish map of about 110 MB
// (bench/make_polish_map.py, about 248,000 objects). Targets: every full scan (prefix, substring,
// the current view area, the category count) under 50 ms; every road listed (Yes to go on, each
// with its search text) under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_map.h"
#include "dialogs/find_search.h"
#include "model/map_data.h"
#include "model/type_set.h"

namespace {

map_data_t &BenchMap() {
  static std::unique_ptr<map_data_t> map = [] {
    auto m = std::make_unique<map_data_t>();
    LoadBenchMap(*m);
    // The generic flag of record 0 (the kind test of a road reads it), as at start-up.
    CreateTypeSetResources(*m->type_set);
    return m;
  }();
  return *map;
}

size_t ObjectCount(const map_data_t &map) {
  return map.lists[0].objects.size() + map.lists[1].objects.size() + map.lists[2].objects.size();
}

bool GoOn(void *) { return true; }

void Run(benchmark::State &state, bool places, find_options_t options) {
  map_data_t &map = BenchMap();
  size_t found = 0;
  for (auto _ : state) {
    std::vector<find_result_t> results =
        places ? FindPlaces(map, options, {GoOn, nullptr}) : FindStreets(map, options, {GoOn, nullptr});
    found = results.size();
    benchmark::DoNotOptimize(results.data());
  }
  state.counters["objects"] = static_cast<double>(ObjectCount(map));
  state.counters["found"] = static_cast<double>(found);
}

void BM_FindStreetPrefix(benchmark::State &state) {
  find_options_t options;
  options.text = u"street 12345";
  Run(state, false, options);
}
BENCHMARK(BM_FindStreetPrefix)->Unit(benchmark::kMillisecond);

void BM_FindStreetAnyPart(benchmark::State &state) {
  find_options_t options;
  options.text = u"eet 4321";
  options.any_part = true;
  Run(state, false, options);
}
BENCHMARK(BM_FindStreetAnyPart)->Unit(benchmark::kMillisecond);

void BM_FindPlaceAnyPart(benchmark::State &state) {
  find_options_t options;
  options.text = u"int 4321";
  options.any_part = true;
  Run(state, true, options);
}
BENCHMARK(BM_FindPlaceAnyPart)->Unit(benchmark::kMillisecond);

void BM_FindStreetsInViewArea(benchmark::State &state) {
  find_options_t options;
  options.text = u"street";
  options.visible_only = true;
  // A window of 0.1 x 0.1 degrees in the middle of the map.
  options.visible = rect_t{10.0f, 45.0f, 10.1f, 45.1f};
  Run(state, false, options);
}
BENCHMARK(BM_FindStreetsInViewArea)->Unit(benchmark::kMillisecond);

void BM_PlaceCategories(benchmark::State &state) {
  map_data_t &map = BenchMap();
  size_t categories = 0;
  for (auto _ : state) {
    std::vector<place_category_t> list = PlaceCategories(map);
    categories = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["categories"] = static_cast<double>(categories);
}
BENCHMARK(BM_PlaceCategories)->Unit(benchmark::kMillisecond);

// Every road matches: each gets its search text, decoded.
void BM_FindEveryRoad(benchmark::State &state) {
  find_options_t options;
  options.text = u"street";
  Run(state, false, options);
}
BENCHMARK(BM_FindEveryRoad)->Unit(benchmark::kMillisecond);

}  // namespace
