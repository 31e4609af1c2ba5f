/*
 * Checks which cities, highways, zip codes and levels the pickers offer, what their cells say and
 * how they sort. The tests add entries to the global TheMap under two countries with one region
 * each. A column tap changes a sort state, which the test then hands to SortMapCities; that
 * reorders the map's own city list, and CityPickerRows follows the new order. The sort states are
 * globals too, so they are reset after each test.
 */
#include "dialogs/postal_pickers.h"

#include "model/map_text.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

class PostalPickersTest : public SheetTest {
 protected:
  void SetUp() override {
    // The base has to run first: it sets code page 1252, in which the names with umlauts below are
    // encoded.
    SheetTest::SetUp();
    de = Country(u"Deutschland");
    at = Country(u"Österreich");
    th = Region(u"Thüringen", de);
    ti = Region(u"Tirol", at);
  }
  void TearDown() override {
    CityPickerSort = HighwayPickerSort = ZipPickerSort = picker_sort_t{};
    SheetTest::TearDown();
  }
  // The returned pointer is kept while more entries are added, so the tests rely on the list
  // leaving its entries in place.
  country_t *Country(const char16_t *name) {
    TheMap.countries.push_back({});
    TheMap.countries.back().name = EncodeMapText(name, TheMap);
    return &TheMap.countries.back();
  }
  region_t *Region(const char16_t *name, country_t *country) {
    TheMap.regions.push_back({});
    TheMap.regions.back().name = EncodeMapText(name, TheMap);
    TheMap.regions.back().country = country;
    return &TheMap.regions.back();
  }
  city_t *City(const char16_t *name, region_t *region) {
    TheMap.cities.push_back({});
    TheMap.cities.back().name = EncodeMapText(name, TheMap);
    TheMap.cities.back().region = region;
    return &TheMap.cities.back();
  }
  // Lists every city of the map in map order, including those that CityPickerRows leaves out.
  static std::vector<std::string> CityNames() {
    std::vector<std::string> out;
    for (const city_t &c : TheMap.cities) out.push_back(Utf8(CityCell(c, 0)));
    return out;
  }
  country_t *de, *at;
  region_t *th, *ti;
};

// Orders by pstring's own comparison and gives -1, 0 or 1, so the expected orders do not depend on
// a locale.
int Ordinal(const char16_t *a, const char16_t *b) { return pstring(a) < pstring(b) ? -1 : pstring(b) < pstring(a) ? 1 : 0; }

TEST_F(PostalPickersTest, OnlyCitiesWithTheirWholeAddressChainAreOffered) {
  city_t *jena = City(u"Jena", th);
  City(u"Nowhere", nullptr);
  city_t *lost = City(u"Lost", ti);
  city_t *gone = City(u"Gone", th);
  gone->deleted = 1;
  EXPECT_EQ(CityPickerRows(), (std::vector<city_t *>{jena, lost}));
  // The city Lost is not deleted itself; it drops out because its region is.
  ti->deleted = 1;
  EXPECT_EQ(CityPickerRows(), (std::vector<city_t *>{jena}));
  EXPECT_EQ(Utf8(CityCell(*jena, 1)), "Thüringen");
  EXPECT_EQ(Utf8(CityCell(*jena, 2)), "Deutschland");
  EXPECT_EQ(Utf8(CityCell(TheMap.cities.front(), 2)), "Deutschland");
}

TEST_F(PostalPickersTest, SortingByCountryReordersTheMapsCitiesWithoutMovingThem) {
  city_t *innsbruck = City(u"Innsbruck", ti), *jena = City(u"Jena", th), *weimar = City(u"Weimar", th);
  City(u"Nowhere", nullptr);
  // The new column keeps the starting direction, ascending, so the empty country comes first, then
  // Deutschland twice, then Österreich.
  ClickSortColumn(CityPickerSort, 2);
  SortMapCities(CityPickerSort.column, CityPickerSort.ascending, Ordinal);
  // Stable: Jena before Weimar; a city without a region sorts as an empty country.
  EXPECT_EQ(CityNames(), (std::vector<std::string>{"Nowhere", "Jena", "Weimar", "Innsbruck"}));
  // Compares addresses: the sort must relink the entries, not copy them, for pointers to cities to
  // stay valid.
  EXPECT_EQ(&*std::next(TheMap.cities.begin()), jena);
  ClickSortColumn(CityPickerSort, 2);
  EXPECT_FALSE(CityPickerSort.ascending);
  SortMapCities(CityPickerSort.column, CityPickerSort.ascending, Ordinal);
  // Jena still precedes Weimar, so descending order is not the ascending list reversed: equal
  // cells keep their order both ways.
  EXPECT_EQ(CityNames(), (std::vector<std::string>{"Innsbruck", "Jena", "Weimar", "Nowhere"}));
  EXPECT_EQ(&TheMap.cities.front(), innsbruck);
  EXPECT_EQ(CityPickerRows(), (std::vector<city_t *>{innsbruck, jena, weimar}));
  // Another column keeps the direction.
  ClickSortColumn(CityPickerSort, 0);
  EXPECT_EQ(CityPickerSort.column, 0);
  EXPECT_FALSE(CityPickerSort.ascending);
}

TEST_F(PostalPickersTest, HighwayAndZipRowsAndTheirSort) {
  TheMap.highways.push_back({});
  TheMap.highways.back().name = u"A4";
  TheMap.highways.back().region = th;
  TheMap.highways.push_back({});
  TheMap.highways.back().name = u"A12";
  TheMap.highways.back().region = nullptr;
  TheMap.zips.push_back({});
  TheMap.zips.back().name = u"07743";
  TheMap.zips.push_back({});
  TheMap.zips.back().deleted = 1;
  // The highway without a region is left out, as is the deleted zip code further down.
  EXPECT_EQ(HighwayPickerRows().size(), 1u);
  EXPECT_EQ(Utf8(HighwayCell(*HighwayPickerRows()[0], 1)), "Thüringen");
  EXPECT_EQ(ZipPickerRows().size(), 1u);
  EXPECT_EQ(Utf8(ZipCell(*ZipPickerRows()[0])), "07743");
  // Names compare as text, not as numbers: 1 comes before 4, so A12 sorts ahead of A4.
  EXPECT_EQ(ComparePickerCells(pstring(u"A12"), pstring(u"A4"), true), -1);
  EXPECT_EQ(ComparePickerCells(pstring(u"A12"), pstring(u"A4"), false), 1);
  // Only the first 63 units count.
  const std::u16string long_a(63, u'x');
  EXPECT_EQ(ComparePickerCells(pstring((long_a + u"a").c_str()), pstring((long_a + u"b").c_str()), true), 0);
  ClickSortColumn(HighwayPickerSort, 1);
  // The first tap chose column 1 in ascending order; this second one reverses the direction.
  ClickSortColumn(HighwayPickerSort, 1);
  EXPECT_EQ(HighwayPickerSort.column, 1);
  EXPECT_FALSE(HighwayPickerSort.ascending);
}

TEST_F(PostalPickersTest, LevelsOfferedAreAllButTheLast) {
  // The fixture's map has five levels, 0 to 4, and level 4 is not offered.
  EXPECT_EQ(OfferedLevels(), (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Utf8(LevelRowText(3)), "Level3");
  // With a single level, that level is also the last, so nothing remains to offer.
  TheMap.bits = {24};
  EXPECT_TRUE(OfferedLevels().empty());
}

}  // namespace
