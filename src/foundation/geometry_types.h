#pragma once
// The plain geometric records every layer shares. Map coordinates are degrees of WGS 84:
// x longitude, y latitude (north up), in 32-bit floats.
#include <cstdint>
#include <vector>

struct point_t {
  float x;
  float y;
};

// west, south, east, north
struct rect_t {
  float x0;
  float y0;
  float x1;
  float y1;
};

// Any point extends it to that point; it meets no rectangle.
constexpr rect_t kEmptyRect = {200.0f, 200.0f, -200.0f, -200.0f};

// Turn of the map view: angle in radians about a centre in pixels.
struct rotation_t {
  float angle;
  float cx;
  float cy;
};

// Integer pixels, y pointing down.
struct screen_point_t {
  int32_t x;
  int32_t y;
};

using point_vector = std::vector<point_t>;
