#include "editing/operations/raster_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

// A 24-bit BMP as ImageMagick's convert writes it: bottom-up rows padded to 4 bytes. The
// pixels are copied into a buffer of exactly height * stride bytes, so that a read past the
// image is a read past the buffer.
struct bmp_t {
  int32_t width = 0, height = 0;
  size_t stride = 0;
  std::vector<uint8_t> pixels;
};

uint32_t Le32(const std::vector<unsigned char> &b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bmp_t ReadBmp(const std::string &name) {
  const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData("trace/" + name));
  bmp_t bmp;
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || (bytes[28] | bytes[29] << 8) != 24) {
    ADD_FAILURE() << name << " is no 24-bit BMP";
    return bmp;
  }
  const uint32_t offset = Le32(bytes, 10);
  bmp.width = static_cast<int32_t>(Le32(bytes, 18));
  bmp.height = static_cast<int32_t>(Le32(bytes, 22));
  bmp.stride = (static_cast<size_t>(bmp.width) * 3 + 3) & ~size_t{3};
  const size_t size = bmp.stride * static_cast<size_t>(bmp.height);
  if (bmp.height <= 0 || offset > bytes.size() || bytes.size() - offset < size) {
    ADD_FAILURE() << name << " is not a bottom-up BMP of its size";
    return bmp;
  }
  bmp.pixels.assign(bytes.begin() + offset, bytes.begin() + offset + size);
  return bmp;
}

// The image's own pixel grid as map rectangle: longitude x, latitude height - y.
rect_t PixelRect(const bmp_t &bmp) {
  return rect_t{0.0f, 0.0f, static_cast<float>(bmp.width), static_cast<float>(bmp.height)};
}

point_vector Trace(const bmp_t &bmp, int32_t x, int32_t y, size_t *count = nullptr) {
  point_vector out;
  const size_t n = TraceRasterLine(bmp.pixels.data(), bmp.stride, bmp.width, bmp.height, x, y, PixelRect(bmp), out);
  if (count) *count = n;
  EXPECT_EQ(n, out.size());
  return out;
}

TEST(TraceRasterLine, FollowsAStraightLineEastwards) {
  const bmp_t bmp = ReadBmp("line-200x50.bmp");
  ASSERT_EQ(bmp.width, 200);
  // From its middle row, and from its top row: the rows are those of the image, top down.
  for (int32_t start_y : {25, 24}) {
    SCOPED_TRACE(start_y);
    const point_vector points = Trace(bmp, 10, start_y);
    ASSERT_EQ(points.size(), 20u);
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, 5.0f + 5.0f * static_cast<float>(i));
      const float y = 50.0f - points[i].y;
      if (start_y == 25)
        EXPECT_EQ(y, 25.0f);
      else
        EXPECT_TRUE(y >= 24.0f && y <= 26.0f) << i << ": " << y;
    }
  }
}

TEST(TraceRasterLine, MapsPixelsIntoTheImageRectangle) {
  const bmp_t bmp = ReadBmp("line-200x50.bmp");
  point_vector out;
  ASSERT_EQ(TraceRasterLine(bmp.pixels.data(), bmp.stride, bmp.width, bmp.height, 10, 25,
                            rect_t{10.0f, 50.0f, 12.0f, 51.0f}, out),
            20u);
  EXPECT_FLOAT_EQ(out[0].x, 10.0f + 5.0f * 2.0f / 200.0f);
  EXPECT_FLOAT_EQ(out[0].y, 51.0f - 25.0f / 50.0f);
  EXPECT_FLOAT_EQ(out[19].x, 10.0f + 100.0f * 2.0f / 200.0f);
}

// Distance from p to the segment a-b, in pixels.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax, vy = by - ay;
  double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

TEST(TraceRasterLine, FollowsAThirtyDegreeBend) {
  // Drawn as lines (0,30)-(50,30) and (50,30)-(137,80), 3 pixels wide; rows padded to 484 bytes.
  const bmp_t bmp = ReadBmp("bend-161x101.bmp");
  ASSERT_EQ(bmp.stride, 484u);
  const point_vector points = Trace(bmp, 10, 30);
  ASSERT_EQ(points.size(), 20u);
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].x, y = bmp.height - points[i].y;
    const double off = std::min(SegmentDistance(x, y, 0, 30, 50, 30), SegmentDistance(x, y, 50, 30, 137, 80));
    EXPECT_LE(off, 2.0) << "point " << i << " at " << x << "," << y;
  }
  // 45 pixels along the first line, then 50 along the second.
  EXPECT_GT(bmp.height - points.back().y, 50.0f);
}

// Near the edges the trace stops with what it has; under ASan a read outside the buffer fails.
TEST(TraceRasterLine, StopsAtTheEdgesOfTheImage) {
  const bmp_t bmp = ReadBmp("line-200x50.bmp");
  struct Case {
    int32_t x, y;
    size_t at_least, at_most;
    const char *what;
  };
  const Case cases[] = {
      {5, 25, 0, 0, "start window crosses the west edge"},
      {194, 25, 0, 0, "start window crosses the east edge"},
      {10, -1, 0, 0, "above the image"},
      {10, 50, 0, 0, "below the image"},
      {180, 25, 5, 5, "x = 175 to 195, then a probe would leave"},
      {10, 0, 1, 1, "top row: the first probes leave the image"},
      {10, 49, 1, 1, "bottom row"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    size_t n = 0;
    const point_vector points = Trace(bmp, c.x, c.y, &n);
    EXPECT_GE(n, c.at_least);
    EXPECT_LE(n, c.at_most);
    for (const point_t &p : points) {
      EXPECT_TRUE(p.x >= 0 && p.x < 200) << p.x;
      EXPECT_TRUE(p.y > 0 && p.y <= 50) << p.y;
    }
  }
}

TEST(TraceRasterLine, RefusesImpossibleBuffers) {
  const bmp_t bmp = ReadBmp("line-200x50.bmp");
  point_vector out;
  EXPECT_EQ(TraceRasterLine(bmp.pixels.data(), 599, 200, 50, 10, 25, PixelRect(bmp), out), 0u);
  EXPECT_EQ(TraceRasterLine(bmp.pixels.data(), 600, 0, 50, 10, 25, PixelRect(bmp), out), 0u);
  EXPECT_EQ(TraceRasterLine(bmp.pixels.data(), 600, 200, -3, 10, 25, PixelRect(bmp), out), 0u);
  EXPECT_EQ(TraceRasterLine(nullptr, 600, 200, 50, 10, 25, PixelRect(bmp), out), 0u);
  EXPECT_TRUE(out.empty());
}

}  // namespace
