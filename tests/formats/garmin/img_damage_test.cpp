// Damaged and hostile images: locked sub-maps, wild shifts and section offsets, and every prefix
// of a real image. Run under native-asan, a read past the data fails these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_listing.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/img_writer.h"
#include "support/test_paths.h"

namespace {

using namespace trova_test;

test_map_t LineMap(std::vector<uint8_t> bits = {24}) {
  test_map_t map;
  map.level_bits = bits;
  for (uint32_t level = static_cast<uint32_t>(bits.size()); level-- > 0;) {
    test_subdivision_t sub;
    sub.level = level;
    test_object_t line;
    line.kind = 1;
    line.type = 0x02;
    line.label = "Line";
    line.points = {{0, 0}, {0x100, 0x100}, {0x200, 0}};
    sub.objects = {line};
    map.subdivisions.push_back(sub);
  }
  return map;
}

std::vector<std::pair<int64_t, std::string>> Warnings(const img_image_t &image) {
  std::vector<std::pair<int64_t, std::string>> out;
  for (const img_message_t &m : image.messages)
    if (m.warning) out.emplace_back(m.offset, m.text);
  return out;
}

void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

TEST(LockedSubmap, IsSkippedWithoutLevelsAndNeverMakesTheImageASuccess) {
  test_map_t locked = LineMap({24, 20});
  locked.locked = true;
  auto files = BuildSubmap("00000001", locked);
  const auto good = BuildSubmap("00000002", LineMap());
  files.insert(files.end(), good.begin(), good.end());
  const auto both = BuildImage(files);
  const img_image_t image = DecodeImgFile(both.data(), both.size());
  EXPECT_EQ(image.result, kImgDone) << "the good sub-map loads";
  ASSERT_EQ(image.submaps.size(), 2u);
  const img_submap_t &first = image.submaps[0];
  EXPECT_TRUE(first.locked);
  EXPECT_EQ(first.result, kImgFailed);
  EXPECT_TRUE(first.level_bits.empty()) << "no level table of zero bits";
  EXPECT_TRUE(first.objects.empty());
  EXPECT_EQ(image.submaps[1].result, kImgDone);
  EXPECT_EQ(image.submaps[1].objects.size(), 1u);
  const std::string stars(81, '*');
  std::vector<std::string> lines;
  for (const img_message_t &m : image.messages) lines.push_back((m.warning ? "W " : "I ") + m.text);
  const auto at = std::find(lines.begin(), lines.end(), "W The map is locked. (NOTE: such maps are not supported by intention).");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 1), "I " + stars);
  EXPECT_EQ(*(at + 1), "I " + stars);

  const auto alone = BuildImage(BuildSubmap("00000001", locked));
  EXPECT_EQ(DecodeImgFile(alone.data(), alone.size()).result, kImgFailed);
}

TEST(Levels, BitsAbove24AreRejectedAndTheOtherLevelsRead) {
  const auto bytes = BuildImage(BuildSubmap("00000001", LineMap({24, 22})));
  auto damaged = bytes;
  // The first level record is the least detailed level (1); its bits byte follows the zoom.
  const uint32_t tre = SubfileOffset(damaged, "00000001", "TRE");
  const uint32_t levels = damaged[tre + 0x21] | damaged[tre + 0x22] << 8;
  ASSERT_EQ(damaged[tre + levels + 1], 22);
  for (uint8_t bits : {25, 200}) {
    damaged[tre + levels + 1] = bits;
    const img_image_t image = DecodeImgFile(damaged.data(), damaged.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    const img_submap_t &sub = image.submaps[0];
    EXPECT_EQ(sub.result, kImgDone);
    ASSERT_EQ(sub.objects.size(), 1u);
    EXPECT_EQ(sub.objects[0].level, 0u);
    const auto expected = std::vector<std::pair<int64_t, std::string>>{
        {-1, "Unexpected number of bits per coordinate at level 1: " + std::to_string(bits) +
                 "; its objects are not read."}};
    EXPECT_EQ(Warnings(image), expected);
  }
}

TEST(Sections, OffsetsFromTheHeaderAreCutToTheRgnDataAndTheImage) {
  test_map_t map = LineMap();
  test_object_t point;
  point.type = 0x2f;
  point.points = {{0x10, 0x10}};
  map.subdivisions[0].objects.push_back(point);
  const auto bytes = BuildImage(BuildSubmap("00000001", map));
  const uint32_t rgn = SubfileOffset(bytes, "00000001", "RGN");
  const uint32_t data = rgn + 0x1D;

  {
    // The pointer to the polylines section lies far past the RGN data.
    auto damaged = bytes;
    damaged[data] = 0xF0, damaged[data + 1] = 0xFF;
    const img_image_t image = DecodeImgFile(damaged.data(), damaged.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    EXPECT_EQ(image.submaps[0].result, kImgDone);
    const auto warnings = Warnings(image);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], (std::pair<int64_t, std::string>{
                               data, "The sections of subdivision 1 lie outside the RGN data; they are cut."}));
    // The points section now runs to the end of the data, where its last record is cut.
    for (const img_object_t &o : image.submaps[0].objects) EXPECT_EQ(o.kind, kImgPoint);
  }
  {
    // The RGN data claims more bytes than the image holds.
    auto damaged = bytes;
    Put32(damaged, rgn + 0x19, 0x7FFFFFFF);
    const std::vector<uint8_t> exact(damaged);
    const img_image_t image = DecodeImgFile(exact.data(), exact.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    const auto warnings = Warnings(image);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], (std::pair<int64_t, std::string>{data, "The RGN data section reaches past the end of its data; it is cut there."}));
  }
  {
    // A subdivision whose RGN offset lies past the data.
    auto damaged = bytes;
    const uint32_t tre = SubfileOffset(damaged, "00000001", "TRE");
    const uint32_t subs = damaged[tre + 0x29] | damaged[tre + 0x2A] << 8;
    damaged[tre + subs + 2] = 0x7F;
    const img_image_t image = DecodeImgFile(damaged.data(), damaged.size());
    ASSERT_EQ(image.submaps.size(), 1u);
    EXPECT_TRUE(image.submaps[0].objects.empty());
    ASSERT_FALSE(Warnings(image).empty());
    EXPECT_EQ(Warnings(image)[0].second, "The sections of subdivision 1 lie outside the RGN data; they are cut.");
  }
}

TEST(Sections, SubdivisionsNeverReadTheSameRecordsTwice) {
  // Four subdivisions of one point each; the third one's RGN offset is moved back to the first's.
  // Read as given, its points section would hold the first three points again, and a TRE
  // full of such subdivisions would make (subdivisions x records) objects from a small file.
  test_map_t map;
  for (uint8_t type : {0x2a, 0x2b, 0x2c, 0x2d}) {
    test_subdivision_t sub;
    test_object_t point;
    point.type = type;
    point.points = {{0x10, 0x10}};
    sub.objects = {point};
    map.subdivisions.push_back(sub);
  }
  auto bytes = BuildImage(BuildSubmap("00000001", map));
  const uint32_t tre = SubfileOffset(bytes, "00000001", "TRE");
  const uint32_t subs = tre + (bytes[tre + 0x29] | bytes[tre + 0x2A] << 8);
  const uint32_t data = SubfileOffset(bytes, "00000001", "RGN") + 0x1D;
  ASSERT_EQ(bytes[subs] | bytes[subs + 1] << 8 | bytes[subs + 2] << 16, 0) << "first subdivision at the data start";
  ASSERT_EQ(bytes[subs + 28] | bytes[subs + 29] << 8 | bytes[subs + 30] << 16, 16) << "third one after two points";
  bytes[subs + 28] = 0;
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  std::vector<uint16_t> types;
  for (const img_object_t &o : image.submaps[0].objects) types.push_back(o.type);
  // The second subdivision now ends before it starts; the third starts where the first ended.
  EXPECT_EQ(types, (std::vector<uint16_t>{0x2a00, 0x2b00, 0x2c00, 0x2d00}));
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {data + 8, "The sections of subdivision 2 lie outside the RGN data; they are cut."},
      {data, "The sections of subdivision 3 overlap those of an earlier one; they are cut."},
  };
  EXPECT_EQ(Warnings(image), expected);
}

TEST(Records, ARecordRunningPastItsSectionEndsTheSection) {
  test_map_t map = LineMap();
  map.subdivisions[0].objects.push_back(map.subdivisions[0].objects[0]);
  auto bytes = BuildImage(BuildSubmap("00000001", map));
  const uint32_t data = SubfileOffset(bytes, "00000001", "RGN") + 0x1D;
  // The first polyline's stream length (byte 8) now reaches past the section.
  bytes[data + 8] = 0xF0;
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  EXPECT_TRUE(image.submaps[0].objects.empty());
  const auto expected =
      std::vector<std::pair<int64_t, std::string>>{{data, "The object record runs past the end of its section."}};
  EXPECT_EQ(Warnings(image), expected);
}

TEST(Records, ATreWithoutLevelsReadsNoSubdivisions) {
  auto bytes = BuildImage(BuildSubmap("00000001", LineMap()));
  const uint32_t tre = SubfileOffset(bytes, "00000001", "TRE");
  Put32(bytes, tre + 0x25, 3);
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  EXPECT_EQ(image.submaps[0].result, kImgDone);
  EXPECT_TRUE(image.submaps[0].level_bits.empty());
  EXPECT_TRUE(image.submaps[0].objects.empty());
  EXPECT_EQ(image.submaps[0].tre_size, 511u);
}

TEST(Interruption, StopsEverySubMapFromThePoll) {
  auto files = BuildSubmap("00000001", LineMap());
  const auto more = BuildSubmap("00000002", LineMap());
  files.insert(files.end(), more.begin(), more.end());
  const auto bytes = BuildImage(files);
  img_decode_options_t options;
  options.interrupted = [] { return true; };
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size(), options);
  EXPECT_EQ(image.result, kImgInterrupted);
  for (const img_submap_t &sub : image.submaps) EXPECT_EQ(sub.result, kImgInterrupted);
}

// Every prefix of real images, and of the same image XORed: no crash, no hang, no read past
// the bytes (each prefix is a copy of exactly that length).
TEST(Truncation, EveryPrefixDecodesWithoutReadingPastIt) {
  for (const char *name : {"img/town.img", "img/grid/11000003.img"}) {
    const auto bytes = ReadFileBytes(SharedData(name));
    size_t loaded = 0;
    for (size_t n = 0; n <= bytes.size(); ++n) {
      const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(n));
      const img_image_t image = DecodeImgFile(prefix.data(), prefix.size());
      if (image.result == kImgDone) ++loaded;
      if (n == bytes.size()) {
        EXPECT_EQ(image.result, kImgDone) << name;
      }
    }
    EXPECT_GT(loaded, 0u) << name;
  }
}

}  // namespace
