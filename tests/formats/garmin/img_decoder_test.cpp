// Images built by the test-side writer, decoded back: objects, exact points, labels, postal
// items and POI properties; the container's forms (XOR, .rgn) and its errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_listing.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/img_writer.h"

namespace {

using namespace trova_test;

// Two levels (22 and 24 bits); every kind of record, both stream sign modes, a sub-type, an
// indexed point, a direction bit, extra bits and a background polygon.
test_map_t SampleMap(uint8_t coding, uint8_t label_shift) {
  test_map_t map;
  map.coding = coding;
  map.label_shift = label_shift;
  map.level_bits = {24, 22};
  map.copyrights = {"FIRST", "SECOND"};
  const bool six = coding == 6;
  test_subdivision_t upper;
  upper.level = 1;
  upper.centre_x = 0x1000;
  upper.centre_y = 0x2000;
  {
    test_object_t road;
    road.kind = 1;
    road.type = 0x01;
    road.label = six ? "~[0x2a]72" : "~[0x01]72";
    road.points = {{0x1000, 0x2000}, {0x1040, 0x2100}, {0x1100, 0x2080}};
    upper.objects.push_back(road);
    test_object_t sea;
    sea.kind = 2;
    sea.type = 0x4B;
    sea.points = {{0x0F00, 0x1F00}, {0x1100, 0x1F00}, {0x1100, 0x2100}};
    upper.objects.push_back(sea);
  }
  test_subdivision_t detail;
  detail.level = 0;
  detail.centre_x = 0x1001;
  detail.centre_y = 0x2003;
  {
    test_object_t cafe;
    cafe.type = 0x2a;
    cafe.subtype = 0x05;
    cafe.label = six ? "CAFE MULLER" : "Caf\xe9 M\xfcller";
    cafe.points = {{0x1011, 0x1FF0}};
    detail.objects.push_back(cafe);
    test_object_t peak;
    peak.type = 0x66;
    peak.label = six ? "HOHER BERG" : "Hoher Berg";
    peak.points = {{-0x7000 + 0x1001, 0x2003 + 0x7FFF}};
    detail.objects.push_back(peak);
    test_object_t town;
    town.type = 0x08;
    town.indexed = true;
    town.label = six ? "NEUSTADT" : "Neustadt";
    town.points = {{0x1001, 0x2003}};
    detail.objects.push_back(town);
    test_object_t oneway;
    oneway.kind = 1;
    oneway.type = 0x06;
    oneway.direction = true;
    oneway.extra_bit = true;
    oneway.label = six ? "KIRCHWEG" : "Kirchweg";
    // All longitude steps negative, latitude steps of both signs.
    oneway.points = {{0x1001, 0x2003}, {0x0FF1, 0x2013}, {0x0F00, 0x2000}, {0x0E00, 0x2400}};
    detail.objects.push_back(oneway);
    test_object_t lake;
    lake.kind = 2;
    lake.type = 0x3C;
    lake.label = six ? "STAUSEE" : "Stausee";
    lake.points = {{0x1001, 0x2003}, {0x1201, 0x2003}, {0x1201, 0x1803}, {0x1101, 0x1703}};
    detail.objects.push_back(lake);
  }
  map.subdivisions = {upper, detail};
  return map;
}

// The objects a description should decode to, in the form of ListDecoded.
std::vector<listed_object_t> Expected(const test_map_t &map) {
  std::vector<listed_object_t> list;
  for (const test_subdivision_t &sub : map.subdivisions) {
    for (const test_object_t &o : sub.objects) {
      listed_object_t e;
      e.kind = o.kind;
      e.level = sub.level;
      e.type = o.kind == 0 ? static_cast<uint16_t>(o.type << 8 | (o.subtype >= 0 ? o.subtype : 0)) : o.type;
      e.label = o.label;
      if (map.coding == 6)
        for (char &c : e.label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      e.points = o.points;
      if (o.kind == 2) e.points.push_back(o.points.front());
      list.push_back(e);
    }
  }
  std::sort(list.begin(), list.end());
  return list;
}

std::vector<listed_object_t> Sorted(std::vector<listed_object_t> list) {
  std::sort(list.begin(), list.end());
  return list;
}

std::vector<std::string> Warnings(const img_image_t &image) {
  std::vector<std::string> out;
  for (const img_message_t &m : image.messages)
    if (m.warning) out.push_back((m.offset >= 0 ? std::to_string(m.offset) + ": " : std::string()) + m.text);
  return out;
}

std::vector<uint8_t> SampleImage(uint8_t coding = 9, uint8_t shift = 0, const test_image_options_t &options = {}) {
  return BuildImage(BuildSubmap("00000042", SampleMap(coding, shift)), options);
}

struct coding_case_t {
  uint8_t coding;
  uint8_t label_shift;
};

class BuiltImage : public ::testing::TestWithParam<coding_case_t> {};

TEST_P(BuiltImage, DecodesToTheObjectsItWasBuiltFrom) {
  const test_map_t map = SampleMap(GetParam().coding, GetParam().label_shift);
  const auto bytes = BuildImage(BuildSubmap("00000042", map), {0, 9, 1, "A test map of some length, two parts"});
  ASSERT_TRUE(IsImgImage(bytes.data(), bytes.size()));
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  EXPECT_EQ(image.result, kImgDone);
  EXPECT_EQ(Warnings(image), std::vector<std::string>{});
  EXPECT_EQ(NarrowImgText(image.description), "A test map of some length, two parts");
  EXPECT_EQ(image.block_size, 1024);
  ASSERT_EQ(image.submaps.size(), 1u);
  const img_submap_t &sub = image.submaps[0];
  EXPECT_EQ(NarrowImgText(sub.name), "00000042");
  EXPECT_EQ(sub.level_bits, (std::vector<uint8_t>{24, 22}));
  EXPECT_EQ(sub.level_zoom, (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(sub.lbl_coding, GetParam().coding);
  EXPECT_EQ(sub.code_page, GetParam().coding == 6 ? 0 : 1252);
  EXPECT_EQ(NarrowImgText(sub.copyright), "FIRST|SECOND");
  EXPECT_FALSE(sub.transparent) << "a 0x4B polygon clears Transparent";
  // One 14-byte record with half sizes 0x100: sqrt((2 * 0x100^2) / 2) = 256.
  EXPECT_EQ(sub.tre_size, 256u);
  EXPECT_EQ(Sorted(ListDecoded(sub)), Expected(map));

  // Record positions count from the image start.
  const uint32_t rgn = SubfileOffset(bytes, "00000042", "RGN");
  for (const img_object_t &o : sub.objects) {
    EXPECT_GE(o.offset, rgn + 0x1D);
    EXPECT_LE(o.offset + o.size, rgn + 0x1D + 512u);
  }
  const auto oneway = std::find_if(sub.objects.begin(), sub.objects.end(), [](auto &o) { return o.type == 0x06; });
  ASSERT_NE(oneway, sub.objects.end());
  EXPECT_TRUE(oneway->direction);
}

INSTANTIATE_TEST_SUITE_P(Codings, BuiltImage,
                         ::testing::Values(coding_case_t{9, 0}, coding_case_t{9, 1}, coding_case_t{10, 0},
                                           coding_case_t{6, 0}, coding_case_t{6, 1}),
                         [](const auto &info) {
                           return "coding" + std::to_string(info.param.coding) + "_shift" +
                                  std::to_string(info.param.label_shift);
                         });

TEST(ImgContainer, XorKeyAndRgnHeaderDecodeLikeThePlainImage) {
  const auto plain = SampleImage();
  const img_image_t expected = DecodeImgFile(plain.data(), plain.size());
  const auto xored = SampleImage(9, 0, {0x5A, 9, 0, "Test map"});
  const auto rgn = WrapAsRgnFile(xored);
  ASSERT_TRUE(IsImgImage(xored.data(), xored.size()));
  ASSERT_FALSE(IsImgImage(rgn.data(), rgn.size()));
  ASSERT_TRUE(IsRgnFile(rgn.data(), rgn.size()));
  for (const img_image_t &image : {DecodeImgFile(xored.data(), xored.size()), DecodeRgnFile(rgn.data(), rgn.size())}) {
    EXPECT_EQ(image.xor_key, 0x5A);
    ASSERT_FALSE(image.messages.empty());
    EXPECT_EQ(image.messages[0].text, "* XOR:    \t90");
    EXPECT_EQ(image.result, kImgDone);
    ASSERT_EQ(image.submaps.size(), 1u);
    EXPECT_EQ(ListDecoded(image.submaps[0]), ListDecoded(expected.submaps[0]));
    for (size_t i = 0; i < expected.submaps[0].objects.size(); ++i)
      EXPECT_EQ(image.submaps[0].objects[i].offset, expected.submaps[0].objects[i].offset) << "offsets from the image start";
  }
}

TEST(ImgContainer, IsValidNeedsTheSignatureAndRoom) {
  auto image = SampleImage();
  EXPECT_FALSE(IsImgImage(image.data(), 511));
  EXPECT_FALSE(IsRgnFile(WrapAsRgnFile(image).data(), 571));
  image[0x12] ^= 1;
  EXPECT_FALSE(IsImgImage(image.data(), image.size()));
}

// Damage in the container: each row changes the sample image and names the warnings.
struct container_case_t {
  const char *what;
  void (*damage)(std::vector<uint8_t> &image);
  int result;
  std::vector<std::string> warnings;
};

void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

const container_case_t kContainerCases[] = {
    {"data offset below the directory", [](auto &b) { Put32(b, 0x40C, 0x7FF); }, kImgFailed,
     {"The file header contains incorrect data offset field."}},
    {"data offset past the end", [](auto &b) { Put32(b, 0x40C, static_cast<uint32_t>(b.size())); }, kImgFailed,
     {"The file header contains incorrect data offset field."}},
    {"image ends before the offset field", [](auto &b) { b.resize(0x40E); }, kImgFailed,
     {"The file header contains incorrect data offset field."}},
    {"no entry in use", [](auto &b) { b[0x600] = b[0x800] = b[0xA00] = 0; }, kImgFailed,
     {"1536: The file does not contain any map data."}},
    {"entries with byte 0x11 set are ignored", [](auto &b) { b[0x611] = 1; }, kImgFailed,
     {"1536: Sub-map 00000042 is not complete."}},
    {"block size of 2^16 gives offsets 0", [](auto &b) { b[0x61] = 8, b[0x62] = 8; }, kImgFailed,
     {"1536: Sub-map 00000042 is not complete."}},
    {"entry past the end is still used", [](auto &b) { Put32(b, 0x600 + 0x0C, 0x100000); }, kImgDone,
     {"The file is damaged: header refers to data out of file end."}},
};

class ContainerDamage : public ::testing::TestWithParam<container_case_t> {};

TEST_P(ContainerDamage, WarnsAndNeverReadsPastTheImage) {
  auto bytes = SampleImage();
  GetParam().damage(bytes);
  // A copy of exactly the bytes, so that a read past them is caught by the sanitizer.
  const std::vector<uint8_t> exact(bytes);
  const img_image_t image = DecodeImgFile(exact.data(), exact.size());
  EXPECT_EQ(image.result, GetParam().result);
  EXPECT_EQ(Warnings(image), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(Rows, ContainerDamage, ::testing::ValuesIn(kContainerCases),
                         [](const auto &info) { return "row" + std::to_string(info.index); });

TEST(ImgContainer, SubMapsAreReadInNameOrderAndTheFirstEntryNamesTheImage) {
  auto files = BuildSubmap("00000002", SampleMap(9, 0));
  auto more = BuildSubmap("00000001", SampleMap(6, 0));
  files.insert(files.end(), more.begin(), more.end());
  const auto bytes = BuildImage(files);
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  EXPECT_EQ(image.result, kImgDone);
  EXPECT_EQ(NarrowImgText(image.first_entry_name), "00000002");
  ASSERT_EQ(image.submaps.size(), 2u);
  EXPECT_EQ(NarrowImgText(image.submaps[0].name), "00000001");
  EXPECT_EQ(image.submaps[0].lbl_coding, 6);
  EXPECT_EQ(NarrowImgText(image.submaps[1].name), "00000002");
}

}  // namespace
