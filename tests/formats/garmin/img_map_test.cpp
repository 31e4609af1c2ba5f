// A decoded sub-map turned into a map: header, levels, postal links and objects.
#include <gtest/gtest.h>

#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/img_map.h"
#include "model/attachments.h"
#include "model/garmin_types.h"
#include "model/map_data.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "support/test_paths.h"

namespace {

// Decodes the town image and turns its single sub-map into a map, then checks the result from the
// header down to single objects. DecodeImgFile yields the sub-map, and BuildImgSubmapMap fills the
// map from it together with the image's description, data offset and source file. Find then picks
// objects by kind, label and level, and the test follows their links to city, region and country.
std::string Text(const pstring &text) { return NarrowImgText(text); }

// The level is part of the key because one label can occur at several levels. Points carry it in
// points[0], the other kinds in elements[0], so objects must have at least one such entry. The
// result points into the map's own list and is null when nothing matches.
const map_object_t *Find(const map_data_t &map, unsigned kind, const std::string &label, uint8_t level) {
  for (const map_object_t &o : map.lists[kind].objects) {
    const uint8_t l = kind == 0 ? o.points[0].level : o.elements[0].level;
    if (Text(o.label) == label && l == level) return &o;
  }
  return nullptr;
}

TEST(ImgSubmapMap, TownBecomesAMapWithLinkedAddresses) {
  RegisterGarminTypeSet();
  const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData("img/town.img"));
  img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  // Objects keep a pointer to this record, so it is declared before the map and outlives it.
  file_ref_t source;
  source.name = u"town.img";
  map_data_t map;
  BuildImgSubmapMap(image.submaps[0], image.description, static_cast<int32_t>(image.data_offset), &source, map);

  EXPECT_EQ(map.header_is_default, 0);
  EXPECT_EQ(map.header_end_offset, 3072);
  EXPECT_EQ(map.type_set, &GarminTypeSet);
  EXPECT_EQ(Text(map.header.id), "11000001");
  EXPECT_EQ(Text(map.header.name), "Neustadt test town");
  EXPECT_EQ(map.header.code_page, 1252);
  EXPECT_EQ(map.header.label_coding, 9);
  EXPECT_EQ(map.header.transparent, 0) << "the map has a background polygon";
  EXPECT_EQ(map.header.elevation_unit, 0);
  EXPECT_EQ(Text(map.header.copyright), "program licenced under GPL v2|TROVA test data, public domain");
  EXPECT_EQ(map.bits, (std::vector<uint32_t>{24, 22, 20}));
  // Runs parallel to bits: level 0 has 24 bits and zoom 0, level 1 has 22 and 1, level 2 has 20
  // and 2.
  EXPECT_EQ(map.zoom, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(map.lists[0].objects.size(), 8u);
  EXPECT_EQ(map.lists[1].objects.size(), 10u);
  EXPECT_EQ(map.lists[2].objects.size(), 10u);

  const map_object_t *cafe = Find(map, 0, "Caf\xe9 M\xfcller", 0);
  ASSERT_NE(cafe, nullptr);
  // The point type 0x2a sits in the high byte, with the subtype 0 in the low byte.
  EXPECT_EQ(cafe->type_code, 0x2a00);
  EXPECT_NE(cafe->type, nullptr);
  EXPECT_EQ(cafe->source_file, &source);
  EXPECT_EQ(cafe->source_line, -1);
  EXPECT_EQ(cafe->source_end_offset - cafe->source_offset, 8);
  ASSERT_NE(cafe->extra, nullptr);
  EXPECT_EQ(Text(cafe->extra->street_desc), "Marktstra\xdf" "e");
  EXPECT_EQ(Text(cafe->extra->house_number), "5");
  // Each ASSERT in this chain guards the dereference that follows it, from city to region to
  // country.
  ASSERT_NE(cafe->extra->city, nullptr);
  EXPECT_EQ(Text(cafe->extra->city->name), "Neustadt");
  ASSERT_NE(cafe->extra->city->region, nullptr);
  EXPECT_EQ(Text(cafe->extra->city->region->name), "Sachsen");
  ASSERT_NE(cafe->extra->city->region->country, nullptr);
  EXPECT_EQ(Text(cafe->extra->city->region->country->abbreviation), "DEU");

  const map_object_t *town = Find(map, 0, "Neustadt", 0);
  ASSERT_NE(town, nullptr);
  EXPECT_TRUE(town->flags & kObjCity);
  ASSERT_NE(town->extra, nullptr);
  // Compares pointers: both objects must share one city record, and equal copies would not do.
  EXPECT_EQ(town->extra->city, cafe->extra->city);

  const map_object_t *oneway = Find(map, 1, "Marktstra\xdf" "e", 0);
  ASSERT_NE(oneway, nullptr);
  EXPECT_TRUE(oneway->flags & kObjDirIndicator);
  ASSERT_EQ(oneway->elements.size(), 1u);
  EXPECT_EQ(oneway->elements[0].points.size(), 3u);
  // The line's only element begins where the object's own record begins.
  EXPECT_EQ(oneway->elements[0].source_offset, oneway->source_offset);
  // Level 1 is the second entry of map.bits, 22 bits; a polygon keeps its level on its element.
  EXPECT_EQ(Find(map, 2, "Stausee", 1)->elements[0].level, 1);
}

}  // namespace
