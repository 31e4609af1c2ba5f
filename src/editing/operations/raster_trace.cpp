/*
 * Finds the centre of a line near the start pixel and follows it in steps of 5 pixels, turning at
 * each step to the heading whose pixels best match the line's colour. The colour is taken once, at
 * the start, and kept for the whole trace. Positions stay in whole pixels and are turned into map
 * points as they are appended, so a trace that ends early keeps what it has.
 */
#include "editing/operations/raster_trace.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPoints = 20;
// Pixels between points, and from a point to its probes.
constexpr int kStep = 5;
// The start row is searched this far either side for the line's centre.
constexpr int kStartReach = 5;
// Largest colour distance: three channels of 255.
constexpr int kFarthest = 765;

struct colour_t {
  int c[3];
};

int Distance(const colour_t &a, const colour_t &b) {
  return std::abs(a.c[0] - b.c[0]) + std::abs(a.c[1] - b.c[1]) + std::abs(a.c[2] - b.c[2]);
}

// Nearest integer, halves upwards.
int Nearest(double v) { return static_cast<int>(std::floor(v + 0.5)); }

class image_t {
 public:
  image_t(const uint8_t *pixels, size_t stride, int32_t width, int32_t height)
      : pixels_(pixels), stride_(stride), width_(width), height_(height) {}

  bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  colour_t At(int x, int y) const {
    const uint8_t *p = pixels_ + static_cast<size_t>(height_ - 1 - y) * stride_ + 3 * static_cast<size_t>(x);
    return colour_t{{p[0], p[1], p[2]}};
  }

  // The middle pixel weighs half, the outer two a quarter each.
  static colour_t Smoothed(const colour_t &a, const colour_t &b, const colour_t &c) {
    colour_t s;
    // Integer division loses a little: three pixels of 255 give 127 + 127 = 254.
    for (int k = 0; k < 3; ++k) s.c[k] = (a.c[k] + c.c[k]) / 4 + b.c[k] / 2;
    return s;
  }

 private:
  const uint8_t *pixels_;
  size_t stride_;
  int32_t width_, height_;
};

}  // namespace

size_t TraceRasterLine(const uint8_t *pixels, size_t stride, int32_t width, int32_t height, int32_t x, int32_t y,
                       const rect_t &rect, point_vector &out) {
  // Dividing the stride instead of multiplying the width keeps the test free of overflow.
  if (!pixels || width <= 0 || height <= 0 || stride / 3 < static_cast<size_t>(width)) return 0;
  const image_t image(pixels, stride, width, height);
  // The centre search smooths one pixel beyond each end of its window.
  if (!image.Inside(int64_t{x} - kStartReach - 1, y) || !image.Inside(int64_t{x} + kStartReach + 1, y)) return 0;

  colour_t reference{};
  for (int i = x - kStartReach; i <= x + kStartReach; ++i)
    for (int k = 0; k < 3; ++k) reference.c[k] += image.At(i, y).c[k];
  for (int k = 0; k < 3; ++k) reference.c[k] /= 2 * kStartReach + 1;

  colour_t line{};
  int centre = x, farthest = -1;
  for (int i = x - kStartReach; i <= x + kStartReach; ++i) {
    const colour_t s = image_t::Smoothed(image.At(i - 1, y), image.At(i, y), image.At(i + 1, y));
    const int d = Distance(s, reference);
    // The mean of the 11 pixels is mostly background, so the colour farthest from it is taken as
    // the line. Ten pixels of 255 around one of 0 give a mean of 231 per channel; smoothed, the
    // dark pixel is 127 and differs by 312 in all, plain background only by 69. Among equals the
    // leftmost wins.
    if (d > farthest) {
      farthest = d;
      centre = i;
      line = s;
    }
  }
  x = centre;

  const size_t before = out.size();
  // The first heading is towards larger x. Image y counts downwards, so a positive turn is
  // clockwise on screen.
  double angle = 0.0;
  for (int n = 0; n < kPoints; ++n) {
    out.push_back(point_t{rect.x0 + static_cast<float>(x) * (rect.x1 - rect.x0) / static_cast<float>(width),
                          rect.y1 - static_cast<float>(y) * (rect.y1 - rect.y0) / static_cast<float>(height)});
    if (n + 1 == kPoints) break;
    float best_offset = 0.0f;
    int best = kFarthest;
    // Twenty turns from -2 to 1.8 radians: the float sum passes 2 just after 1.8.
    for (float m = -2.0f; m <= 2.0f; m += 0.2f) {
      const double b = angle + m;
      const double directions[3] = {b - 0.2, b, b + 0.2};
      colour_t probe[3];
      for (int k = 0; k < 3; ++k) {
        const int64_t px = int64_t{x} + Nearest(kStep * std::cos(directions[k]));
        const int64_t py = int64_t{y} + Nearest(kStep * std::sin(directions[k]));
        // One probe outside ends the trace, even if another heading would have stayed inside.
        if (!image.Inside(px, py)) return out.size() - before;
        probe[k] = image.At(static_cast<int>(px), static_cast<int>(py));
      }
      const int d = Distance(image_t::Smoothed(probe[0], probe[1], probe[2]), line);
      // Among equal matches the first one tried, with the smallest m, wins.
      if (d < best) {
        best = d;
        best_offset = m;
      }
    }
    // Turns add up, so the next fan of probes is centred on the new heading. From 0, a turn of -2
    // moves the pixel by (-2, -5).
    angle += best_offset;
    const int64_t next_x = int64_t{x} + Nearest(kStep * std::cos(angle));
    const int64_t next_y = int64_t{y} + Nearest(kStep * std::sin(angle));
    if (!image.Inside(next_x, next_y)) break;
    x = static_cast<int32_t>(next_x);
    y = static_cast<int32_t>(next_y);
  }
  return out.size() - before;
}
