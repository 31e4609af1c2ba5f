#pragma once
// Following a thin line drawn on an attached raster image (a road or a contour of a scanned map)
// from a tapped pixel: 20 map points, 5 pixels apart, for the points of a new polyline.
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"

// 24-bit pixels (three channels, used alike), `stride` bytes a row, rows stored bottom-up as in
// a BMP: the buffer holds `height` rows and image line y (counted down from the top) is row
// height - 1 - y. (x, y) is the start pixel; `image` the map rectangle the image covers. Appends
// the map points of the trace to `out` and returns how many: 20, fewer when the next probe or
// step would leave the image, none when the start is too near its edge (6 pixels) or the
// buffer's shape is impossible (stride below 3 * width).
size_t TraceRasterLine(const uint8_t *pixels, size_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                       const rect_t &image, point_vector &out);
