// The mkgmap images of tests/data/external/img against the listings mkgmap's own reader made of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "formats/garmin/img_decoder.h"
#include "formats/garmin/img_listing.h"
#include "formats/garmin/img_log.h"
#include "support/test_paths.h"

namespace {

using trova_test::listed_object_t;

// One row pairs a sub-map of an image with the listing it must match. An image can appear in
// several rows with different sub-map indexes, as gmapsupp.img does for indexes 0 and 1.
struct shared_case_t {
  const char *image;
  const char *listing;
  // Which sub-map of the image the listing shows.
  size_t submap;
  // Compared with the name of the selected sub-map, while the description below belongs to the
  // image as a whole, so both gmapsupp.img rows expect the same description.
  const char *name;
  const char *description;
};

const shared_case_t kSharedImages[] = {
    {"img/town.img", "img/town.img.txt", 0, "11000001", "Neustadt test town"},
    {"img/town-6bit.img", "img/town-6bit.img.txt", 0, "11000001", "Neustadt test town"},
    {"img/town-utf8.img", "img/town-utf8.img.txt", 0, "11000001", "Neustadt test town"},
    {"img/pampa.img", "img/pampa.img.txt", 0, "11000002", "DELTA TEST MAP"},
    {"img/grid/11000003.img", "img/grid/11000003.img.txt", 0, "11000003", "Grid test map"},
    {"img/grid/grid.img", "img/grid/grid.img.txt", 0, "11000000", "Overview Map"},
    // gmapsupp.img holds the town and the grid tile, byte for byte.
    {"img/gmapsupp.img", "img/town.img.txt", 0, "11000001", "TROVA test maps"},
    {"img/gmapsupp.img", "img/grid/11000003.img.txt", 1, "11000003", "TROVA test maps"},
};

class SharedImage : public ::testing::TestWithParam<shared_case_t> {};

TEST_P(SharedImage, DecodesToTheObjectsOfTheListing) {
  const shared_case_t &c = GetParam();
  const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData(c.image));
  // Stops the test here if the bytes are not recognised, so that a wrong file is not reported as a
  // decoding difference.
  ASSERT_TRUE(IsImgImage(bytes.data(), bytes.size()));
  const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
  ASSERT_EQ(image.result, kImgDone);
  EXPECT_EQ(NarrowImgText(image.description), c.description);
  // Must be an assertion that ends the test, because the next line indexes the vector.
  ASSERT_GT(image.submaps.size(), c.submap);
  const img_submap_t &submap = image.submaps[c.submap];
  EXPECT_EQ(submap.result, kImgDone);
  EXPECT_EQ(NarrowImgText(submap.name), c.name);

  const trova_test::listing_t listing = trova_test::ReadListing(trova_test::SharedData(c.listing));
  // Codings 6 and 9 are compared as they stand; any other coding in the listing is expected to
  // decode as 10.
  EXPECT_EQ(submap.lbl_coding, listing.coding == 6 ? 6 : listing.coding == 9 ? 9 : 10);
  // Copied into a vector of int so that it has the same type as the listing's level bits.
  std::vector<int> bits(submap.level_bits.begin(), submap.level_bits.end());
  EXPECT_EQ(bits, listing.level_bits);
  // The decoder gives one text while the listing gives several, so they are joined with a bar: "A"
  // and "B" become "A|B".
  std::string copyright;
  for (const std::string &text : listing.copyrights) copyright += (copyright.empty() ? "" : "|") + text;
  EXPECT_EQ(NarrowImgText(submap.copyright), copyright);

  std::vector<listed_object_t> expected = listing.objects;
  std::vector<listed_object_t> decoded = trova_test::ListDecoded(submap);
  // Neither side promises an order, so both are sorted before the comparison. Duplicates stay in,
  // so an object decoded twice still shows up.
  std::sort(expected.begin(), expected.end());
  std::sort(decoded.begin(), decoded.end());
  // Equal sizes are required before the loop, which uses one index for both vectors.
  ASSERT_EQ(decoded.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(decoded[i], expected[i]);
}

INSTANTIATE_TEST_SUITE_P(Mkgmap, SharedImage, ::testing::ValuesIn(kSharedImages),
                         [](const ::testing::TestParamInfo<shared_case_t> &info) {
                           // The row index keeps the names unique, since the town listing is used
                           // by rows 0 and 6, giving 0_town and 6_town.
                           std::string name = std::to_string(info.index) + "_";
                           // Skips the four characters of "img/" and stops at the first dot.
                           // Characters that are not alphanumeric become underscores, as gtest
                           // test names need: row 4 yields 4_grid_11000003.
                           for (const char *p = info.param.listing + 4; *p && *p != '.'; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The town in its three codings: postal names and the cafe's address, as town.mp gives them
// (upper case without accents in 6-bit labels).
TEST(SharedImagePostal, TownAddressesInEveryCoding) {
  // The street literals are split before the final "e", because a hex escape takes in every hex
  // digit that follows it.
  const struct {
    const char *image;
    const char *country, *region, *city, *cafe, *street;
  } cases[] = {
      {"img/town.img", "Deutschland", "Sachsen", "Neustadt", "Caf\xe9 M\xfcller", "Marktstra\xdf" "e"},
      {"img/town-6bit.img", "DEUTSCHLAND", "SACHSEN", "NEUSTADT", "CAFE MULLER", "MARKTSTRASSE"},
      {"img/town-utf8.img", "Deutschland", "Sachsen", "Neustadt", "Caf\xc3\xa9 M\xc3\xbcller", "Marktstra\xc3\x9f" "e"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.image);
    const auto bytes = trova_test::ReadFileBytes(trova_test::SharedData(c.image));
    const img_image_t image = DecodeImgFile(bytes.data(), bytes.size());
    ASSERT_EQ(image.result, kImgDone);
    // A decode can finish with kImgDone and still carry warnings, so each one fails the test and
    // prints its text.
    for (const img_message_t &m : image.messages) EXPECT_FALSE(m.warning) << m.text;
    const img_submap_t &sub = image.submaps.at(0);
    ASSERT_EQ(sub.countries.size(), 1u);
    EXPECT_EQ(NarrowImgText(sub.countries[0].name), c.country);
    ASSERT_EQ(sub.regions.size(), 1u);
    EXPECT_EQ(NarrowImgText(sub.regions[0].name), c.region);
    ASSERT_EQ(sub.cities.size(), 1u);
    EXPECT_EQ(NarrowImgText(sub.cities[0].name), c.city);
    // Points into sub.objects, so it is valid only while image lives. If several labels match, the
    // last one is kept.
    const img_object_t *cafe = nullptr;
    for (const img_object_t &o : sub.objects)
      if (NarrowImgText(o.label) == c.cafe) cafe = &o;
    // Both the match and its POI data are checked before the pointer is followed below.
    ASSERT_TRUE(cafe && cafe->poi);
    EXPECT_EQ(NarrowImgText(cafe->poi->house_number), "5");
    EXPECT_EQ(NarrowImgText(cafe->poi->street_desc), c.street);
    EXPECT_EQ(NarrowImgText(cafe->poi->phone), "+49 3741 123456");
    EXPECT_EQ(cafe->poi->city, 0);
  }
}

}  // namespace
