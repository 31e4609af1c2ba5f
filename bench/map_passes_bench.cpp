// Whole-map passes on the generated Polish map of over 100 MB, each measured against loading that
// map (LoadIntoMap), which BM_LoadIntoMap times first. A pass runs through its public creator, as
// an action that cannot be undone, on a fresh copy of the loaded map that its row has prepared.
//   ratio            the best pass time over the best load time; ratio_limit its target
//   held_pct         heap held after the pass over the heap the prepared map holds: the records
//                    the pass added (no undo record may be kept)
//   work_pct         heap held during the pass beyond what it holds before and after: its working
//                    tables (the join's buckets), sampled at each step of its progress in one
//                    more run after the timed ones
//   held_limit_pct, work_limit_pct   their targets
// Another pass is measured by adding its row to kPasses.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench_map.h"
#include "editing/operations/generalize.h"
#include "editing/operations/label_conversion.h"
#include "editing/operations/level_join.h"
#include "editing/operations/level_split.h"
#include "editing/operations/remove_inners.h"
#include "editing/operations/slice_map.h"
#include "editing/operations/trim_mask.h"
#include "editing/undo_history.h"
#include "formats/polish/txt_loader.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/post_load.h"
#include "model/type_set.h"
#include "support/service_fakes.h"
#include "view/selection.h"

namespace {

// The heap as malloc counts it, in bytes, and the most seen by SampleHeap since the last reset.
int64_t HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}
int64_t PeakHeap = 0;
int32_t SampledPercent = -1;

// Called by the passes' progress, about a hundred times a pass: the heap is read whenever the
// percentage changes.
void SampleHeap(int32_t percent) {
  if (percent == SampledPercent) return;
  SampledPercent = percent;
  PeakHeap = std::max(PeakHeap, HeapBytes());
}

using clock_type = std::chrono::steady_clock;

double Seconds(clock_type::time_point from) { return std::chrono::duration<double>(clock_type::now() - from).count(); }

// The loaded map every pass starts from, and the best time of loading it.
map_data_t *Pristine = nullptr;
double BestLoadSeconds = 0;

void BM_LoadIntoMap(benchmark::State &state) {
  // As at start-up: the Garmin type set with its level grid, which the join's strips come from.
  static const bool types = [] {
    InitTypeSets();
    return true;
  }();
  (void)types;
  const std::vector<unsigned char> &bytes = BenchMapBytes();
  for (auto _ : state) {
    auto map = std::make_unique<map_data_t>();
    CTxtLoader loader;
    const auto start = clock_type::now();
    LoadIntoMap(*map, bytes.data(), bytes.size(), u"bench.mp", loader);
    const double seconds = Seconds(start);
    state.PauseTiming();
    if (BestLoadSeconds == 0 || seconds < BestLoadSeconds) BestLoadSeconds = seconds;
    delete Pristine;
    Pristine = map.release();
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["best_s"] = BestLoadSeconds;
}
BENCHMARK(BM_LoadIntoMap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every live polyline and polygon of the map gets a twin on level 1: a new object of its type and
// label whose elements are copies of its own.
void AddLevelOneTwins(map_data_t &map) {
  for (unsigned kind : {kKindPolyline, kKindPolygon}) {
    std::list<map_object_t> &objects = map.lists[kind].objects;
    const auto last = std::prev(objects.end());
    for (auto it = objects.begin();; ++it) {
      if (!IsObjectHidden(*it)) {
        map_object_t &twin = *AddNewObject(map, kind);
        twin.kind = it->kind;
        twin.type = it->type;
        twin.type_code = it->type_code;
        twin.label = it->label;
        twin.elements = it->elements;
        for (object_element_t &e : twin.elements) e.level = 1;
        RefreshObjectGeometry(twin, map, false);
      }
      if (it == last) break;
    }
  }
  SortObjectsByArea(map.lists[kKindPolygon]);
}

// Every tenth polyline and polygon gets a copy of its first element on level 1.
void AddLevelOneElements(map_data_t &map) {
  size_t n = 0;
  for (unsigned kind : {kKindPolyline, kKindPolygon})
    for (map_object_t &o : map.lists[kind].objects) {
      if (IsObjectHidden(o) || o.elements.empty() || n++ % 10 != 0) continue;
      object_element_t copy = o.elements[0];
      copy.level = 1;
      AddObjectElement(o.elements, copy);
    }
}

size_t CountDeleted(const map_data_t &map) {
  size_t n = 0;
  for (const object_list_t &list : map.lists)
    for (const map_object_t &o : list.objects) n += (o.flags & kObjDeleted) != 0;
  return n;
}

size_t CountRoutedRoads(const map_data_t &map) {
  size_t n = 0;
  for (const map_object_t &o : map.lists[kKindPolyline].objects) n += o.extra && !o.extra->nodes.empty();
  return n;
}

size_t CountObjects(const map_data_t &map) {
  return map.lists[0].objects.size() + map.lists[1].objects.size() + map.lists[2].objects.size();
}

struct pass_row_t {
  const char *name;
  double ratio_limit;
  // Targets of held_pct (records the pass adds) and work_pct (its working tables).
  double held_limit_pct;
  double work_limit_pct;
  // Prepares TheMap (a fresh copy of the loaded map) for the pass; may be null.
  void (*prepare)(map_data_t &map);
  bool (*run)();
  // False when the pass plainly did not do its work on the prepared map.
  bool (*check)(const map_data_t &map, size_t before);
  // What `check` compares with, taken from the prepared map.
  size_t (*count)(const map_data_t &map);
};

// Points of the live polylines and polygons, and their live holes.
size_t CountPoints(const map_data_t &map) {
  size_t n = 0;
  for (unsigned kind : {kKindPolyline, kKindPolygon})
    for (const map_object_t &o : map.lists[kind].objects)
      if (!IsObjectHidden(o))
        for (const object_element_t &e : o.elements) n += e.deleted ? 0 : e.points.size();
  return n;
}

size_t CountHoles(const map_data_t &map) {
  size_t n = 0;
  for (const map_object_t &o : map.lists[kKindPolygon].objects)
    if (!IsObjectHidden(o))
      for (const object_element_t &e : o.elements) n += !e.deleted && e.hole;
  return n;
}

size_t CountElements(const map_data_t &map) {
  size_t n = 0;
  for (unsigned kind : {kKindPolyline, kKindPolygon})
    for (const map_object_t &o : map.lists[kind].objects)
      if (!IsObjectHidden(o))
        for (const object_element_t &e : o.elements) n += !e.deleted;
  return n;
}

const pass_row_t kPasses[] = {
    {"ConvertLabelsUpperCase", 0.25, 1, 1, nullptr,
     [] { return ConvertLabels(label_conversion_t{kConvertUpperCase, nullptr}); },
     [](const map_data_t &map, size_t) { return map.lists[kKindPolyline].objects.front().label.c_str()[1] == u'T'; },
     nullptr},
    // Every received element is a record of its receiver, while its deleted copy keeps its own.
    {"JoinLevelOneTwins", 0.5, 10, 5, AddLevelOneTwins, JoinObjectsAcrossLevels,
     [](const map_data_t &map, size_t twins) { return CountDeleted(map) == twins; },
     [](const map_data_t &map) { return (map.lists[1].objects.size() + map.lists[2].objects.size()) / 2; }},
    {"SplitEveryTenth", 0.25, 10, 10, AddLevelOneElements, SplitObjectsByLevel,
     [](const map_data_t &map, size_t objects) { return CountObjects(map) > objects; }, CountObjects},
    {"RemoveAllRoutingNodes", 0.1, 1, 1, nullptr, RemoveAllRoutingNodes,
     [](const map_data_t &map, size_t routed) { return routed > 0 && CountRoutedRoads(map) == 0; }, CountRoutedRoads},
    {"GeneralizeMap", 0.25, 5, 5, nullptr, GeneralizeMap,
     [](const map_data_t &map, size_t points) { return CountPoints(map) < points; }, CountPoints},
    {"RemoveInners", 0.5, 5, 5, nullptr, RemoveInners,
     [](const map_data_t &map, size_t holes) { return holes > 0 && CountHoles(map) == 0; }, CountHoles},
    {"SliceMap0.040", 0.5, 15, 5, nullptr, [] { return SliceMap(0, 0.040f, 0, 0.040f); },
     [](const map_data_t &map, size_t elements) { return CountElements(map) > elements; }, CountElements},
};

// TheMap as a fresh copy of the loaded map, prepared for the row's pass, with an empty history.
// Returns the heap bytes it holds.
int64_t PrepareMap(const pass_row_t &row) {
  ClearActionHistory();
  Selection.clear();
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  ClearMapData(TheMap);
  malloc_trim(0);
  const int64_t empty = HeapBytes();
  CopyMapData(TheMap, *Pristine);
  if (row.prepare) row.prepare(TheMap);
  const int64_t bytes = HeapBytes() - empty;
  malloc_trim(0);
  return bytes;
}

void MeasurePass(benchmark::State &state, const pass_row_t &row) {
  if (!Pristine || BestLoadSeconds == 0) {
    state.SkipWithError("BM_LoadIntoMap must run first");
    return;
  }
  double best = 0, held_pct = 0, work_pct = 0, map_heap = 0;
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t map_bytes = PrepareMap(row);
    const size_t before = row.count ? row.count(TheMap) : 0;
    objects = CountObjects(TheMap);
    const int64_t heap_before = HeapBytes();
    const auto start = clock_type::now();
    state.ResumeTiming();
    const bool ran = row.run();
    state.PauseTiming();
    const double seconds = Seconds(start);
    const int64_t heap_after = HeapBytes();
    if (!ran || !row.check(TheMap, before)) state.SkipWithError("the pass did not do its work");
    if (best == 0 || seconds < best) best = seconds;
    held_pct = std::max(held_pct, 100.0 * static_cast<double>(heap_after - heap_before) / static_cast<double>(map_bytes));
    map_heap = static_cast<double>(map_bytes) / 1e6;
    state.ResumeTiming();
  }
  {
    // The working tables, in a run of its own: reading the heap would slow the timed ones.
    const int64_t map_bytes = PrepareMap(row);
    const int64_t heap_before = HeapBytes();
    PeakHeap = heap_before;
    SampledPercent = -1;
    trova_test::SetProgressHook(SampleHeap);
    row.run();
    trova_test::SetProgressHook(nullptr);
    const int64_t heap_after = HeapBytes();
    work_pct = 100.0 * static_cast<double>(std::max<int64_t>(0, PeakHeap - std::max(heap_before, heap_after))) /
               static_cast<double>(map_bytes);
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearMapData(TheMap);
  }
  state.counters["best_s"] = best;
  state.counters["map_MB"] = map_heap;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["ratio"] = best / BestLoadSeconds;
  state.counters["ratio_limit"] = row.ratio_limit;
  state.counters["held_pct"] = held_pct;
  state.counters["work_pct"] = work_pct;
  state.counters["held_limit_pct"] = row.held_limit_pct;
  state.counters["work_limit_pct"] = row.work_limit_pct;
}

// Trimming the map to the middle quarter of its bounds (half its width and half its height)
// through TrimToMask and PerformAction, which keep the map as it was for the undo:
//   ratio, ratio_limit    the best trim over the best load; copy_ratio: the whole-map copy alone
//   held_pct              heap held after the trim over the map's heap: the one copy the backup
//                         keeps, and what the trim added (target 110)
//   peak_pct              heap growth at its highest during the trim, sampled at each step of the
//                         progress in one more run (target 125)
//   undo_MB, redo_MB      heap an undo and a redo add (target below 1 MB)
void BM_TrimToMiddleQuarter(benchmark::State &state) {
  if (!Pristine || BestLoadSeconds == 0) {
    state.SkipWithError("BM_LoadIntoMap must run first");
    return;
  }
  const pass_row_t plain{"trim", 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
  const rect_t &b = Pristine->bounds;
  const float qw = (b.x1 - b.x0) / 4, qh = (b.y1 - b.y0) / 4;
  const rect_t mask = {b.x0 + qw, b.y0 + qh, b.x1 - qw, b.y1 - qh};
  double best = 0, held_pct = 0, undo_mb = 0, redo_mb = 0, map_heap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int64_t map_bytes = PrepareMap(plain);
    map_heap = static_cast<double>(map_bytes) / 1e6;
    const int64_t heap_before = HeapBytes();
    const auto start = clock_type::now();
    state.ResumeTiming();
    const bool done = TrimToMask(mask, false);
    state.PauseTiming();
    const double seconds = Seconds(start);
    const int64_t heap_after = HeapBytes();
    if (!done || UndoList.size() != 1 || CountDeleted(TheMap) == 0) state.SkipWithError("the trim did not do its work");
    if (best == 0 || seconds < best) best = seconds;
    held_pct = std::max(held_pct, 100.0 * static_cast<double>(heap_after - heap_before) / static_cast<double>(map_bytes));
    int64_t at = HeapBytes();
    UndoLastAction();
    undo_mb = std::max(undo_mb, static_cast<double>(HeapBytes() - at) / 1e6);
    at = HeapBytes();
    RedoLastAction();
    redo_mb = std::max(redo_mb, static_cast<double>(HeapBytes() - at) / 1e6);
    trova_test::TakeServiceCalls();
    state.ResumeTiming();
  }
  double copy_best = 0, peak_pct = 0;
  {
    const int64_t map_bytes = PrepareMap(plain);
    for (int i = 0; i < 3; ++i) {
      auto copy = std::make_unique<map_data_t>();
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      const auto start = clock_type::now();
      CopyMapData(*copy, TheMap);
      const double seconds = Seconds(start);
      if (copy_best == 0 || seconds < copy_best) copy_best = seconds;
    }
    malloc_trim(0);
    const int64_t heap_before = HeapBytes();
    PeakHeap = heap_before;
    SampledPercent = -1;
    trova_test::SetProgressHook(SampleHeap);
    TrimToMask(mask, false);
    trova_test::SetProgressHook(nullptr);
    PeakHeap = std::max(PeakHeap, HeapBytes());
    peak_pct = 100.0 * static_cast<double>(PeakHeap - heap_before) / static_cast<double>(map_bytes);
    ClearActionHistory();
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    ClearMapData(TheMap);
  }
  state.counters["best_s"] = best;
  state.counters["map_MB"] = map_heap;
  state.counters["ratio"] = best / BestLoadSeconds;
  state.counters["ratio_limit"] = 1.5;
  state.counters["copy_ratio"] = copy_best / BestLoadSeconds;
  state.counters["held_pct"] = held_pct;
  state.counters["peak_pct"] = peak_pct;
  state.counters["undo_MB"] = undo_mb;
  state.counters["redo_MB"] = redo_mb;
}

const bool kRegistered = [] {
  for (const pass_row_t &row : kPasses)
    benchmark::RegisterBenchmark((std::string("BM_MapPass/") + row.name).c_str(),
                                 [&row](benchmark::State &state) { MeasurePass(state, row); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  benchmark::RegisterBenchmark("BM_TrimToMiddleQuarter", BM_TrimToMiddleQuarter)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return true;
}();

}  // namespace
