// Decoding speed of a large IMG image that mkgmap compiles from a generated map.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/mp_generator.h"

namespace {

const std::vector<uint8_t> &LargeImage() {
  // 200 x 200 cells of a point, a polyline and a polygon: 120,000 objects, several MB.
  static const std::vector<uint8_t> image = [] {
    const auto folder = (std::filesystem::temp_directory_path() / "trova-img-bench").string();
    return trova_test::CompileWithMkgmap(trova_test::GenerateMp(12340000, 200, 200), folder);
  }();
  return image;
}

void BM_DecodeLargeImage(benchmark::State &state) {
  const std::vector<uint8_t> &image = LargeImage();
  if (image.empty()) {
    state.SkipWithError("mkgmap cannot be run here");
    return;
  }
  size_t objects = 0;
  for (auto _ : state) {
    const img_image_t decoded = DecodeImgFile(image.data(), image.size());
    objects = 0;
    for (const img_submap_t &sub : decoded.submaps) objects += sub.objects.size();
    benchmark::DoNotOptimize(objects);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
  state.counters["objects/s"] =
      benchmark::Counter(static_cast<double>(objects) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(image.size()) / 1e6;
}
BENCHMARK(BM_DecodeLargeImage)->Unit(benchmark::kMillisecond);

}  // namespace
