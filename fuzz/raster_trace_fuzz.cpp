// Bytes as an image to trace: a 12-byte head (width and height up to 255, start x and y, the
// stride's padding, the rectangle's size, then a code page and a mode for the label), then the
// pixels, copied into a buffer of exactly height rows of the stride so that a read outside the
// image is a read outside the buffer. The same bytes are then converted as a label's units.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editing/operations/label_conversion.h"
#include "editing/operations/raster_trace.h"
#include "foundation/pstring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 12) return 0;
  const int32_t width = data[0], height = data[1];
  const int32_t x = static_cast<int8_t>(data[2]) + data[3], y = static_cast<int8_t>(data[4]) + data[5];
  const size_t stride = static_cast<size_t>(width) * 3 + (data[6] & 7);
  const rect_t rect{0.0f, 0.0f, static_cast<float>(data[7]), static_cast<float>(data[8])};
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(height));
  const size_t n = std::min(pixels.size(), size - 12);
  if (n) std::memcpy(pixels.data(), data + 12, n);
  point_vector out;
  const size_t added = TraceRasterLine(pixels.empty() ? nullptr : pixels.data(), stride, width, height, x, y, rect, out);
  if (added != out.size() || added > 20) __builtin_trap();

  static const unsigned kPages[] = {1250, 1251, 1252, 65001};
  std::vector<char16_t> units((size - 12) / 2);
  if (!units.empty()) std::memcpy(units.data(), data + 12, units.size() * 2);
  pstring label(units.data(), units.size());
  ConvertLabel(label_conversion_t{data[10] % 5, nullptr}, label, kPages[data[9] % 4]);
  return 0;
}
