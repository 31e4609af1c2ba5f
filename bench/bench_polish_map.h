#pragma once
// The generated Polish map of over 100 MB that the loader and editing benchmarks share
// (bench/bench_map.h), and the memory figures they report.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_map.h"

namespace bench {

inline const std::vector<unsigned char> &PolishMapBytes() { return BenchMapBytes(); }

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
