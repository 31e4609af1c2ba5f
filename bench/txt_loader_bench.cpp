// Loading and saving a generated Polish map of over 100 MB (bench/make_polish_map.py makes it
// once, beside the benchmark). Targets: loading at least 150 MB/s on one core with peak memory
// below the file's size; saving at least 100 MB/s.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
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
    std::vector<unsigned char> data;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    unsigned char buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
    return data;
  }();
  return bytes;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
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
  double before = PeakMegabytes();
  for (auto _ : state) {
    auto map = std::make_unique<map_data_t>();
    CTxtLoader loader;
    benchmark::DoNotOptimize(loader.Load(bytes.data(), bytes.size(), u"bench.mp", map.get()));
    state.PauseTiming();  // freeing the map is no part of loading it
    map.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["peak_MB_over_file"] = PeakMegabytes() - before;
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
