#!/usr/bin/env python3
"""Prints each benchmark figure beside its target: report.py RESULTS_DIR

RESULTS_DIR holds one Google Benchmark JSON file per native benchmark (NAME.json) and the text
output of the Windows benchmark (bench_render_win32.txt, lines "name ms [(target under T ms)]").
Of the repetitions of a run the fastest counts (the machine may be busy with other work).
Exits 1 when a figure misses its target.
"""
import json
import os
import re
import sys

MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def best_runs(path):
    """The fastest repetition of every run, by name, in the order the file lists them."""
    with open(path) as f:
        data = json.load(f)
    best = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"]
        b["cpu_ms"] = b["cpu_time"] * MS[b["time_unit"]]
        b["real_ms"] = b["real_time"] * MS[b["time_unit"]]
        if name not in best or b["real_ms"] < best[name]["real_ms"]:
            best[name] = b
    return best


def mib_per_s(b):
    return b.get("bytes_per_second", 0.0) / (1 << 20)


# (benchmark, run name pattern, figure, value, target text, met) with the run and all runs of
# the benchmark at hand.
CHECKS = [
    ("bench_txt_loader", r"BM_LoadPolishMap", "load speed", lambda b, r: "%.0f MiB/s" % mib_per_s(b),
     "at least 150 MiB/s", lambda b, r: mib_per_s(b) >= 150),
    ("bench_txt_loader", r"BM_LoadPolishMap", "load peak memory", lambda b, r: "%.0f MB" % b["peak_MB"],
     "below the file's size", lambda b, r: b["peak_MB"] < b["file_MB"]),
    ("bench_txt_loader", r"BM_LoadPolishMap", "spatial index build", lambda b, r: "%.1f ms" % b["index_ms"],
     "under a tenth of the load", lambda b, r: b["index_ms"] < b["real_ms"] / 10),
    ("bench_txt_loader", r"BM_LoadPolishMap", "spatial index memory",
     lambda b, r: "%.2f MB (%.1f%% of %.0f MB)" % (b["index_MB"], 100 * b["index_MB"] / b["map_MB"], b["map_MB"]),
     "at most 5% of the map's heap", lambda b, r: b["index_MB"] <= 0.05 * b["map_MB"]),
    ("bench_txt_loader", r"BM_SavePolishMap", "save speed", lambda b, r: "%.0f MiB/s" % mib_per_s(b),
     "at least 100 MiB/s", lambda b, r: mib_per_s(b) >= 100),
    ("bench_render", r"zoomed:1/index:1", "zoomed frame", lambda b, r: "%.3f ms CPU" % b["cpu_ms"],
     "under 2 ms", lambda b, r: b["cpu_ms"] < 2),
    ("bench_render", r"zoomed:0/index:1", "whole-map frame", lambda b, r: "%.1f ms CPU" % b["cpu_ms"],
     "under 100 ms", lambda b, r: b["cpu_ms"] < 100),
    ("bench_render", r"zoomed:0/index:1", "whole-map frame against the walk",
     lambda b, r: "%.1f ms vs %.1f ms" % (b["cpu_ms"], walk(b, r)["cpu_ms"]),
     "no slower (5% for noise)", lambda b, r: b["cpu_ms"] <= 1.05 * walk(b, r)["cpu_ms"]),
    ("bench_view", r"BM_TapAtCityZoom/index:1", "tap", lambda b, r: "%.3f ms" % b["cpu_ms"], "under 1 ms",
     lambda b, r: b["cpu_ms"] < 1),
    ("bench_view", r"BM_SelectRectAtCityZoom/index:1", "rectangle selection", lambda b, r: "%.3f ms" % b["cpu_ms"],
     "under 1 ms", lambda b, r: b["cpu_ms"] < 1),
    ("bench_gps_screens", r"BM_FindNearestRoad/index:1", "road search for a new fix",
     lambda b, r: "%.3f ms" % b["cpu_ms"], "under 2 ms", lambda b, r: b["cpu_ms"] < 2),
    ("bench_object_edits", r"Point(Road|Polygon)", "point edit do/undo/redo",
     lambda b, r: "%.1f/%.1f/%.1f us" % (b["do_us"], b["undo_us"], b["redo_us"]), "each 50 us or less",
     lambda b, r: max(b["do_us"], b["undo_us"], b["redo_us"]) <= 50),
    ("bench_object_edits", r"Point(Road|Polygon)", "point edit history heap",
     lambda b, r: "%.0f bytes an entry" % b["bytes_per_entry"], "256 bytes or less",
     lambda b, r: b["bytes_per_entry"] <= 256),
    ("bench_object_edits", r"BM_MoveObjectsOfARectangle", "moving a rectangle's objects",
     lambda b, r: "%.1f ms, %.0f objects" % (b["group_ms"], b["objects"]), "50 ms or less",
     lambda b, r: b["group_ms"] <= 50),
    ("bench_object_edits", r"BM_MoveObjectsOfARectangle", "moving a rectangle's objects, heap",
     lambda b, r: "%.2f of the budget" % b["bytes_per_budget"], "8 bytes a point + 128 an object",
     lambda b, r: b["bytes_per_budget"] <= 1),
    ("bench_modes", r"BM_SelectModeDragOfARectangle", "select drag step",
     lambda b, r: "%.3f ms, %.0f objects (a walk %.2f ms)" % (b["step_ms"], b["objects"], b["walk_ms"]),
     "under one walk of the map", lambda b, r: b["step_ms"] < b["walk_ms"]),
    ("bench_modes", r"BM_SelectModeDragOfARectangle", "select drag release",
     lambda b, r: "%.1f ms, %.0f copies of the map" % (b["release_ms"], b["backups"]), "100 ms or less, no copy",
     lambda b, r: b["release_ms"] <= 100 and b["backups"] == 0),
    ("bench_modes", r"BM_PointsModeVertexDrag/stick:0", "vertex drag step, stick off",
     lambda b, r: "%.1f us" % b["step_us"], "100 us or less", lambda b, r: b["step_us"] <= 100),
    ("bench_modes", r"BM_PointsModeVertexDrag/stick:1", "vertex drag step, stick on",
     lambda b, r: "%.1f us (a tap %.1f us)" % (b["step_us"], b["tap_us"]), "a tap's hit test + 100 us at most",
     lambda b, r: b["step_us"] <= b["tap_us"] + 100),
    ("bench_gps", r"BM_NmeaCpuPerFix", "NMEA CPU per fix", lambda b, r: "%.1f us" % (b["time_per_fix"] * 1e6),
     "under 100 us", lambda b, r: b["time_per_fix"] < 100e-6),
    ("bench_gps", r"BM_NmeaReplay/", "idle linked CPU", lambda b, r: "%.2f%% of a core" % b["idle_cpu_percent"],
     "under 0.5%", lambda b, r: b["idle_cpu_percent"] < 0.5),
    ("bench_gps", r"BM_NmeaReplay/1/", "last byte of a cycle to the repaint",
     lambda b, r: "%.1f ms at most" % b["latency_max_ms"], "under 100 ms", lambda b, r: b["latency_max_ms"] < 100),
    # Every row of bench/map_passes_bench.cpp carries its own targets.
    ("bench_map_passes", r"BM_MapPass/", "time against LoadIntoMap", lambda b, r: "%.3f x (at most %.2f)" % (b["ratio"], b["ratio_limit"]),
     "the row's ratio_limit", lambda b, r: b["ratio"] <= b["ratio_limit"]),
    ("bench_map_passes", r"BM_MapPass/", "heap kept (no undo record)", lambda b, r: "%.2f%% (at most %g%%)" % (b["held_pct"], b["held_limit_pct"]),
     "the row's held_limit_pct", lambda b, r: b["held_pct"] <= b["held_limit_pct"]),
    ("bench_map_passes", r"BM_MapPass/", "working heap", lambda b, r: "%.2f%% (at most %g%%)" % (b["work_pct"], b["work_limit_pct"]),
     "the row's work_limit_pct", lambda b, r: b["work_pct"] <= b["work_limit_pct"]),
    ("bench_map_passes", r"BM_TrimToMiddleQuarter", "trim through the history against LoadIntoMap",
     lambda b, r: "%.3f x (the copy alone %.3f x)" % (b["ratio"], b["copy_ratio"]), "at most 1.5 x",
     lambda b, r: b["ratio"] <= b["ratio_limit"]),
    ("bench_map_passes", r"BM_TrimToMiddleQuarter", "trim heap kept (the backup's copy)",
     lambda b, r: "%.1f%% of %.0f MB" % (b["held_pct"], b["map_MB"]), "at most 110%", lambda b, r: b["held_pct"] <= 110),
    ("bench_map_passes", r"BM_TrimToMiddleQuarter", "trim heap at its peak", lambda b, r: "%.1f%%" % b["peak_pct"],
     "at most 125%", lambda b, r: b["peak_pct"] <= 125),
    ("bench_map_passes", r"BM_TrimToMiddleQuarter", "trim undo and redo heap",
     lambda b, r: "%.2f / %.2f MB" % (b["undo_MB"], b["redo_MB"]), "each under 1 MB",
     lambda b, r: b["undo_MB"] < 1 and b["redo_MB"] < 1),
    ("bench_find", r"BM_Find(StreetPrefix|StreetAnyPart|PlaceAnyPart|StreetsInViewArea)|BM_PlaceCategories",
     "full find scan", lambda b, r: "%.1f ms" % b["real_ms"], "under 50 ms", lambda b, r: b["real_ms"] < 50),
    ("bench_find", r"BM_FindEveryRoad", "every road listed",
     lambda b, r: "%.1f ms, %.0f roads" % (b["real_ms"], b["found"]), "under 100 ms",
     lambda b, r: b["real_ms"] < 100),
]


def walk(b, runs):
    return runs[b["run_name"].replace("index:1", "index:0")]


def main():
    results = sys.argv[1]
    missed = 0
    checked = set()
    for name in sorted(f[:-5] for f in os.listdir(results) if f.endswith(".json")):
        runs = best_runs(os.path.join(results, name + ".json"))
        print("%s" % name)
        for run, b in runs.items():
            line = "  %-58s %10.3f ms" % (run, b["real_ms"])
            extra = {k: v for k, v in b.items() if k not in (
                "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "cpu_ms",
                "real_ms", "bytes_per_second", "items_per_second", "label")}
            if extra:
                line += "  " + " ".join("%s=%.4g" % kv for kv in sorted(extra.items()))
            print(line)
        for bench, pattern, figure, value, target, met in CHECKS:
            if bench != name:
                continue
            for run, b in runs.items():
                if not re.search(pattern, run):
                    continue
                ok = met(b, runs)
                missed += not ok
                checked.add((bench, figure))
                print("  %-4s %-34s %-28s target: %s%s" % ("ok" if ok else "MISS", figure, value(b, runs), target,
                                                          "" if pattern == run else "  [%s]" % run))
    windows = os.path.join(results, "bench_render_win32.txt")
    if os.path.exists(windows):
        print("bench_render_win32 (under Wine)")
        for line in open(windows):
            m = re.match(r"(\S+) ([\d.]+) ms(?: \(target under ([\d.]+) ms\))?", line.strip())
            if not m:
                continue
            if m.group(3) is None:
                print("  %-58s %10s ms" % (m.group(1), m.group(2)))
                continue
            ok = float(m.group(2)) < float(m.group(3))
            missed += not ok
            print("  %-4s %-53s %10s ms  target: under %s ms" % ("ok" if ok else "MISS", m.group(1), m.group(2),
                                                                 m.group(3)))
    for bench, _, figure, _, _, _ in CHECKS:
        if (bench, figure) not in checked and os.path.exists(os.path.join(results, bench + ".json")):
            print("MISS %s: no figure for '%s'" % (bench, figure))
            missed += 1
    print("scripts/bench: %s" % ("every target met" if not missed else "%d figure(s) missed the target" % missed))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
