// Level insertion and removal on the generated Polish map of over 100 MB: each is undone through
// a whole-map backup, so its time is the copy plus one pass over the objects. Targets: 1.5 s for
// InsertLevel or RemoveLevel, with at most one copy of the map held (backup_MB, peak_MB); 100 ms
// for undo and for redo, which only swap the two maps.
//   estimate_MB  EstimateMapMemory before the action
//   needed_MB    the free memory PerformAction asks for (BackupMemoryNeeded)
//   backup_MB    heap the action holds afterwards: the map as it was, kept for undo
//   peak_MB      growth of the resident set during the action over the size just before
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>

#include "bench_polish_map.h"
#include "editing/actions/map_level_actions.h"
#include "editing/undo_history.h"
#include "formats/polish/txt_loader.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/post_load.h"
#include "view/selection.h"

namespace {

void LoadBenchMapOnce() {
  static bool loaded = [] {
    const std::vector<unsigned char> &bytes = bench::PolishMapBytes();
    auto map = std::make_unique<map_data_t>();
    CTxtLoader loader;
    LoadIntoMap(*map, bytes.data(), bytes.size(), u"bench.mp", loader);
    SwapMapData(TheMap, *map);
    return true;
  }();
  (void)loaded;
  ClearActionHistory();
  Selection.clear();
}

// Runs `action` once per iteration on the loaded map and undoes it untimed.
template <class Action>
void MeasureLevelAction(benchmark::State &state, Action action) {
  LoadBenchMapOnce();
  double estimate = 0, needed = 0, backup = 0, peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClearActionHistory();
    malloc_trim(0);
    estimate = EstimateMapMemory() / 1e6;
    needed = static_cast<double>(BackupMemoryNeeded(TheMap)) / 1e6;
    const double heap_before = bench::HeapMegabytes(), rss_before = bench::StatusMegabytes("VmRSS:");
    bench::ResetPeak();
    state.ResumeTiming();
    if (!action()) state.SkipWithError("the action was not performed");
    state.PauseTiming();
    peak = bench::StatusMegabytes("VmHWM:") - rss_before;
    backup = bench::HeapMegabytes() - heap_before;
    UndoLastAction();
    state.ResumeTiming();
  }
  ClearActionHistory();
  state.counters["estimate_MB"] = estimate;
  state.counters["needed_MB"] = needed;
  state.counters["backup_MB"] = backup;
  state.counters["peak_MB"] = peak;
}

void BM_InsertLevel(benchmark::State &state) {
  MeasureLevelAction(state, [] { return InsertLevel(0); });
}
BENCHMARK(BM_InsertLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveLevel(benchmark::State &state) {
  MeasureLevelAction(state, [] { return RemoveLevel(1); });
}
BENCHMARK(BM_RemoveLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every object of the map lies on level 0: all are deleted and measured again.
void BM_RemoveLevelZero(benchmark::State &state) {
  MeasureLevelAction(state, [] { return RemoveLevel(0); });
}
BENCHMARK(BM_RemoveLevelZero)->Unit(benchmark::kMillisecond)->Iterations(3);

// One undo and one redo per iteration, each reported on its own (undo_ms, redo_ms: the
// slowest seen). A selected object makes every swap check the selection against the map.
template <class Action>
void MeasureUndoRedo(benchmark::State &state, Action action) {
  LoadBenchMapOnce();
  if (!action()) state.SkipWithError("the action was not performed");
  double undo_ms = 0, redo_ms = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    {
      EnterLock(&MapLock);
      cs_lock guard(&MapLock);
      map_object_t &first = TheMap.lists[kKindPolyline].objects.front();
      Selection = {selection_item_t{&TheMap.lists[kKindPolyline], &first, -1, {0, 0}, nullptr}};
    }
    const auto t0 = clock::now();
    UndoLastAction();
    const auto t1 = clock::now();
    RedoLastAction();
    const auto t2 = clock::now();
    undo_ms = std::max(undo_ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
    redo_ms = std::max(redo_ms, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  ClearActionHistory();
  Selection.clear();
  state.counters["undo_ms"] = undo_ms;
  state.counters["redo_ms"] = redo_ms;
}

void BM_UndoRedoInsertLevel(benchmark::State &state) {
  MeasureUndoRedo(state, [] { return InsertLevel(0); });
}
BENCHMARK(BM_UndoRedoInsertLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UndoRedoRemoveLevel(benchmark::State &state) {
  MeasureUndoRedo(state, [] { return RemoveLevel(1); });
}
BENCHMARK(BM_UndoRedoRemoveLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
