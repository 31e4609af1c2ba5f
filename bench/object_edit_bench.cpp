// Point and object edits on the generated Polish map of over 100 MB (bench/make_polish_map.py).
// Targets: MovePoint, AddPoint and DeletePoint each 50 us or less for Do, Undo and Redo, on a
// road and on a polygon, with at most 256 heap bytes an entry of the history; moving the
// objects of a rectangle (some 11,000) as one group in 50 ms or less, with at most 8 bytes a
// moved point and 128 an object, and without a copy of the map.
//   do_us, undo_us, redo_us  one step, the best of the rounds (each round times kSteps steps)
//   bytes_per_entry          heap the history holds per entry after the Do steps
//   objects, points          what the group moved; bytes_per_budget: its heap over the budget
//                            (8 a point + 128 an object), which must stay at or below 1
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "bench_map.h"
#include "editing/action_groups.h"
#include "editing/actions/point_geometry.h"
#include "editing/undo_history.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "support/service_fakes.h"
#include "view/selection.h"
#include "view/view_state.h"

namespace {

constexpr int kSteps = 2000;
constexpr int kRounds = 5;

void LoadBenchMapOnce() {
  // With the Garmin types, so that polygons are measured, ordered and labelled as in the program.
  LoadBenchMapAsTheMap();
  ClearActionHistory();
  Selection.clear();
  trova_test::TakeServiceCalls();
}

size_t HeapBytes() { return mallinfo2().uordblks; }

// The object a person would edit: a road with routing nodes, or a polygon of many points from
// the middle of the area order.
map_object_t *Target(unsigned kind) {
  auto &list = TheMap.lists[kind].objects;
  size_t seen = 0;
  for (map_object_t &o : list) {
    if (++seen < list.size() / 2 || o.elements.empty() || o.elements[0].points.size() < 20) continue;
    if (kind == kKindPolyline && (!o.extra || o.extra->nodes.empty())) continue;
    return &o;
  }
  return nullptr;
}

using clock_type = std::chrono::steady_clock;

double Micros(clock_type::duration spent, int steps) {
  return std::chrono::duration<double, std::micro>(spent).count() / steps;
}
double Micros(clock_type::time_point from, clock_type::time_point to, int steps) { return Micros(to - from, steps); }

// A query of each list, as the redraw after an edit makes: an index that lost track rebuilds.
void KeepIndexBuilt() {
  const rect_t nowhere = {0.0f, 0.0f, 0.001f, 0.001f};
  for (unsigned kind = 0; kind < 3; ++kind) ForEachObjectInRect(TheMap, kind, nowhere, [](map_object_t &) { return true; });
}

// kSteps creator calls, then as many undos and redos; the best round of each.
void MeasurePointEdit(benchmark::State &state, unsigned kind, const std::function<bool(map_object_t *, int)> &edit) {
  LoadBenchMapOnce();
  map_object_t *target = Target(kind);
  if (!target) {
    state.SkipWithError("no object to edit");
    return;
  }
  Selection = {selection_item_t{&TheMap.lists[kind], target, -1, {0, 0}, nullptr}};
  double best_do = 1e9, best_undo = 1e9, best_redo = 1e9, bytes = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      ClearActionHistory();
      trova_test::TakeServiceCalls();
      malloc_trim(0);
      // Each step is timed alone: between steps the program redraws, which leaves the spatial
      // index built, and so does a query here.
      const size_t heap_before = HeapBytes();
      clock_type::duration done{}, undone{}, redone{};
      for (int i = 0; i < kSteps; ++i) {
        KeepIndexBuilt();
        const auto t0 = clock_type::now();
        if (!edit(target, i)) state.SkipWithError("the edit was not performed");
        done += clock_type::now() - t0;
      }
      trova_test::TakeServiceCalls();
      bytes = static_cast<double>(HeapBytes() - heap_before) / kSteps;
      for (int i = 0; i < kSteps; ++i) {
        KeepIndexBuilt();
        const auto t0 = clock_type::now();
        UndoLastAction();
        undone += clock_type::now() - t0;
      }
      for (int i = 0; i < kSteps; ++i) {
        KeepIndexBuilt();
        const auto t0 = clock_type::now();
        RedoLastAction();
        redone += clock_type::now() - t0;
      }
      best_do = std::min(best_do, Micros(done, kSteps));
      best_undo = std::min(best_undo, Micros(undone, kSteps));
      best_redo = std::min(best_redo, Micros(redone, kSteps));
      for (int i = 0; i < kSteps; ++i) UndoLastAction();
    }
  }
  ClearActionHistory();
  Selection.clear();
  trova_test::TakeServiceCalls();
  state.counters["do_us"] = best_do;
  state.counters["undo_us"] = best_undo;
  state.counters["redo_us"] = best_redo;
  state.counters["bytes_per_entry"] = bytes;
  state.counters["points"] = static_cast<double>(target->elements[0].points.size());
}

// Each step moves the middle point a little, alternately; adds a point after the first; deletes
// the point it added (so that the element keeps its size over the round).
bool Move(map_object_t *o, int i) {
  const point_t p = o->elements[0].points[2];
  return MovePoint(o, 0, 2, point_t{p.x + (i % 2 ? 1e-5f : -1e-5f), p.y});
}
bool Add(map_object_t *o, int) {
  const point_t a = o->elements[0].points[1], b = o->elements[0].points[2];
  return AddPoint(o, 0, 1, point_t{(a.x + b.x) / 2, (a.y + b.y) / 2});
}
bool AddThenDelete(map_object_t *o, int i) { return i % 2 ? DeletePoint(o, 0, 2) : Add(o, i); }

void BM_MovePointRoad(benchmark::State &s) { MeasurePointEdit(s, kKindPolyline, Move); }
void BM_MovePointPolygon(benchmark::State &s) { MeasurePointEdit(s, kKindPolygon, Move); }
void BM_AddPointRoad(benchmark::State &s) { MeasurePointEdit(s, kKindPolyline, Add); }
void BM_AddPointPolygon(benchmark::State &s) { MeasurePointEdit(s, kKindPolygon, Add); }
void BM_AddDeletePointRoad(benchmark::State &s) { MeasurePointEdit(s, kKindPolyline, AddThenDelete); }
void BM_AddDeletePointPolygon(benchmark::State &s) { MeasurePointEdit(s, kKindPolygon, AddThenDelete); }
BENCHMARK(BM_MovePointRoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovePointPolygon)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPointRoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddPointPolygon)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDeletePointRoad)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDeletePointPolygon)->Iterations(1)->Unit(benchmark::kMillisecond);

// The select mode's move of what a rectangle picked: one MoveObject per object in one group.
void BM_MoveObjectsOfARectangle(benchmark::State &state) {
  LoadBenchMapOnce();
  // Every object of the generated map lies on level 0: show it, as the select mode would.
  TheView.shown_level = 0;
  const rect_t rect = {9.0f, 44.0f, 11.1f, 46.1f};
  SelectInRect(rect, false, false);
  const std::vector<selection_item_t> picked = Selection;
  size_t points = 0;
  for (const selection_item_t &item : picked) {
    for (const object_element_t &e : item.object->elements)
      if (!e.deleted) points += e.points.size();
    points += item.object->points.size();
  }
  double best_ms = 1e9, undo_ms = 1e9, redo_ms = 1e9, budget = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      ClearActionHistory();
      trova_test::TakeServiceCalls();
      malloc_trim(0);
      const size_t heap_before = HeapBytes();
      const auto t0 = clock_type::now();
      const int group = BeginActionGroup();
      for (const selection_item_t &item : picked) MoveObject(item.object, -1, 0.001f, -0.001f);
      EndActionGroup(group, u"move [multiple objects]");
      const auto t1 = clock_type::now();
      trova_test::TakeServiceCalls();
      budget = static_cast<double>(HeapBytes() - heap_before) / (8.0 * points + 128.0 * picked.size());
      const auto t1u = clock_type::now();
      UndoLastAction();
      const auto t2 = clock_type::now();
      RedoLastAction();
      const auto t3 = clock_type::now();
      UndoLastAction();
      best_ms = std::min(best_ms, Micros(t0, t1, 1) / 1000);
      undo_ms = std::min(undo_ms, Micros(t1u, t2, 1) / 1000);
      redo_ms = std::min(redo_ms, Micros(t2, t3, 1) / 1000);
    }
  }
  ClearActionHistory();
  Selection.clear();
  state.counters["group_ms"] = best_ms;
  state.counters["undo_ms"] = undo_ms;
  state.counters["redo_ms"] = redo_ms;
  state.counters["objects"] = static_cast<double>(picked.size());
  state.counters["points"] = static_cast<double>(points);
  state.counters["bytes_per_budget"] = budget;
}
BENCHMARK(BM_MoveObjectsOfARectangle)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
