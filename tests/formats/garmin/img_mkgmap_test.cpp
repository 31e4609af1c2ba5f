// A map of our own compiled by mkgmap at test time, decoded back and compared with its source.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/mp_generator.h"

namespace {

using trova_test::generated_object_t;

// mkgmap rounds to the nearest map unit; the float product adds a few ulps.
constexpr double kTolerance = 0.5 * 360.0 / 16777216.0 + 4e-6;

// Compares the axes separately, x with first and y with second. The tolerance is half a map unit,
// about 1.07e-5 degrees, plus 4e-6, so about 1.47e-5 in all.
bool Near(const point_t &p, const std::pair<double, double> &q) {
  return std::fabs(p.x - q.first) <= kTolerance && std::fabs(p.y - q.second) <= kTolerance;
}

// mkgmap may start a ring at another point and turn its direction.
bool SameRing(const point_vector &ring, const std::vector<std::pair<double, double>> &source) {
  // Rings of different length never match, and two empty rings give false too because the loop
  // below does not run.
  const size_t n = source.size();
  if (ring.size() != n) return false;
  for (size_t start = 0; start < n; ++start)
    for (int step : {1, -1}) {
      // Walks the source from start in one direction, wrapping at the end. With n = 4, start = 1
      // and step = -1 the indices are 1, 0, 3, 2; adding n keeps the sum from going below zero, as
      // i is at most n - 1.
      bool same = true;
      for (size_t i = 0; i < n && same; ++i)
        same = Near(ring[i], source[(start + n + step * static_cast<long>(i)) % n]);
      if (same) return true;
    }
  return false;
}

TEST(Mkgmap, AMapCompiledAtTestTimeDecodesToItsSource) {
  const trova_test::generated_map_t source = trova_test::GenerateMp(12345678, 4, 3);
  // Builds may run this test at the same time.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("trova-img-mkgmap-" + std::to_string(stamp))).string();
  const std::vector<uint8_t> bytes = trova_test::CompileWithMkgmap(source, folder);
  // An empty result means there is no image to test, so the test is skipped and not failed.
  if (bytes.empty()) GTEST_SKIP() << "mkgmap cannot be run here";
  // The image is already in memory, so the folder can go before decoding.
  std::filesystem::remove_all(folder);

  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.result, kImgDone);
  ASSERT_EQ(image.submaps.size(), 1u);
  const img_submap_t &sub = image.submaps[0];
  EXPECT_EQ(sub.level_bits, (std::vector<uint8_t>{24, 22}));

  // Keyed by label, with pointers into image, which must stay alive and unchanged while they are
  // used.
  std::map<std::string, const img_object_t *> decoded;
  size_t background = 0;
  for (const img_object_t &o : sub.objects) {
    EXPECT_EQ(o.level, 0u) << "the top level stays empty";
    // The added background polygon has no counterpart in the source, so it is counted apart and
    // kept out of the label map.
    if (o.kind == kImgPolygon && o.type == 0x4B) {
      ++background;
      continue;
    }
    // emplace returns false in second for a label already present, so a duplicate fails here and
    // does not silently hide an object.
    EXPECT_TRUE(decoded.emplace(NarrowImgText(o.label), &o).second) << NarrowImgText(o.label);
  }
  EXPECT_EQ(background, 1u) << "mkgmap adds one background polygon";
  // Equal counts, together with finding each source label below, leave no room for an extra
  // decoded object as long as source labels are distinct.
  ASSERT_EQ(decoded.size(), source.objects.size());
  for (const generated_object_t &expected : source.objects) {
    const auto it = decoded.find(expected.label);
    ASSERT_NE(it, decoded.end()) << expected.label;
    const img_object_t &o = *it->second;
    EXPECT_EQ(o.kind, expected.kind) << expected.label;
    EXPECT_EQ(o.type, expected.type) << expected.label;
    // Only polygons may be rotated or reversed; points and lines must keep their source order.
    if (expected.kind == kImgPolygon) {
      EXPECT_TRUE(SameRing(o.points, expected.points)) << expected.label;
    } else {
      // Stops before the loop would index past the shorter list.
      ASSERT_EQ(o.points.size(), expected.points.size()) << expected.label;
      for (size_t i = 0; i < o.points.size(); ++i) EXPECT_TRUE(Near(o.points[i], expected.points[i])) << expected.label;
    }
  }
}

}  // namespace
