#pragma once
// The generated Polish benchmark map of bench/make_polish_map.py (110 MB, 248,107 objects),
// written once into the benchmark's working folder and shared by the benchmarks that load it.
#include <vector>

struct map_data_t;

// The file's bytes, read at their exact size.
const std::vector<unsigned char> &BenchMapBytes();
// Loads the map into `map` as the program does (loader, then the post-load pass); the Garmin
// type set is registered first.
void LoadBenchMap(map_data_t &map);
