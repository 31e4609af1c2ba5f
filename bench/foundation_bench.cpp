// The scanners run once per number of every loaded file, and the hit tests once per element
// of the map on every tap: both must stay cheap per unit of input.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "foundation/geometry.h"
#include "foundation/text_scan.h"

namespace {

// A Polish-format coordinate list: "(45.12345,7.54321),..." as the loader meets it.
std::string CoordinateText(int points) {
  std::string text;
  for (int i = 0; i < points; ++i) {
    text += "(" + std::to_string(45.0 + i * 0.00001) + "," + std::to_string(7.0 - i * 0.00002) + "),";
  }
  return text;
}

void BM_ParseFloatA(benchmark::State &state) {
  const std::string text = CoordinateText(10000);
  for (auto _ : state) {
    const char *p = text.data();
    const char *last = p + text.size();
    float sum = 0;
    while (p < last) {
      float v = 0;
      const char *end = nullptr;
      if (ParseFloatA(p + 1, last, &end, &v)) {
        sum += v;
        p = end;
      } else {
        ++p;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseFloatA);

point_vector Circle(int n) {
  point_vector ring(n);
  for (int i = 0; i < n; ++i) {
    const double a = -6.283185307179586 * i / n;
    ring[i] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
  }
  return ring;
}

void BM_PointInPolygon(benchmark::State &state) {
  const point_vector ring = Circle(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PointInPolygon(ring, {0.3f, 0.2f}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PointInPolygon)->Arg(1000)->Arg(100000);

void BM_HitTestPolylineMiss(benchmark::State &state) {
  const point_vector ring = Circle(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(HitTestPolyline(ring, {0.0f, 0.0f}, 0.01f, 0.7f, true));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitTestPolylineMiss)->Arg(1000)->Arg(100000);

}  // namespace
