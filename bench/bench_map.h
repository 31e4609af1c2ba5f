#pragma once
// The generated Polish benchmark map of bench/make_polish_map.py (110 MB, 248,107 objects),
// written once into the benchmark's working folder and shared by the benchmarks that load it.
#include <string>
#include <vector>

struct map_data_t;

// Where the file is; "polish-bench.mp" in the working folder unless set (the Windows benchmark
// runs under Wine on the file the native build wrote).
void SetBenchMapPath(std::string path);

// The file's bytes, read at their exact size.
const std::vector<unsigned char> &BenchMapBytes();
// Loads the map into `map` as the program does (loader, then the post-load pass); the Garmin
// type set is registered first.
void LoadBenchMap(map_data_t &map);
// Once per process: the map swapped into TheMap as the loader thread does, its index built.
void LoadBenchMapAsTheMap();
