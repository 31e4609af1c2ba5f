#pragma once
// The generated Polish map of over 100 MB that the loader and editing benchmarks share
// (bench/make_polish_map.py writes it once, beside the benchmark), and the memory figures they
// report.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline std::vector<unsigned char> &PolishMapBytes() {
  static std::vector<unsigned char> bytes = [] {
    std::string path = "polish-bench.mp";
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
    } else {
      std::string command = "python3 '" TROVA_SOURCE_DIR "/bench/make_polish_map.py' " + path;
      if (std::system(command.c_str()) != 0) std::abort();
    }
    // Read at its exact size: a growing buffer would leave a high-water mark of its own.
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f || std::fseek(f, 0, SEEK_END) != 0) std::abort();
    long size = std::ftell(f);
    std::vector<unsigned char> data(size > 0 ? static_cast<size_t>(size) : 0);
    std::rewind(f);
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) std::abort();
    std::fclose(f);
    return data;
  }();
  return bytes;
}

// A field of /proc/self/status in MB: "VmRSS:" now, "VmHWM:" its high-water mark since the
// last ResetPeak.
inline double StatusMegabytes(const char *field) {
  double kb = 0;
  if (FILE *f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atof(line + std::strlen(field));
    std::fclose(f);
  }
  return kb * 1024.0 / 1e6;
}

inline void ResetPeak() {
  FILE *f = std::fopen("/proc/self/clear_refs", "w");
  if (!f || std::fputs("5", f) < 0 || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot reset the peak resident size\n");
    std::abort();
  }
}

inline double HeapMegabytes() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

}  // namespace bench
