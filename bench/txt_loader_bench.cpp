// Loading and saving a generated Polish map of over 100 MB (bench/make_polish_map.py makes it
// once, beside the benchmark). Targets: loading at least 150 MB/s on one core with peak memory
// below the file's size; saving at least 100 MB/s; the spatial index built in under a tenth of the
// load's time, in at most 5% of the loaded map's heap. bytes_per_second is in MiB/s; peak_MB is
// the growth of the resident set during a load (its high-water mark over the size just before).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_polish_map.h"
#include "formats/polish/txt_loader.h"
#include "formats/polish/txt_saver.h"
#include "model/map_data.h"
#include "model/post_load.h"

namespace {

// Counts what the saver writes and keeps nothing.
class CNullFile : public COutputFile {
 public:
  uint32_t Write(const void *, uint32_t count) override { return count; }
  bool Seek(uint32_t) override { return true; }
  bool Close() override { return true; }
  uint32_t LastError() const override { return 0; }
};

void BM_LoadPolishMap(benchmark::State &state) {
  const std::vector<unsigned char> &bytes = bench::PolishMapBytes();
  double peak = 0, held = 0, index_ms = 1e9, index_mb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double rss_before = bench::StatusMegabytes("VmRSS:"), heap_before = bench::HeapMegabytes();
    bench::ResetPeak();
    state.ResumeTiming();
    auto map = std::make_unique<map_data_t>();
    {
      CTxtLoader loader;
      benchmark::DoNotOptimize(loader.Load(bytes.data(), bytes.size(), u"bench.mp", map.get()));
    }
    state.PauseTiming();  // freeing the map is no part of loading it
    peak = std::max(peak, bench::StatusMegabytes("VmHWM:") - rss_before);
    held = bench::HeapMegabytes() - heap_before;
    // The spatial index, built again on its own after the post-load pass has measured the boxes.
    FinishLoadedMap(*map);
    for (object_list_t &list : map->lists) list.index.Reset();
    map->attachment_index.Reset();
    const auto start = std::chrono::steady_clock::now();
    BuildObjectIndex(*map);
    index_ms = std::min(index_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    index_mb = static_cast<double>(ObjectIndexBytes(*map)) / 1e6;
    map.reset();
    malloc_trim(0);  // the next load starts from the memory it would find in a fresh program
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  // Growth of the resident set while loading, over the memory in use just before.
  state.counters["peak_MB"] = peak;
  // Heap the loaded map holds once the loader is gone.
  state.counters["map_MB"] = held;
  // The spatial index: its build (the best of the runs) and its heap, beside the load's.
  state.counters["index_ms"] = index_ms;
  state.counters["index_MB"] = index_mb;
}
BENCHMARK(BM_LoadPolishMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SavePolishMap(benchmark::State &state) {
  const std::vector<unsigned char> &bytes = bench::PolishMapBytes();
  map_data_t map;
  CTxtLoader loader;
  loader.Load(bytes.data(), bytes.size(), u"bench.mp", &map);
  for (auto _ : state) {
    CNullFile file;
    benchmark::DoNotOptimize(SavePolishMap(file, u"out.mp", map));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SavePolishMap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
