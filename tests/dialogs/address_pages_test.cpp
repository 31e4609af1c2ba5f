/*
 * Checks how the address, routing and exit pages read a map object and write edits back to it. A
 * test loads a page from an object, applies edited values, and then compares the object's fields
 * and the undo entries that were added. Values equal to the stored ones add no entry, and edits
 * the object cannot take are ignored. Countries, regions, cities and zips are records in TheMap
 * that refer to one another by pointer, so an address text depends on the whole chain being
 * present and not deleted.
 */
#include "dialogs/address_pages.h"

#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// One country with one region, two cities in that region, and a zip that stands alone. The country
// has an abbreviation and the region has none, which decides the first text expected below.
class AddressPagesTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // Records are appended empty and filled through back(). The pointers taken here are used after
    // later appends, so the containers must not move their elements: city is still in use after
    // other has been added.
    TheMap.countries.push_back({});
    country = &TheMap.countries.back();
    country->name = u"Deutschland";
    country->abbreviation = u"DE";
    TheMap.regions.push_back({});
    region = &TheMap.regions.back();
    // This name is given in the map's byte encoding, where one byte stands for the u umlaut;
    // CityText is expected to give it back as Unicode.
    region->name = MapBytes("Th\xFCringen");
    region->country = country;
    city = AddCity(u"Jena");
    other = AddCity(u"Gera");
    TheMap.zips.push_back({});
    zip = &TheMap.zips.back();
    zip->name = u"07743";
  }
  city_t *AddCity(const char16_t *name) {
    TheMap.cities.push_back({});
    city_t *c = &TheMap.cities.back();
    c->name = name;
    c->region = region;
    return c;
  }
  // The undo texts cut before " for [", so that a test can compare the kind of change without the
  // object's description. A text without that part is kept whole, because substr then gets npos.
  std::vector<std::string> Keys() {
    std::vector<std::string> out;
    for (const std::string &name : Entries()) out.push_back(name.substr(0, name.find(" for [")));
    return out;
  }
  country_t *country;
  region_t *region;
  city_t *city, *other;
  zip_t *zip;
};

TEST_F(AddressPagesTest, CityTextNeedsTheWholeAddressChain) {
  // The abbreviation is preferred and the name is used where it is missing: first "Thüringen" with
  // "DE", then, with the two cases swapped, "TH" with "Deutschland".
  EXPECT_EQ(Utf8(CityText(city)), "Jena (Thüringen, DE)");
  region->abbreviation = u"TH";
  country->abbreviation = pstring();
  EXPECT_EQ(Utf8(CityText(city)), "Jena (TH, Deutschland)");
  EXPECT_EQ(Utf8(CityText(nullptr)), "-");
  // A deleted country breaks the chain just as a missing one does below, and the whole text falls
  // back to "-", not just the country's part.
  country->deleted = 1;
  EXPECT_EQ(Utf8(CityText(city)), "-");
  country->deleted = 0;
  region->country = nullptr;
  EXPECT_EQ(Utf8(CityText(city)), "-");
  // A zip needs no chain: this one has just its name, and its own deleted flag decides.
  EXPECT_EQ(Utf8(ZipText(zip)), "07743");
  zip->deleted = 1;
  EXPECT_EQ(Utf8(ZipText(zip)), "-");
}

TEST_F(AddressPagesTest, AnIndexedPointAppliesEveryChangedFieldInOrder) {
  map_object_t *shop = AddPointOf(0x2A00);
  address_page_t page;
  LoadAddressPage(*shop, page);
  EXPECT_TRUE(page.texts_enabled);
  EXPECT_TRUE(page.zip_enabled);
  EXPECT_TRUE(page.city_enabled);
  address_edits_t edits;
  edits.city = city;
  edits.zip = zip;
  edits.number = Typed("12a");
  edits.street = Typed("Löbdergraben");
  edits.phone = Typed("+49 3641 1");
  ApplyAddressPage(shop, edits);
  // The entries follow the order in which the fields are applied, not the order of the assignments
  // above, where zip came second.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"change city", "change number", "change street", "change zip",
                                               "change phone"}));
  // The literal is split after \xF6 because the following b, d and e are hexadecimal digits and
  // would be read as part of the escape.
  EXPECT_EQ(shop->extra->street_desc, MapBytes("L\xF6" "bdergraben"));
  EXPECT_EQ(shop->extra->zip, zip);
}

TEST_F(AddressPagesTest, AnObjectThatIsNoIndexedPointTakesOnlyItsCity) {
  map_object_t *park = Add(kKindPolygon, 0x0017, {Square(0, 0, 1)});
  address_page_t page;
  LoadAddressPage(*park, page);
  EXPECT_TRUE(page.city_enabled);
  // Nothing typed there would be applied, the phone included.
  EXPECT_FALSE(page.texts_enabled);
  EXPECT_FALSE(page.zip_enabled);
  EXPECT_FALSE(page.index_as_city_enabled);
  address_edits_t edits;
  edits.city = other;
  edits.phone = Typed("123");
  ApplyAddressPage(park, edits);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"change city"}));
  // The extra record exists here because the city change needed it, so the phone can be checked
  // for having been left empty.
  EXPECT_TRUE(park->extra->phone.empty());
}

TEST_F(AddressPagesTest, UnchangedFieldsAddNoEntry) {
  map_object_t *shop = AddPointOf(0x2A00);
  address_page_t page;
  LoadAddressPage(*shop, page);
  address_edits_t edits;
  // Empty text typed where no number is stored is no change.
  edits.number = Typed("");
  ApplyAddressPage(shop, edits);
  EXPECT_TRUE(UndoList.empty());
  // The apply of an indexed point makes the empty record.
  EXPECT_NE(shop->extra, nullptr);

  map_object_t *lake = Add(kKindPolygon, 0x003C, {Square(0, 0, 1)});
  // Unlike the indexed point above, the polygon gets no extra record when nothing changes.
  ApplyAddressPage(lake, address_edits_t{});
  EXPECT_EQ(lake->extra, nullptr);
}

TEST_F(AddressPagesTest, ClearingTheCityIsOneEntryAndABrokenCityStaysUntouched) {
  map_object_t *shop = AddPointOf(0x2A00);
  GetObjectExtra(&shop->extra).city = city;
  // The city record itself is intact, but its region now has no country, so its text can no longer
  // be built.
  region->country = nullptr;
  address_page_t page;
  LoadAddressPage(*shop, page);
  EXPECT_EQ(Utf8(CityText(page.city)), "-");
  address_edits_t edits;
  // The page shows "-" yet still holds the city pointer. Handing it back counts as unchanged; a
  // page that loaded null instead would clear the city on a plain OK.
  edits.city = page.city;
  ApplyAddressPage(shop, edits);
  EXPECT_TRUE(UndoList.empty());
  edits.city = nullptr;
  ApplyAddressPage(shop, edits);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"change city"}));
  EXPECT_EQ(shop->extra->city, nullptr);
}

TEST_F(AddressPagesTest, CityFlagOfAPoint) {
  map_object_t *town = AddPointOf(0x0800);
  address_page_t page;
  LoadAddressPage(*town, page);
  EXPECT_TRUE(page.index_as_city_enabled);
  EXPECT_FALSE(page.index_as_city);
  address_edits_t edits;
  edits.index_as_city = true;
  ApplyAddressPage(town, edits);
  EXPECT_EQ(Entries().size(), 1u);
  // Just the first 18 characters are compared, as the rest describes the object.
  EXPECT_EQ(Entries()[0].substr(0, 18), "set indexed city [");
  EXPECT_TRUE(town->flags & kObjCity);
}

TEST_F(AddressPagesTest, RoutingPageShowsAndAppliesTheWord) {
  struct row_t {
    const char *what;
    uint16_t word;
    int32_t speed, route_class;
    uint16_t checks;
  } rows[] = {
      {"speed 3, one way", 0x0043, 3, 0, 0x0040},
      {"route class 7 has no entry", 0x0038, 0, -1, 0},
      {"every restriction", 0xFF24, 4, 4, 0xFF00},
  };
  for (const row_t &row : rows) {
    map_object_t *road = Add(kKindPolyline, 0x0006, {Element({{0, 0}, {1, 0}})});
    GetObjectExtra(&road->extra).route_params = row.word;
    routing_page_t page;
    LoadRoutingPage(road, page);
    EXPECT_EQ(page.speed, row.speed) << row.what;
    EXPECT_EQ(page.route_class, row.route_class) << row.what;
    EXPECT_EQ(page.checks, row.checks) << row.what;
    // OK as shown keeps the word and adds nothing.
    ApplyRoutingPage(road, page.speed, page.route_class, page.checks);
    // This matters most for 0x0038: its class 7 is shown as -1, and applying -1 must keep the
    // class bits instead of clearing them.
    EXPECT_EQ(road->extra->route_params, row.word) << row.what;
    EXPECT_TRUE(UndoList.empty()) << row.what;
  }
  // The first road added has the word 0x0043, so one more check, 0x8000, makes it 0x8043.
  map_object_t *road = &TheMap.lists[kKindPolyline].objects.front();
  routing_page_t page;
  LoadRoutingPage(road, page);
  ApplyRoutingPage(road, page.speed, page.route_class, page.checks | 0x8000);
  EXPECT_EQ(road->extra->route_params, 0x8043);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].substr(0, 22), "change routeparam for ");
}

TEST_F(AddressPagesTest, OpeningTheRoutingPageMakesTheExtraRecord) {
  map_object_t *road = Add(kKindPolyline, 0x0006, {Element({{0, 0}, {1, 0}})});
  routing_page_t page;
  LoadRoutingPage(road, page);
  ASSERT_NE(road->extra, nullptr);
  // A new record has -1 as its road id, not 0.
  EXPECT_EQ(road->extra->road_id, -1);
  // A speed or class of -1 keeps the bits of the old word, so 0x0038 gains just the check. In the
  // next line both are replaced: 5 + (2 << 3) is 0x15.
  EXPECT_EQ(RoutingWord(0x0038, -1, -1, 0x0100), 0x0138);
  EXPECT_EQ(RoutingWord(0x0038, 5, 2, 0), 0x0015);
}

TEST_F(AddressPagesTest, ExitPageEditsDescriptionAndHighwayOfExitsOnly) {
  TheMap.highways.push_back({});
  highway_t *a4 = &TheMap.highways.back();
  a4->name = u"A4";
  a4->region = region;
  EXPECT_EQ(Utf8(HighwayText(a4)), "A4");
  map_object_t *exit = AddPointOf(0x2100);
  exit_page_t page;
  LoadExitPage(*exit, page);
  EXPECT_TRUE(page.exit);
  EXPECT_TRUE(page.highway_enabled);
  ApplyExitPage(exit, Typed("Jena-Göschwitz"), a4);
  EXPECT_EQ(Keys(), (std::vector<std::string>{"change description", "change hw"}));
  EXPECT_EQ(exit->extra->highway, a4);
  LoadExitPage(*exit, page);
  EXPECT_EQ(Utf8(page.description), "Jena-Göschwitz");

  map_object_t *shop = AddPointOf(0x2A00);
  LoadExitPage(*shop, page);
  EXPECT_FALSE(page.exit);
  EXPECT_FALSE(page.highway_enabled);
  // Applying to a point that is no exit does nothing at all; not even an empty extra record is
  // made.
  ApplyExitPage(shop, Typed("x"), a4);
  EXPECT_EQ(shop->extra, nullptr);
  // The text of a highway depends on its region as well, although the region is not part of the
  // text.
  region->deleted = 1;
  EXPECT_EQ(Utf8(HighwayText(a4)), "-");
}

}  // namespace
