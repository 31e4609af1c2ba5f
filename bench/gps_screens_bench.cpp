// The GPS cursor's road search on the generated 30 MB Polish map (bench/make_polish_map.py with
// 30) at city zoom (100 m a pixel, level 0, so that the 12-pixel box is 1.2 km wide): one new fix
// an iteration, going round 256 places beside roads and between them, answered with the spatial
// index and by the walk over every polyline (index 0). Target: under 2 ms a fix.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_map.h"
#include "gps/gps_cursor.h"
#include "model/map_data.h"
#include "model/object_index.h"
#include "view/view_state.h"

namespace {

constexpr char kMapFile[] = "polish-bench-30.mp";
std::vector<point_t> Places;

void ShowCity() {
  if (!Places.empty()) return;
  if (FILE *f = std::fopen(kMapFile, "rb")) {
    std::fclose(f);
  } else if (std::system("python3 '" TROVA_SOURCE_DIR "/bench/make_polish_map.py' polish-bench-30.mp 30") != 0) {
    std::abort();
  }
  SetBenchMapPath(kMapFile);
  ClearMapData(TheMap);
  LoadBenchMap(TheMap);
  TheView.client_width = 240;
  TheView.client_height = 320;
  TheView.shown_level = 0;
  TheView.scale = 100.0f;
  UpdateViewTransform();
  // Three places in four a few metres beside a road's first segment, the fourth between them.
  size_t n = 0;
  for (const map_object_t &o : TheMap.lists[kKindPolyline].objects) {
    if (Places.size() == 256) break;
    if (n++ % 97 != 0 || o.elements.size() == 0 || o.elements[0].points.size() < 2) continue;
    const point_t a = o.elements[0].points[0], b = o.elements[0].points[1];
    if (Places.size() % 4 == 3)
      Places.push_back({a.x + 0.0031f, a.y - 0.0027f});
    else
      Places.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2 + 0.00004f});
  }
}

void BM_FindNearestRoad(benchmark::State &state) {
  ShowCity();
  UseObjectIndex = state.range(0) != 0;
  size_t k = 0, found = 0;
  for (auto _ : state) {
    const road_snap_t snap = FindNearestRoad(Places[k++ % Places.size()]);
    found += snap.road != nullptr;
  }
  UseObjectIndex = true;
  state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["polylines"] = static_cast<double>(TheMap.lists[kKindPolyline].objects.size());
}
BENCHMARK(BM_FindNearestRoad)->ArgName("index")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
