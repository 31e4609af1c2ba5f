// Small maps written here, compiled by mkgmap in one run at test time, read back field by
// field: addresses in every form mkgmap writes, 6-bit labels, a bit stream that ends in padding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_log.h"
#include "support/test_paths.h"

namespace {

constexpr double kUnit = 360.0 / 16777216.0;

std::string At(int32_t x, int32_t y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.7f,%.7f)", y * kUnit, x * kUnit);
  return text;
}

const char kHeader[] =
    "[IMG ID]\r\nID=%s\r\nName=%s\r\nCodePage=1252\r\nLevels=2\r\nLevel0=24\r\nLevel1=22\r\n"
    "Zoom0=0\r\nZoom1=1\r\n[END-IMG ID]\r\n\r\n";

std::string Header(const char *id, const char *name) {
  char text[512];
  std::snprintf(text, sizeof text, kHeader, id, name);
  return text;
}

// One POI whose number and phone are not digits alone.
std::string OnePoiMap() {
  return Header("11000021", "One POI") +
         "[POI]\r\nType=0x2f00\r\nLabel=Haus Am See\r\nHouseNumber=12A\r\nStreetDesc=Seestra\xdf" "e\r\n"
         "CityName=K\xf6penick\r\nRegionName=Berlin\r\nCountryName=Deutschland\r\nPhone=+49 30 1234\r\n"
         "Data0=(52.44000,13.57000)\r\n[END]\r\n";
}

// Polyline steps of one to three map units in one direction take four bits a point, so the
// three-point line leaves four bits of padding in its last byte.
const int32_t kShortX = 624933, kShortY = 2446541;  // 13.41, 52.5 degrees in map units

// POIs with different subsets of the address fields, an address on a type outside the address
// types, Latin-1 labels that 6-bit coding turns into upper case without accents.
std::string SubsetMap() {
  std::string mp = Header("11000022", "Subsets");
  mp += "[POI]\r\nType=0x6402\r\nLabel=Alte M\xfchle\r\nStreetDesc=Am Bach\r\nCityName=Potsdam\r\n"
        "RegionName=Brandenburg\r\nCountryName=Deutschland\r\nData0=(52.50100,13.40100)\r\n[END]\r\n";
  mp += "[POI]\r\nType=0x2a00\r\nLabel=Caf\xe9 Zentral\r\nHouseNumber=17\r\nPhone=0301234567\r\n"
        "Data0=(52.50200,13.40200)\r\n[END]\r\n";
  mp += "[POI]\r\nType=0x2b00\r\nLabel=Hotel Stern\r\nCityName=Berlin\r\nRegionName=Berlin\r\n"
        "CountryName=Deutschland\r\nZipCode=10117\r\nData0=(52.50300,13.40300)\r\n[END]\r\n";
  mp += "[POI]\r\nType=0x2c00\r\nLabel=Museum\r\nHouseNumber=3/5\r\nPhone=(030) 555\r\n"
        "Data0=(52.50400,13.40400)\r\n[END]\r\n";
  mp += "[POLYLINE]\r\nType=0x06\r\nLabel=Kurzer Weg\r\nData0=" + At(kShortX, kShortY) + "," +
        At(kShortX + 1, kShortY + 2) + "," + At(kShortX + 3, kShortY + 3) + "\r\n[END]\r\n";
  mp += "[POLYLINE]\r\nType=0x06\r\nLabel=Langer Weg\r\nData0=(52.51000,13.41000),(52.52000,13.43000),"
        "(52.51500,13.45000)\r\n[END]\r\n";
  return mp;
}

class MkgmapFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!trova_test::ToolInstalled("mkgmap")) return;
    const std::string folder = trova_test::GeneratedFolder("img-mkgmap-files");
    std::ofstream(folder + "/one.mp", std::ios::binary) << OnePoiMap();
    std::ofstream(folder + "/subsets.mp", std::ios::binary) << SubsetMap();
    // No --code-page and no --unicode: mkgmap's default, 6-bit labels. The maps are numbered on
    // from --mapname.
    const std::string command = "cd '" + folder +
                                "' && mkgmap --output-dir=. --mapname=11000021 --no-tdbfile --description=Generated one.mp subsets.mp"
                                " >mkgmap.log 2>&1";
    ran_ = std::system(command.c_str()) == 0;
    for (const char *id : {"11000021", "11000022"}) {
      std::ifstream in(folder + "/" + id + ".img", std::ios::binary);
      images_[id] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    log_ = folder + "/mkgmap.log";
  }

  void SetUp() override {
    if (!trova_test::ToolInstalled("mkgmap")) GTEST_SKIP() << "mkgmap is not installed (scripts/setup installs it)";
    ASSERT_TRUE(ran_) << "mkgmap failed, see " << log_;
  }

  // The one sub-map of an image; every warning fails the test.
  static img_submap_t Decode(const char *id) {
    const std::vector<uint8_t> &bytes = images_[id];
    img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    EXPECT_EQ(image.result, kImgDone) << id;
    for (const img_message_t &m : image.messages) EXPECT_FALSE(m.warning) << id << ": " << m.text;
    if (image.submaps.size() != 1) {
      ADD_FAILURE() << id << " has " << image.submaps.size() << " sub-maps";
      return {};
    }
    EXPECT_EQ(image.submaps[0].lbl_coding, 6) << id;
    return std::move(image.submaps[0]);
  }

  static const img_object_t *Find(const img_submap_t &sub, const std::string &label) {
    for (const img_object_t &o : sub.objects)
      if (o.level == 0 && NarrowImgText(o.label) == label) return &o;
    ADD_FAILURE() << "no object " << label;
    return nullptr;
  }

  static std::string CityName(const img_submap_t &sub, int32_t city) {
    return city >= 0 && static_cast<size_t>(city) < sub.cities.size() ? NarrowImgText(sub.cities[city].name) : "";
  }

  static inline bool ran_ = false;
  static inline std::map<std::string, std::vector<uint8_t>> images_;
  static inline std::string log_;
};

TEST_F(MkgmapFiles, NumberAndPhoneThatAreNotDigitsAlone) {
  const img_submap_t sub = Decode("11000021");
  ASSERT_EQ(sub.countries.size(), 1u);
  EXPECT_EQ(NarrowImgText(sub.countries[0].name), "DEUTSCHLAND");
  ASSERT_EQ(sub.regions.size(), 1u);
  EXPECT_EQ(NarrowImgText(sub.regions[0].name), "BERLIN");
  const img_object_t *house = Find(sub, "HAUS AM SEE");
  ASSERT_TRUE(house && house->poi);
  EXPECT_EQ(NarrowImgText(house->poi->house_number), "12A");
  EXPECT_EQ(NarrowImgText(house->poi->street_desc), "SEESTRASSE");
  EXPECT_EQ(CityName(sub, house->poi->city), "KOPENICK");
  EXPECT_EQ(NarrowImgText(house->poi->phone), "+49 30 1234");
}

TEST_F(MkgmapFiles, EveryPoiKeepsItsOwnSubsetOfFields) {
  const img_submap_t sub = Decode("11000022");
  const struct {
    const char *label, *house, *street, *city, *zip, *phone;
  } expected[] = {
      {"ALTE MUHLE", "", "AM BACH", "POTSDAM", "", ""},  // 0x6402: not an address type
      {"CAFE ZENTRAL", "17", "", "", "", "0301234567"},
      {"HOTEL STERN", "", "", "BERLIN", "10117", ""},
      {"MUSEUM", "3/5", "", "", "", "(030) 555"},
  };
  for (const auto &e : expected) {
    SCOPED_TRACE(e.label);
    const img_object_t *o = Find(sub, e.label);
    ASSERT_TRUE(o && o->poi);
    EXPECT_EQ(NarrowImgText(o->poi->house_number), e.house);
    EXPECT_EQ(NarrowImgText(o->poi->street_desc), e.street);
    EXPECT_EQ(CityName(sub, o->poi->city), e.city);
    const int32_t zip = o->poi->zip;
    EXPECT_EQ(zip >= 0 && static_cast<size_t>(zip) < sub.zips.size() ? NarrowImgText(sub.zips[zip].name) : "", e.zip);
    EXPECT_EQ(NarrowImgText(o->poi->phone), e.phone);
  }
}

TEST_F(MkgmapFiles, PaddingAtTheEndOfABitStreamIsNoPoint) {
  const img_submap_t sub = Decode("11000022");
  const img_object_t *line = Find(sub, "KURZER WEG");
  ASSERT_TRUE(line);
  const int32_t source[3][2] = {{kShortX, kShortY}, {kShortX + 1, kShortY + 2}, {kShortX + 3, kShortY + 3}};
  ASSERT_EQ(line->points.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(line->points[i].x, source[i][0] * kUnit, 1e-5) << i;
    EXPECT_NEAR(line->points[i].y, source[i][1] * kUnit, 1e-5) << i;
  }
  const img_object_t *longer = Find(sub, "LANGER WEG");
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->points.size(), 3u);
}

}  // namespace
