/*
 * Finds or generates the benchmark map file, reads it into memory and parses it into map
 * structures. The path is used at the first read only; the bytes then stay cached for the process,
 * so each later load parses the same buffer. A failed step aborts, so no benchmark measures a
 * partial map.
 */
#include "bench_map.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "formats/polish/txt_loader.h"
#include "model/map_data.h"
#include "model/post_load.h"
#include "model/type_set.h"

namespace {
std::string MapPath = "polish-bench.mp";
}  // namespace

// Has no effect on the bytes once BenchMapBytes has run.
void SetBenchMapPath(std::string path) { MapPath = std::move(path); }

const std::vector<unsigned char> &BenchMapBytes() {
  static std::vector<unsigned char> bytes = [] {
    const std::string &path = MapPath;
    // An existing file is taken as it is, whatever its content.
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
    } else {
      const std::string command = "python3 '" TROVA_SOURCE_DIR "/bench/make_polish_map.py' " + path;
      if (std::system(command.c_str()) != 0) std::abort();
    }
    // Read at its exact size: a growing buffer would leave a high-water mark of its own.
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f || std::fseek(f, 0, SEEK_END) != 0) std::abort();
    const long size = std::ftell(f);
    // A failed ftell gives -1, which becomes an empty buffer here.
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    std::rewind(f);
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) std::abort();
    std::fclose(f);
    return data;
  }();
  return bytes;
}

void LoadBenchMap(map_data_t &map) {
  InitTypeSets();
  const std::vector<unsigned char> &bytes = BenchMapBytes();
  CTxtLoader loader;
  if (LoadIntoMap(map, bytes.data(), bytes.size(), u"bench.mp", loader) != kLoadDone) std::abort();
}

void LoadBenchMapAsTheMap() {
  static bool loaded = [] {
    auto map = std::make_unique<map_data_t>();
    LoadBenchMap(*map);
    // The former contents of TheMap end up in the local map and are freed with it.
    SwapMapData(TheMap, *map);
    BuildObjectIndex(TheMap);
    return true;
  }();
  (void)loaded;
}
