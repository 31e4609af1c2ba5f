#pragma once
// Polish-format maps generated for mkgmap, with the objects they hold, to compare what our
// decoder reads from the compiled image with its source.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trova_test {

struct generated_object_t {
  uint8_t kind = 0;
  // Points: type * 256 + sub-type.
  uint16_t type = 0;
  // CP1252 bytes.
  std::string label;
  // Degrees: longitude, latitude.
  std::vector<std::pair<double, double>> points;
};

struct generated_map_t {
  uint32_t id = 0;
  std::string mp_text;
  std::vector<generated_object_t> objects;
};

// A grid of cells, each with a point, a polyline and a polygon; one level of 24 bits below an
// empty top level of 22.
generated_map_t GenerateMp(uint32_t id, int columns, int rows);

// Compiles the map with mkgmap in `folder` (created, emptied first) and returns the image;
// empty when mkgmap cannot be run here.
std::vector<uint8_t> CompileWithMkgmap(const generated_map_t &map, const std::string &folder);

}  // namespace trova_test
