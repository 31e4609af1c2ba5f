// The editing modes on the generated Polish map of over 100 MB (bench/bench_map.h), driven as the
// map window drives them, with a host that draws nothing. Targets:
//   a drag step of the select mode over the ~11,000 objects a rectangle picked (the mode's move
//   and the highlight plan its repaint makes) walks no list of the map: it costs less than one
//   walk over the map's 248,000 objects; the release, one group of a move an object, 100 ms or
//   less, without a copy of the map;
//   a vertex drag step of the points mode (the move and the paint of its marks) 0.1 ms or less
//   with sticking off, and with it on no more than one tap's hit test (HitTestAt) beyond that.
// Counters:
//   step_ms, release_ms, objects, backups   select mode (backups: history entries that copied the map)
//   walk_ms                                 one walk over every object of the map testing its box
//   step_us, tap_us, points                 points mode: a step, one HitTestAt there, the object's points
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench_map.h"
#include "editing/undo_history.h"
#include "model/map_data.h"
#include "shell/shell_services.h"
#include "support/service_fakes.h"
#include "view/fake_mode_host.h"
#include "view/modes/points_mode.h"
#include "view/modes/select_mode.h"
#include "view/scales.h"
#include "view/selection.h"
#include "view/view_state.h"

namespace {

using clock_type = std::chrono::steady_clock;

double Millis(clock_type::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

view_test::FakeModeHost Host;

void LoadBenchMapOnce() {
  LoadBenchMapAsTheMap();
  ClearActionHistory();
  Selection.clear();
  trova_test::TakeServiceCalls();
  ModeHost = &Host;
  TheView.client_width = 240;
  TheView.client_height = 320;
  // Every object of the generated map lies on level 0.
  TheView.shown_level = 0;
}

void ShowAt(const point_t &centre, float scale) {
  TheView.scale = scale;
  UpdateViewTransform();
  CenterViewOn(centre);
}

// A pixel where a tap finds a selected object: the drag then moves the selection.
bool PixelOnSelection(screen_point_t &out) {
  for (const selection_item_t &item : Selection) {
    const map_object_t &o = *item.object;
    if (o.kind != kKindPoint || o.points.empty()) continue;
    const screen_point_t p = {MapXToScreen(o.points[0].x), MapYToScreen(o.points[0].y)};
    if (p.x < 20 || p.y < 20 || p.x > 220 || p.y > 300) continue;
    const selection_item_t hit = HitTestAt(p.x, p.y, nullptr);
    if (hit.object && IsSelected({hit.list, hit.object, -1, {0, 0}, nullptr})) {
      out = p;
      return true;
    }
  }
  return false;
}

void BM_SelectModeDragOfARectangle(benchmark::State &state) {
  LoadBenchMapOnce();
  const rect_t rect = {9.0f, 44.0f, 11.1f, 46.1f};
  SelectInRect(rect, false, false);
  const size_t objects = Selection.size();
  ShowAt({10.05f, 45.05f}, 100.0f);
  screen_point_t p;
  if (!PixelOnSelection(p)) {
    state.SkipWithError("no selected object in the window");
    return;
  }
  std::vector<highlight_shape_t> shapes;
  double step_ms = 1e9, release_ms = 1e9, walk_ms = 1e9;
  rect_t visible;
  GetVisibleMapRect(visible);
  size_t backups = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      ClearActionHistory();
      SelectModeObject.Activate();
      Host.ticks = 0;
      SelectModeObject.OnButtonDown(p.x, p.y, 0);
      // The steps of a drag 40 pixels long, each with the highlight plan of its repaint.
      clock_type::duration steps{};
      for (int i = 1; i <= 40; ++i) {
        const auto t0 = clock_type::now();
        SelectModeObject.OnMove(p.x + i, p.y, 0);
        PlanSelectionHighlight(shapes);
        steps += clock_type::now() - t0;
      }
      Host.ticks = 2000;
      const auto t0 = clock_type::now();
      SelectModeObject.OnButtonUp(p.x + 40, p.y, 0);
      const auto t1 = clock_type::now();
      const auto w0 = clock_type::now();
      size_t met = 0;
      for (const object_list_t &list : TheMap.lists)
        for (const map_object_t &o : list.objects) met += RectsIntersect(o.bbox, visible);
      benchmark::DoNotOptimize(met);
      walk_ms = std::min(walk_ms, Millis(clock_type::now() - w0));
      step_ms = std::min(step_ms, Millis(steps) / 40);
      release_ms = std::min(release_ms, Millis(t1 - t0));
      if (UndoList.size() != 1) state.SkipWithError("the release did not make one entry");
      for (const CEditAction *entry : UndoList) backups += dynamic_cast<const CBackupAction *>(entry) != nullptr;
      UndoLastAction();
      trova_test::TakeServiceCalls();
    }
  }
  EndModeCapture();
  ClearActionHistory();
  Selection.clear();
  state.counters["step_ms"] = step_ms;
  state.counters["release_ms"] = release_ms;
  state.counters["walk_ms"] = walk_ms;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["backups"] = static_cast<double>(backups);
}
BENCHMARK(BM_SelectModeDragOfARectangle)->Iterations(1)->Unit(benchmark::kMillisecond);

// The polygon a person would reshape: many points, from the middle of the area order.
map_object_t *PolygonToEdit() {
  auto &list = TheMap.lists[kKindPolygon].objects;
  size_t seen = 0;
  for (map_object_t &o : list)
    if (++seen >= list.size() / 2 && !o.elements.empty() && o.elements[0].points.size() >= 20) return &o;
  return nullptr;
}

void BM_PointsModeVertexDrag(benchmark::State &state) {
  LoadBenchMapOnce();
  OptionStick = static_cast<uint8_t>(state.range(0));
  map_object_t *polygon = PolygonToEdit();
  if (!polygon) {
    state.SkipWithError("no polygon to edit");
    return;
  }
  Selection = {selection_item_t{&TheMap.lists[kKindPolygon], polygon, -1, {0, 0}, nullptr}};
  const point_t vertex = polygon->elements[0].points[5];
  ShowAt(vertex, 5.0f);
  const screen_point_t p = {MapXToScreen(vertex.x), MapYToScreen(vertex.y)};
  PointsModeObject.Init();
  const mode_rect_t paint = {0, 0, TheView.client_width, TheView.client_height};
  constexpr int kSteps = 2000;
  double step_us = 1e9, tap_us = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      PointsModeObject.OnButtonDown(p.x, p.y, 0);
      if (!MouseState.captured) {
        state.SkipWithError("the press found no vertex");
        return;
      }
      const auto t0 = clock_type::now();
      for (int i = 0; i < kSteps; ++i) {
        MouseState.capture_current = {p.x + 1 + i % 20, p.y + i % 7};
        PointsModeObject.OnMove(p.x + 1 + i % 20, p.y + i % 7, 0);
        Host.drawn.clear();
        PointsModeObject.OnDraw(nullptr, paint);
      }
      const auto t1 = clock_type::now();
      EndModeCapture();
      for (int i = 0; i < kSteps; ++i) benchmark::DoNotOptimize(HitTestAt(p.x + 1 + i % 20, p.y + i % 7, polygon));
      const auto t2 = clock_type::now();
      step_us = std::min(step_us, Millis(t1 - t0) * 1000 / kSteps);
      tap_us = std::min(tap_us, Millis(t2 - t1) * 1000 / kSteps);
    }
  }
  OptionStick = 1;
  Selection.clear();
  state.counters["step_us"] = step_us;
  state.counters["tap_us"] = tap_us;
  state.counters["points"] = static_cast<double>(polygon->elements[0].points.size());
}
BENCHMARK(BM_PointsModeVertexDrag)->ArgName("stick")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
