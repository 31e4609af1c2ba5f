// Frame time of the renderer over the generated Polish benchmark map (bench/make_polish_map.py,
// 30 MB, made once beside the benchmark), whole and zoomed to a city, at 240 x 320 and 480 x 640.
// The canvas discards the drawing calls: this measures what the renderer decides and transforms,
// not the system's drawing. Targets: a zoomed frame under 16 ms, the whole map under 100 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/polish/txt_loader.h"
#include "model/post_load.h"
#include "model/type_set.h"
#include "view/renderer.h"
#include "view/scales.h"
#include "view/view_state.h"

namespace {

class CNullCanvas : public label_draw_context {
 public:
  size_t calls = 0;
  void Begin(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
  void End() override {}
  void AttachedImage(const image_t &, const rect_t &) override { ++calls; }
  void Polyline(draw_handle *, const screen_point_t *, size_t) override { ++calls; }
  void PolylineInColor(uint32_t, int32_t, const screen_point_t *, size_t) override { ++calls; }
  void Polygon(draw_handle *, draw_handle *, const screen_point_t *, size_t) override { ++calls; }
  void Triangle(const screen_point_t *) override { ++calls; }
  void Icon(draw_handle *, int32_t, int32_t) override { ++calls; }
  void Text(draw_handle *, uint32_t, int32_t, int32_t, text_align, const char16_t *, size_t) override { ++calls; }
  void TurnedText(int32_t, uint32_t, int32_t, int32_t, const char16_t *, size_t) override { ++calls; }
  void Shield(int32_t, int32_t, const char16_t *, size_t) override { ++calls; }
};

void LoadMap() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  InitTypeSets();
  const std::string path = "polish-render-bench.mp";
  if (FILE *f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
  } else {
    const std::string command = "python3 '" TROVA_SOURCE_DIR "/bench/make_polish_map.py' " + path + " 30";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  std::vector<unsigned char> data;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  unsigned char buf[1 << 16];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  CTxtLoader loader;
  loader.Load(data.data(), data.size(), u"bench.mp", &TheMap);
  FinishLoadedMap(TheMap);
}

// range(0): window width (height 4/3 of it); range(1): 0 whole map, 1 zoomed to 100 m per pixel (a
// city: some 0.2 x 0.3 degrees at 240 x 320).
void BM_RenderFrame(benchmark::State &state) {
  LoadMap();
  TheView.client_width = static_cast<int32_t>(state.range(0));
  TheView.client_height = TheView.client_width * 4 / 3;
  ZoomFullMap();
  // Every object of the generated map lies on level 0: show it, so the whole map draws all.
  TheView.shown_level = 0;
  if (state.range(1)) {
    TheView.scale = 100.0f;
    UpdateViewTransform();
    CenterViewOn({(TheMap.bounds.x0 + TheMap.bounds.x1) / 2, (TheMap.bounds.y0 + TheMap.bounds.y1) / 2});
  }
  rect_t visible;
  GetVisibleMapRect(visible);
  CNullCanvas canvas;
  for (auto _ : state) {
    RenderMapOn(canvas, TheMap, visible);
  }
  state.counters["calls_per_frame"] = static_cast<double>(canvas.calls) / static_cast<double>(state.iterations());
  size_t objects = 0;
  for (const object_list_t &l : TheMap.lists) objects += l.objects.size();
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{240, 480}, {0, 1}})
    ->ArgNames({"width", "zoomed"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
