// Frame time of the renderer over the generated Polish benchmark map (bench/bench_map.h, 110 MB),
// whole and zoomed to a city, at 240 x 320 and 480 x 640, answered by the spatial index and by
// the walk over every object (index 0, the renderer without the index). The canvas discards the
// drawing calls: this measures what the renderer decides and transforms, not the system's
// drawing. Targets: a zoomed frame under 2 ms of CPU, the whole map under 100 ms and no slower
// than the walk.
#include <benchmark/benchmark.h>

#include "bench_map.h"
#include "model/map_data.h"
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
  LoadBenchMap(TheMap);
}

// range(0): window width (height 4/3 of it); range(1): 0 whole map, 1 zoomed to 100 m per pixel (a
// city: some 0.2 x 0.3 degrees at 240 x 320); range(2): 1 with the index, 0 walking every object.
void BM_RenderFrame(benchmark::State &state) {
  LoadMap();
  UseObjectIndex = state.range(2) != 0;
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
  UseObjectIndex = true;
  state.counters["calls_per_frame"] = static_cast<double>(canvas.calls) / static_cast<double>(state.iterations());
  size_t objects = 0;
  for (const object_list_t &l : TheMap.lists) objects += l.objects.size();
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{240, 480}, {0, 1}, {1, 0}})
    ->ArgNames({"width", "zoomed", "index"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
