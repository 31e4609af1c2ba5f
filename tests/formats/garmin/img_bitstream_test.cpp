// The coordinate bit stream of polylines and polygons, and the 6-bit label codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_labels.h"
#include "formats/garmin/img_log.h"

namespace {

// Bits in stream order (least significant bit of each byte first); values are given with their
// width and written least significant bit first, as the decoder reads them.
struct bits_t {
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
  bits_t &Put(uint32_t v, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k, ++count) {
      if (count % 8 == 0) bytes.push_back(0);
      if (v >> k & 1) bytes.back() |= static_cast<uint8_t>(1u << (count % 8));
    }
    return *this;
  }
};

constexpr int32_t kStartX = 0x1000, kStartY = 0x2000;

struct stream_case_t {
  const char *what;
  bits_t stream;
  uint8_t base;
  uint32_t shift;
  bool extra_bit;
  // Steps from the start point in map units, one per decoded point after the first.
  std::vector<std::pair<int32_t, int32_t>> steps;
};

// Header bits: x signed (0) or fixed (1, sign), then y the same.
const stream_case_t kStreams[] = {
    // Base 0: signed axes take 3 bits, fixed ones 2. Remaining bits that cannot hold a point are padding.
    {"signed: 4 continues by 3, then 1 gives 4",
     bits_t().Put(0, 1).Put(1, 1).Put(0, 1).Put(4, 3).Put(1, 3).Put(2, 2).Put(1, 3).Put(0, 2), 0x00, 0, false,
     {{4, 2}, {1, 0}}},
    {"signed: 4 then 6 gives 6 - 8 - 3 = -5",
     bits_t().Put(0, 1).Put(1, 1).Put(0, 1).Put(4, 3).Put(6, 3).Put(1, 2).Put(1, 3).Put(0, 2), 0x00, 0, false,
     {{-5, 1}, {1, 0}}},
    // The second point starts at bit 11 with a continuation whose next value would need bits 14 to 16.
    {"a continuation at the stream's end ends the stream",
     bits_t().Put(0, 1).Put(1, 1).Put(0, 1).Put(4, 3).Put(1, 3).Put(3, 2).Put(4, 3).Put(0, 2), 0x00, 0, false,
     {{4, 3}}},
    {"fixed negative longitude, fixed positive latitude",
     bits_t().Put(1, 1).Put(1, 1).Put(1, 1).Put(0, 1).Put(3, 2).Put(1, 2).Put(0, 2).Put(2, 2).Put(2, 2).Put(0, 2),
     0x00, 0, false, {{-3, 1}, {0, 2}, {-2, 0}}},
    {"deltas are shifted", bits_t().Put(1, 1).Put(0, 1).Put(1, 1).Put(0, 1).Put(3, 2).Put(1, 2), 0x00, 4, false,
     {{3 << 4, 1 << 4}}},
    {"the extra bit before each point is skipped",
     bits_t().Put(1, 1).Put(0, 1).Put(1, 1).Put(0, 1).Put(1, 1).Put(3, 2).Put(1, 2).Put(1, 1).Put(1, 2).Put(2, 2),
     0x00, 0, true, {{3, 1}, {1, 2}}},
    {"base nibbles above 9 widen by 2b - 9: 10 gives 11 + 2 bits",
     bits_t().Put(1, 1).Put(0, 1).Put(1, 1).Put(0, 1).Put(0x1001, 13).Put(1, 2).Put(0, 7), 0x0A, 0, false,
     {{0x1001, 1}}},
    {"too short for one point: only the first", bits_t().Put(0, 1).Put(0, 1).Put(0, 6), 0x11, 0, false, {}},
};

class Stream : public ::testing::TestWithParam<stream_case_t> {};

TEST_P(Stream, DecodesItsSteps) {
  const stream_case_t &c = GetParam();
  point_vector points;
  DecodeRgnPolyBits(c.stream.bytes.data(), static_cast<uint32_t>(c.stream.bytes.size()), c.shift, c.base, c.extra_bit,
                    0.0f, kStartX, kStartY, points);
  ASSERT_EQ(points.size(), c.steps.size() + 1) << c.what;
  int32_t x = kStartX, y = kStartY;
  EXPECT_EQ(points[0].x, ImgUnitsToDegrees(x));
  EXPECT_EQ(points[0].y, ImgUnitsToDegrees(y));
  for (size_t i = 0; i < c.steps.size(); ++i) {
    x += c.steps[i].first;
    y += c.steps[i].second;
    EXPECT_EQ(points[i + 1].x, ImgUnitsToDegrees(x)) << c.what << ", point " << i + 1;
    EXPECT_EQ(points[i + 1].y, ImgUnitsToDegrees(y)) << c.what << ", point " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Stream, ::testing::ValuesIn(kStreams),
                         [](const auto &info) { return "row" + std::to_string(info.index); });

TEST(Stream, AContinuationNeverReadsPastTheStreamLength) {
  // Both axes signed (3 bits): x = 1, then y = 4, which continues into bits the stream does not
  // have. The byte after the stream would complete it as a second point; it must not be read.
  bits_t stream = bits_t().Put(0, 1).Put(0, 1).Put(1, 3).Put(4, 3);
  ASSERT_EQ(stream.bytes.size(), 1u);
  const uint8_t buffer[2] = {stream.bytes[0], 0x01};
  point_vector points;
  DecodeRgnPolyBits(buffer, 1, 0, 0x00, false, 0.0f, kStartX, kStartY, points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].x, ImgUnitsToDegrees(kStartX));
}

TEST(Stream, LengthZeroGivesNoPointAtAll) {
  point_vector points;
  const uint8_t none = 0;
  DecodeRgnPolyBits(&none, 0, 0, 0, false, 0.0f, kStartX, kStartY, points);
  EXPECT_TRUE(points.empty());
}

TEST(Stream, TheWholeObjectMovesBy360NearTheAntimeridian) {
  // First point at +179.99 degrees, reference longitude -179.5: every point moves west by 360.
  const int32_t start = 0x7FFF00;
  const auto stream =
      bits_t().Put(1, 1).Put(0, 1).Put(1, 1).Put(0, 1).Put(3, 2).Put(1, 2).Put(2, 2).Put(2, 2).Put(1, 2).Put(0, 2);
  point_vector points;
  DecodeRgnPolyBits(stream.bytes.data(), 2, 0, 0, false, -179.5f, start, 0, points);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].x, ImgUnitsToDegrees(start) - 360.0f);
  EXPECT_EQ(points[1].x, ImgUnitsToDegrees(start + 3) - 360.0f);
  EXPECT_EQ(points[2].x, ImgUnitsToDegrees(start + 5) - 360.0f);
  EXPECT_EQ(points[3].x, ImgUnitsToDegrees(start + 6) - 360.0f);
  for (const point_t &p : points) EXPECT_LT(p.x, -179.0f);
}

TEST(Stream, AWestwardLongitudeStepOf337Point5DegreesWrapsButALatitudeStepDoesNot) {
  // Base 12: 2 * 12 - 9 + 2 = 17 bits per fixed axis; 61440 << 8 = 15 * 2^20 map units.
  const auto stream = bits_t().Put(1, 1).Put(1, 1).Put(1, 1).Put(1, 1).Put(61440, 17).Put(61440, 17).Put(0, 2);
  point_vector points;
  DecodeRgnPolyBits(stream.bytes.data(), static_cast<uint32_t>(stream.bytes.size()), 8, 0xCC, false, 0.0f, 0, 0,
                    points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, ImgUnitsToDegrees(1 << 20)) << "-15 * 2^20 + 2^24";
  EXPECT_EQ(points[1].y, ImgUnitsToDegrees(-(15 << 20)));
}

TEST(ImgUnits, DeltasAndDegrees) {
  EXPECT_EQ(ImgUnitsPlusDelta(2, -3, 0xFFFFF0), -16 - 12) << "the base is a signed 24-bit value";
  EXPECT_EQ(ImgUnitsPlusDelta(32, 100, 7), 7) << "no shifted part for shifts of 32";
  const uint8_t minus_half_turn[3] = {0x00, 0x00, 0x80};
  EXPECT_EQ(ImgUnitsToDegrees(minus_half_turn), -180.0f);
  EXPECT_EQ(ImgUnitsToDegrees(1 << 22), 90.0f);
}

struct label6_case_t {
  std::vector<uint8_t> codes;
  const char *text;
  // nullptr: no warning
  const char *warning;
};

const label6_case_t kLabel6[] = {
    {{0x08, 0x01, 0x15, 0x10, 0x14}, "HAUPT", nullptr},
    {{0x00, 0x20, 0x29}, " 09", nullptr},
    // A set switch lasts one code.
    {{0x01, 0x1B, 0x02, 0x03}, "AbC", nullptr},
    {{0x1B, 0x21}, "~[0x1b]1", nullptr},
    {{0x1B, 0x2B, 0x1B, 0x2C}, "~[0x1b2b]~[0x1b2c]", nullptr},
    {{0x1C, 0x02, 0x1C, 0x00, 0x1C, 0x01, 0x1C, 0x0F, 0x1C, 0x1A, 0x1C, 0x2B, 0x1C, 0x2F}, "'@!/:[_", nullptr},
    {{0x1D, 0x1F, 0x2A, 0x2F}, "~[0x1d]~[0x1f]~[0x2a]~[0x2f]", nullptr},
    {{0x01, 0x1C, 0x10, 0x02}, "AB", "Unexpected symbol in label: 0x1C 0x10."},
    {{0x01, 0x1B, 0x1F, 0x02}, "AB", "Unexpected symbol in label: 0x1B, 0x1F."},
};

TEST(Label6Bit, CodesGiveTheirTexts) {
  for (const label6_case_t &c : kLabel6) {
    img_label_buffer_t buffer;
    std::vector<img_message_t> lines;
    CImgLog log(lines);
    for (uint8_t code : c.codes) DecodeLabel6Bit(buffer, code, &log);
    EXPECT_EQ(std::string(buffer.chars, buffer.count), c.text);
    if (c.warning) {
      ASSERT_EQ(lines.size(), 1u) << c.text;
      EXPECT_TRUE(lines[0].warning);
      EXPECT_EQ(lines[0].text, c.warning);
      EXPECT_EQ(lines[0].offset, -1);
    } else {
      EXPECT_TRUE(lines.empty()) << c.text;
    }
  }
}

TEST(Label6Bit, AFullBufferIgnoresCodesAndSwitches) {
  img_label_buffer_t buffer;
  for (int i = 0; i < 121; ++i) DecodeLabel6Bit(buffer, 0x01, nullptr);
  // "~[0x1b]" fills the buffer to 128; its digit is dropped.
  DecodeLabel6Bit(buffer, 0x1B, nullptr);
  DecodeLabel6Bit(buffer, 0x21, nullptr);
  EXPECT_EQ(buffer.count, 128);
  EXPECT_EQ(std::string(buffer.chars + 121, 7), "~[0x1b]");
  DecodeLabel6Bit(buffer, 0x1C, nullptr);
  EXPECT_EQ(buffer.set, kImgSetNormal);
  EXPECT_EQ(buffer.count, 128);
}

}  // namespace
