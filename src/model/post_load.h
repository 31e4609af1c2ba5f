#pragma once
// Loading one file into a private map: the loader fills objects, elements and point items, and
// one shared pass derives the rest (boxes, lengths, areas, the polygon order, the map's bounds,
// its largest element and the cosine of its middle latitude).
#include <cstddef>
#include <cstdint>

struct map_data_t;
class CMapLoader;

// Clears the map, runs the loader, then the pass. The loader's result when it is not 0,
// 1 when LoadInterrupt stopped the pass, else 0. No lock is held: the map is private.
int32_t LoadIntoMap(map_data_t &map, const unsigned char *data, size_t size, const char16_t *path,
                    CMapLoader &loader);
// The pass alone, on a map a loader has filled: 1 when interrupted, else 0.
int32_t FinishLoadedMap(map_data_t &map);
