// Postal tables of the LBL and the POI properties of points, through images the writer builds.
#include <gtest/gtest.h>

#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_log.h"
#include "formats/garmin/img_writer.h"

namespace {

using namespace trova_test;

test_object_t Point(uint8_t type, const std::string &label, int32_t x) {
  test_object_t o;
  o.type = type;
  o.label = label;
  o.points = {{x, 0}};
  return o;
}

// One level, two subdivisions; the second holds the indexed point that names a city.
test_map_t PostalMap() {
  test_map_t map;
  map.coding = 9;
  map.countries = {"Deutschland\x1d" "DEU", "Polska"};
  map.regions = {{1, "Sachsen"}, {5, "Nowhere"}};
  map.cities = {
      {"Neustadt", 1, 0, 0},           // region 1
      {"", 0, 0, 0},                   // no city: a null slot
      {"Kleinstadt", 0x4000 | 2, 0, 0},  // attached to country 2 through its default region
      {"Wrong region", 7, 0, 0},
      {"Wrong country", 0x4000 | 9, 0, 0},
      {"", 0x8000 | 1, 1, 2},          // named by indexed point 1 of subdivision 2
      {"", 0x8000 | 1, 1, 9},          // subdivision 9 does not exist
      {"", 0x8000 | 1, 5, 2},          // point 5 does not exist
  };
  map.zips = {"08000"};
  map.highways = {{"A72", 1}, {"", 1}, {"B2", 7}};
  map.highway_regions = {1};
  map.exits = {{"Rasthof", false, 0x03, 0x05}, {"", true, 0x21, 0x02}, {"Never", true, 0x00, 0x00}};
  map.global_poi_flags = 0x1F;  // every address field

  test_subdivision_t first;
  // House number 112, street, city 1, zip 1, phone 1121.
  test_object_t cafe = Point(0x2a, "Cafe", 0x10);
  cafe.has_poi = true;
  cafe.poi.local_flags = 0x1F;
  cafe.poi.fields = {0x8C, 0x97, 0x01, 0x01, 0x8C, 0x97};
  cafe.poi.street = "Marktstrasse";
  cafe.poi.street_at = 2;
  first.objects.push_back(cafe);
  // Street number and city: the number refers to a label past the label data, the city index
  // is out of range.
  test_object_t shop = Point(0x2e, "Laden", 0x20);
  shop.has_poi = true;
  shop.poi.local_flags = 0x05;
  shop.poi.fields = {0x0A, 0x00, 0x00, 0x09};
  first.objects.push_back(shop);
  // City slot 2 holds no city: no city and no warning. House number 11, phone 111 (low digit 10 dropped).
  test_object_t inn = Point(0x2b, "", 0x30);
  inn.has_poi = true;
  inn.poi.local_flags = 0x15;
  inn.poi.fields = {0x8C, 0xF8, 0x02, 0x8C, 0x80 | 21};
  first.objects.push_back(inn);
  // Exit: street, overnight parking, highway 1, facilities from record 1 to the last-marked one.
  test_object_t exit = Point(0x21, "Exit 7", 0x40);
  exit.has_poi = true;
  exit.poi.local_flags = 0;
  exit.poi.fields = {0x01, 0x01};
  exit.poi.street = "Ausfahrt";
  exit.poi.street_bits = 0xC00000;
  first.objects.push_back(exit);
  // Points of other types keep their address too.
  test_object_t peak = Point(0x66, "Berg", 0x50);
  peak.has_poi = true;
  peak.poi.local_flags = 0x01;
  peak.poi.fields = {0x8C, 0x97};
  first.objects.push_back(peak);

  test_subdivision_t second;
  second.centre_x = 0x1000;
  test_object_t centre = Point(0x08, "Neustadt-Mitte", 0x1000);
  centre.indexed = true;
  second.objects.push_back(centre);
  map.subdivisions = {first, second};
  return map;
}

std::string Text(const pstring &text) { return NarrowImgText(text); }

class Postal : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = BuildImage(BuildSubmap("00000007", PostalMap()));
    image_ = DecodeImgFile(bytes_.data(), bytes_.size());
    ASSERT_EQ(image_.result, kImgDone);
    ASSERT_EQ(image_.submaps.size(), 1u);
  }
  const img_submap_t &Sub() const { return image_.submaps[0]; }
  const img_object_t &Object(const std::string &label) const {
    for (const img_object_t &o : Sub().objects)
      if (Text(o.label) == label) return o;
    ADD_FAILURE() << "no object " << label;
    return Sub().objects.front();
  }
  // Image offset of the POI record that starts `at` bytes into the POI properties.
  int64_t PoiRecord(uint32_t at) const {
    const uint32_t lbl = SubfileOffset(bytes_, "00000007", "LBL");
    const uint32_t section = bytes_[lbl + 0x57] | bytes_[lbl + 0x58] << 8;
    return lbl + section + at;
  }
  std::vector<uint8_t> bytes_;
  img_image_t image_;
};

TEST_F(Postal, CountriesRegionsCitiesZipsAndHighways) {
  const img_submap_t &s = Sub();
  ASSERT_EQ(s.countries.size(), 2u);
  EXPECT_EQ(Text(s.countries[0].name), "Deutschland");
  EXPECT_EQ(Text(s.countries[0].abbreviation), "DEU");
  EXPECT_EQ(Text(s.countries[1].name), "Polska");
  EXPECT_TRUE(s.countries[1].abbreviation.empty());

  // Two region records, then the nameless default region of Polska.
  ASSERT_EQ(s.regions.size(), 3u);
  EXPECT_EQ(Text(s.regions[0].name), "Sachsen");
  EXPECT_EQ(s.regions[0].country, 0);
  EXPECT_TRUE(s.regions[1].deleted) << "country index 5 of 2";
  EXPECT_TRUE(s.regions[2].name.empty());
  EXPECT_EQ(s.regions[2].country, 1);

  ASSERT_EQ(s.cities.size(), 7u) << "the record with index 0 makes no city";
  EXPECT_EQ(Text(s.cities[0].name), "Neustadt");
  EXPECT_EQ(s.cities[0].region, 0);
  EXPECT_EQ(Text(s.cities[1].name), "Kleinstadt");
  EXPECT_EQ(s.cities[1].region, 2);
  EXPECT_TRUE(s.cities[2].deleted);
  EXPECT_TRUE(s.cities[3].deleted);
  EXPECT_EQ(Text(s.cities[4].name), "Neustadt-Mitte") << "named by its indexed point";
  EXPECT_TRUE(s.cities[5].name.empty());
  EXPECT_TRUE(s.cities[6].name.empty()) << "no record to take a name from";

  ASSERT_EQ(s.zips.size(), 1u);
  EXPECT_EQ(Text(s.zips[0].name), "08000");
  ASSERT_EQ(s.highways.size(), 3u);
  EXPECT_EQ(Text(s.highways[0].name), "A72");
  EXPECT_EQ(s.highways[0].region, 0);
  EXPECT_TRUE(s.highways[1].deleted) << "no label";
  EXPECT_TRUE(s.highways[2].deleted) << "highway data index 7 of 1";

  const img_object_t &centre = Object("Neustadt-Mitte");
  EXPECT_TRUE(centre.is_city);
  EXPECT_EQ(centre.city, 4);
  EXPECT_EQ(centre.type, 0x0800);
}

TEST_F(Postal, AddressesPhonesAndExits) {
  const img_object_t &cafe = Object("Cafe");
  ASSERT_TRUE(cafe.poi);
  EXPECT_EQ(Text(cafe.poi->house_number), "112");
  EXPECT_EQ(Text(cafe.poi->street_desc), "Marktstrasse");
  EXPECT_EQ(cafe.poi->city, 0);
  EXPECT_EQ(cafe.poi->zip, 0);
  EXPECT_EQ(Text(cafe.poi->phone), "1121");

  const img_object_t &inn = Sub().objects[2];
  ASSERT_TRUE(inn.poi);
  EXPECT_TRUE(inn.label.empty());
  EXPECT_EQ(Text(inn.poi->house_number), "11");
  EXPECT_EQ(inn.poi->city, -1);
  EXPECT_EQ(Text(inn.poi->phone), "111");

  const img_object_t &exit = Object("Exit 7");
  ASSERT_TRUE(exit.poi);
  EXPECT_EQ(Text(exit.poi->street_desc), "Ausfahrt");
  EXPECT_EQ(exit.poi->highway, 0);
  EXPECT_EQ(Text(exit.poi->other_keys), "OvernightParking=1\r\nExit1=0x3,N,0x5,Rasthof\r\nExit2=0x1,S,0x2,\r\n");

  const img_object_t &peak = Object("Berg");
  ASSERT_TRUE(peak.poi) << "an address is read whatever the point's type";
  EXPECT_EQ(Text(peak.poi->house_number), "112");
}

TEST_F(Postal, WarningsNameTheRecord) {
  std::vector<std::pair<int64_t, std::string>> warnings;
  for (const img_message_t &m : image_.messages)
    if (m.warning) warnings.emplace_back(m.offset, m.text);
  // The cafe's record takes 3 + 1 + 2 + 3 + 1 + 1 + 2 bytes.
  const std::vector<std::pair<int64_t, std::string>> expected = {
      {-1, "Unexpected index of region for findable city."},
      {-1, "Unexpected index of country for findable city."},
      {-1, "Unexpected index of group."},
      {PoiRecord(13), "Unknown format for street numbering in POI address of 'Laden'. The number will be lost."},
      {PoiRecord(13), "Unexpected index of city. It will be lost."},
  };
  EXPECT_EQ(warnings, expected);
}

// Every exit's walk through the facility table ends at its last-marked facility. In a table
// without one, each exit would take the whole rest of the table: a few bytes per exit record
// would then make megabytes of keys. The walk stops at 255 facilities with a warning.
TEST(PostalExits, AFacilityTableWithoutAnEndIsReadToABound) {
  test_map_t map;
  map.exits.assign(300, test_exit_t{"", false, 0x03, 0x05});
  test_subdivision_t sub;
  for (int i = 0; i < 3; ++i) {
    test_object_t exit = Point(0x21, "Exit " + std::to_string(i), 0x10 * i);
    exit.has_poi = true;
    exit.poi.fields = {0x00, 0x01, 0x00};  // no highway; facility 1 (two bytes with over 255)
    exit.poi.street = "Ausfahrt";
    exit.poi.street_bits = 0x800000;
    sub.objects.push_back(exit);
  }
  map.subdivisions = {sub};
  const std::vector<uint8_t> bytes = BuildImage(BuildSubmap("00000008", map));
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.result, kImgDone);
  const std::vector<img_object_t> &objects = image.submaps.at(0).objects;
  ASSERT_EQ(objects.size(), 3u);
  std::string expected;
  for (int k = 1; k <= 255; ++k) expected += "Exit" + std::to_string(k) + "=0x3,N,0x5,\r\n";
  for (const img_object_t &o : objects) {
    ASSERT_TRUE(o.poi);
    const std::string keys = Text(o.poi->other_keys);
    EXPECT_TRUE(keys == expected) << keys.size() << " bytes of keys";
  }
  const uint32_t lbl = SubfileOffset(bytes, "00000008", "LBL");
  const int64_t poi = lbl + (bytes[lbl + 0x57] | bytes[lbl + 0x58] << 8);
  std::vector<std::pair<int64_t, std::string>> warnings;
  for (const img_message_t &m : image.messages)
    if (m.warning) warnings.emplace_back(m.offset, m.text);
  // Each record: label 3, street 3, highway 1, facility 2.
  const std::vector<std::pair<int64_t, std::string>> want = {
      {poi, "The facility list of exit 'Exit 0' has no end; only its first 255 facilities are read."},
      {poi + 9, "The facility list of exit 'Exit 1' has no end; only its first 255 facilities are read."},
      {poi + 18, "The facility list of exit 'Exit 2' has no end; only its first 255 facilities are read."},
  };
  EXPECT_EQ(warnings, want);
}

// A point's own flags number only the fields the global flags declare: with global flags for
// street number, city and phone, its bit 1 is the city and bit 2 the phone.
TEST(PostalFlags, OwnFlagsCountOverTheDeclaredFields) {
  test_map_t map;
  map.coding = 9;
  map.countries = {"Deutschland"};
  map.regions = {{1, "Sachsen"}};
  map.cities = {{"Neustadt", 1, 0, 0}};
  map.global_poi_flags = 0x15;
  test_subdivision_t sub;
  test_object_t city = Point(0x2a, "City only", 0x10);
  city.has_poi = true;
  city.poi.local_flags = 0x82;
  city.poi.fields = {0x01};
  test_object_t phone = Point(0x2b, "Phone only", 0x20);
  phone.has_poi = true;
  phone.poi.local_flags = 0x84;
  phone.poi.fields = {0x8C, 0x97};
  test_object_t all = Point(0x2c, "All three", 0x30);
  all.has_poi = true;
  all.poi.fields = {0x92, 0xF8, 0x01, 0x8C, 0x97};  // the global flags: 17, city 1, phone 1121
  sub.objects = {city, phone, all};
  map.subdivisions = {sub};
  const auto bytes = BuildImage(BuildSubmap("00000009", map));
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.result, kImgDone);
  for (const img_message_t &m : image.messages) EXPECT_FALSE(m.warning) << m.text;
  const auto &objects = image.submaps.at(0).objects;
  ASSERT_EQ(objects.size(), 3u);
  for (const img_object_t &o : objects) ASSERT_TRUE(o.poi) << Text(o.label);
  EXPECT_EQ(objects[0].poi->city, 0);
  EXPECT_TRUE(objects[0].poi->phone.empty());
  EXPECT_EQ(objects[1].poi->city, -1);
  EXPECT_EQ(Text(objects[1].poi->phone), "1121");
  EXPECT_EQ(Text(objects[2].poi->house_number), "17");
  EXPECT_EQ(objects[2].poi->city, 0);
  EXPECT_EQ(Text(objects[2].poi->phone), "1121");
}

TEST(Labels, EightBitTextsAreCutAndControlBytesSpelled) {
  test_map_t map;
  test_subdivision_t sub;
  sub.objects = {Point(0x01, std::string(130, 'x'), 0), Point(0x02, std::string(121, 'y') + "\x1d" "zz", 0),
                 Point(0x03, "AB\x1d" "CD\x01" "9", 0)};
  map.subdivisions = {sub};
  const auto bytes = BuildImage(BuildSubmap("00000001", map));
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  const auto &objects = image.submaps[0].objects;
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(Text(objects[0].label), std::string(122, 'x'));
  EXPECT_EQ(Text(objects[1].label), std::string(121, 'y') + "~[0x1d]") << "128 characters, the rest dropped";
  EXPECT_EQ(Text(objects[2].label), "AB~[0x1d]CD~[0x01]9");
}

TEST(Labels, CopyrightSignAndUnsupportedCoding) {
  test_map_t map;
  map.copyrights = {"~[0x1f] 2026 Us", ""};
  map.coding = 6;
  map.subdivisions = {test_subdivision_t{}};
  map.subdivisions[0].objects = {Point(0x01, "A", 0)};
  auto bytes = BuildImage(BuildSubmap("00000001", map));
  img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.submaps.size(), 1u);
  const pstring &copyright = image.submaps[0].copyright;
  ASSERT_EQ(copyright.length(), 10u);
  EXPECT_EQ(copyright.c_str()[0], WidenByte(0xA9));
  EXPECT_EQ(Text(copyright).substr(1), " 2026 Us|") << "an empty second text still adds the bar";

  const uint32_t lbl = SubfileOffset(bytes, "00000001", "LBL");
  bytes[lbl + 0x1E] = 8;
  image = DecodeImgFile(bytes.data(), bytes.size());
  EXPECT_EQ(image.result, kImgFailed);
  ASSERT_FALSE(image.messages.empty());
  EXPECT_EQ(image.messages.back().text, "8-bit text coding is not supported.");
}

}  // namespace
