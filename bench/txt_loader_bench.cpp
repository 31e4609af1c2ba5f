// Loading and saving a generated Polish map of over 100 MB (bench/make_polish_map.py makes it
// once, beside the benchmark). Targets: loading at least 150 MB/s on one core with peak memory
// below the file's size; saving at least 100 MB/s. bytes_per_second is in MiB/s; peak_MB is the
// growth of the resident set during a load (its high-water mark over the size just before).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/polish/txt_loader.h"
#include "formats/polish/txt_saver.h"
#include "model/map_data.h"

namespace {

std::vector<unsigned char> &MapBytes() {
  static std::vector<unsigned char> bytes = [] {
    std::string path = "polish-bench.mp";
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
    } else {
      std::string command = "python3 '" TROVA_SOURCE_DIR "/bench/make_polish_map.py' " + path;
      if (std::system(command.c_str()) != 0) std::abort();
    }
    // Read at its exact size: a growing buffer would leave a high-water mark of its own.
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f || std::fseek(f, 0, SEEK_END) != 0) std::abort();
    long size = std::ftell(f);
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    std::rewind(f);
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) std::abort();
    std::fclose(f);
    return data;
  }();
  return bytes;
}

// Resident set size now and its high-water mark since the last ResetPeak, in MB.
double StatusMegabytes(const char *field) {
  double kb = 0;
  if (FILE *f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atof(line + std::strlen(field));
    std::fclose(f);
  }
  return kb * 1024.0 / 1e6;
}

void ResetPeak() {
  FILE *f = std::fopen("/proc/self/clear_refs", "w");
  if (!f || std::fputs("5", f) < 0 || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot reset the peak resident size\n");
    std::abort();
  }
}

double HeapMegabytes() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

// Counts what the saver writes and keeps nothing.
class CNullFile : public COutputFile {
 public:
  uint32_t Write(const void *, uint32_t count) override { return count; }
  bool Seek(uint32_t) override { return true; }
  bool Close() override { return true; }
  uint32_t LastError() const override { return 0; }
};

void BM_LoadPolishMap(benchmark::State &state) {
  std::vector<unsigned char> &bytes = MapBytes();
  double peak = 0, held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double rss_before = StatusMegabytes("VmRSS:"), heap_before = HeapMegabytes();
    ResetPeak();
    state.ResumeTiming();
    auto map = std::make_unique<map_data_t>();
    {
      CTxtLoader loader;
      benchmark::DoNotOptimize(loader.Load(bytes.data(), bytes.size(), u"bench.mp", map.get()));
    }
    state.PauseTiming();  // freeing the map is no part of loading it
    peak = std::max(peak, StatusMegabytes("VmHWM:") - rss_before);
    held = HeapMegabytes() - heap_before;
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
}
BENCHMARK(BM_LoadPolishMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SavePolishMap(benchmark::State &state) {
  std::vector<unsigned char> &bytes = MapBytes();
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
