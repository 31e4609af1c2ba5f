// The "Postal address items" sheet apart from its windows: pages and start page, the rows each
// page shows, sorting, the Cities page's counts, sort and locate, and the edits the buttons make.
#include "dialogs/postal_items_sheet.h"

#include <algorithm>

#include "editing/actions/postal_actions.h"
#include "map_data_fixture.h"
#include "model/attachments.h"
#include "view/selection.h"

namespace {

using namespace map_data_test;

// Compares by UTF-16 code unit, so the city orders expected below do not depend on a locale.
int UnitCompare(const char16_t *a, const char16_t *b) { return std::u16string_view(a).compare(b); }

// Each test builds its own address data in the global TheMap through the helpers below. The
// helpers return pointers to the list entries, and tests keep using them after adding more entries
// and after sorting, so they rely on an entry staying where it is.
class PostalItemsSheetTest : public MapDataTest {
 protected:
  void SetUp() override {
    MapDataTest::SetUp();
    // PostalSort is global and not part of the map, so a column tapped in one test would otherwise
    // still order the lists of the next.
    for (postal_sort_t &sort : PostalSort) sort = postal_sort_t{};
    // The zip list starts out descending, and the first tap on its column turns that around: the
    // sort test gets 10, 20, 30 after one tap.
    PostalSort[kPostalZips].ascending = false;
  }
  void TearDown() override {
    // Back to the same starting state, so that tests of other classes in this program do not
    // inherit a tapped column.
    for (postal_sort_t &sort : PostalSort) sort = postal_sort_t{};
    PostalSort[kPostalZips].ascending = false;
    MapDataTest::TearDown();
  }
  country_t *Country(const char *name, const char *code = "") {
    country_t &c = TheMap.countries.emplace_back();
    c.name = MapBytes(name);
    c.abbreviation = MapBytes(code);
    return &c;
  }
  region_t *Region(const char *name, country_t *country) {
    region_t &r = TheMap.regions.emplace_back();
    r.name = MapBytes(name);
    r.country = country;
    return &r;
  }
  city_t *City(const char *name, region_t *region) {
    city_t &c = TheMap.cities.emplace_back();
    c.name = MapBytes(name);
    c.region = region;
    return &c;
  }
  highway_t *Highway(const char *name, region_t *region) {
    highway_t &h = TheMap.highways.emplace_back();
    h.name = MapBytes(name);
    h.region = region;
    return &h;
  }
  // A point naming the city, a city point when `city_point` is set.
  map_object_t *PointOf(city_t *city, bool city_point, float x = 12.0f, float y = 50.0f) {
    map_object_t *o = AddPoint(TheMap, x, y, city_point ? kObjCity : 0);
    AssignObjectType(*o, TheMap.type_set, 0x0800, kKindPoint);
    RefreshObjectGeometry(*o, TheMap, false);
    // The extra record is reached through the address of the object's pointer. Afterwards
    // o->extra->city names the city, which the sort test reads back.
    GetObjectExtra(&o->extra).city = city;
    return o;
  }
  // The texts of one column in the order the page lists its rows, so one comparison checks both
  // which rows are shown and how they are sorted.
  static std::vector<std::string> Column(int kind, int32_t column) {
    std::vector<std::string> out;
    for (const postal_item_t *row : PostalRows(kind)) out.push_back(Utf8(PostalCell(kind, *row, column)));
    return out;
  }
  // Goes through FillCityRows, which also recounts the objects of the cities, so calling this
  // refreshes use_count and indexed as well.
  static std::vector<std::string> CityNames() {
    std::vector<std::string> out;
    for (const city_t *row : FillCityRows()) out.push_back(Utf8(PostalCell(kPostalCities, *row, 0)));
    return out;
  }
};

TEST_F(PostalItemsSheetTest, PagesAndTheStartPage) {
  struct row_t {
    bool garmin;
    int regions, cities;
    std::vector<int> pages;
    // The page the sheet opens on: in both page lists 1 is Provinces/States/Regions and 2 is
    // Cities.
    size_t start;
    const char *what;
  };
  const std::vector<int> three = {kPostalCountries, kPostalRegions, kPostalCities};
  const std::vector<int> five = {kPostalCountries, kPostalRegions, kPostalCities, kPostalZips, kPostalHighways};
  const row_t rows[] = {
      {true, 0, 0, five, 0, "an empty map opens on Countries"},
      {true, 0, 2, five, 0, "no regions: Countries even with cities"},
      {true, 1, 0, five, 1, "regions, no cities: Provinces/States/Regions"},
      {true, 1, 1, five, 2, "both: Cities"},
      {false, 1, 1, three, 2, "the Null set has no zip codes and highways"},
  };
  for (const row_t &row : rows) {
    // Each row starts from an emptied map, so the regions and cities of the row before do not
    // count towards its start page.
    ClearMapData(TheMap);
    TheMap.type_set = row.garmin ? &GarminTypeSet : &NullTypeSet;
    country_t *country = Country("C");
    for (int i = 0; i < row.regions; ++i) Region("R", country)->deleted = 1;  // deleted ones count
    // These cities have no region and would not be listed on the Cities page, yet they count when
    // the start page is chosen.
    for (int i = 0; i < row.cities; ++i) City("X", nullptr);
    const postal_sheet_t sheet = PostalSheetPages();
    EXPECT_EQ(sheet.pages, row.pages) << row.what;
    EXPECT_EQ(sheet.start, row.start) << row.what;
  }
  EXPECT_STREQ(ToUtf8(kPostalPageTitles[kPostalRegions]).c_str(), "Provinces/States/Regions");
  EXPECT_EQ(kPostalPageTemplates[kPostalCities], 508);
}

TEST_F(PostalItemsSheetTest, DeletingACountryHidesItsRegionsCitiesAndHighways) {
  country_t *de = Country("Deutschland", "DE");
  // Byte D6 is the capital O with umlaut in the map's code page. The escape ends there because the
  // next letter, s, is no hex digit.
  country_t *at = Country("\xD6sterreich", "AT");
  region_t *sachsen = Region("Sachsen", de);
  region_t *tirol = Region("Tirol", at);
  City("Neustadt", sachsen);
  City("Innsbruck", tirol);
  Highway("A4", sachsen);
  Highway("A12", tirol);
  // Row counts in the order of the kinds. The zero in the expected lists belongs to the zip codes,
  // of which this test adds none.
  auto totals = [&] {
    std::vector<size_t> n;
    for (int kind = 0; kind < kPostalKinds; ++kind) n.push_back(PostalRows(kind).size());
    return n;
  };
  EXPECT_EQ(totals(), (std::vector<size_t>{2, 2, 2, 0, 2}));
  EXPECT_EQ(Utf8(PostalTotalText(PostalRows(kPostalCountries).size())), "Total: 2");

  // Only the country is passed in. Its region Tirol, the city Innsbruck and the highway A12 drop
  // out of their pages with it, one row each, while the German chain stays.
  ASSERT_TRUE(DeletePostalItem(at));
  EXPECT_EQ(totals(), (std::vector<size_t>{1, 1, 1, 0, 1}));
  EXPECT_EQ(Column(kPostalRegions, 0), std::vector<std::string>{"Sachsen"});
  EXPECT_EQ(CityNames(), std::vector<std::string>{"Neustadt"});
  EXPECT_EQ(Column(kPostalHighways, 2), std::vector<std::string>{"Deutschland"});
  // The entry names the item as the map holds it.
  ASSERT_EQ(UndoList.size(), 1u);
  pstring name;
  UndoList[0]->GetName(name);
  // Put together in three parts because the name in the middle is map bytes, while the text around
  // it is UTF-16.
  pstring expected(u"delete [");
  expected += MapBytes("\xD6sterreich");
  expected += u"]";
  EXPECT_EQ(name, expected);
  // The whole deletion is one history entry, so a single undo brings back all four rows.
  UndoLastAction();
  EXPECT_EQ(totals(), (std::vector<size_t>{2, 2, 2, 0, 2}));
}

TEST_F(PostalItemsSheetTest, AddingNeedsAParentListThatIsNotEmpty) {
  // Regions need a country, while cities and highways need a region. Each refusal shows its own
  // warning, which is why the regions warning appears twice below.
  EXPECT_FALSE(CanAddPostalItem(kPostalRegions));
  EXPECT_FALSE(CanAddPostalItem(kPostalCities));
  EXPECT_FALSE(CanAddPostalItem(kPostalHighways));
  // Reading the recorded calls also empties the record: the later check for no "Show" call would
  // fail if these three were still in it.
  EXPECT_EQ(CallsStartingWith("Show"),
            (std::vector<std::string>{"ShowWarning: Please create countries first.",
                                      "ShowWarning: Please create regions first.",
                                      "ShowWarning: Please create regions first."}));
  EXPECT_TRUE(UndoList.empty());
  // A deleted country still counts, but the dialog's list does not offer it.
  Country("Gone")->deleted = 1;
  EXPECT_TRUE(CanAddPostalItem(kPostalRegions));
  EXPECT_TRUE(PostalRows(kPostalCountries).empty());
  // Without a parent the add is refused quietly: no message and no history entry, unlike the
  // refusal of CanAddPostalItem above.
  EXPECT_FALSE(AddTypedPostalItem(kPostalRegions, Typed("R"), pstring(), nullptr));
  EXPECT_TRUE(CallsStartingWith("Show").empty());
  EXPECT_TRUE(UndoList.empty());
  // Countries and zip codes have no parent list, so they can be added whatever the other lists
  // hold.
  EXPECT_TRUE(CanAddPostalItem(kPostalCountries));
  EXPECT_TRUE(CanAddPostalItem(kPostalZips));
}

TEST_F(PostalItemsSheetTest, TypedNamesAreStoredInTheMapsCodePageAndShownAsTheyAre) {
  // The typed letter is two bytes in UTF-8 (C3 96) and must end up as the single map byte D6. The
  // percent signs here and in "Tirol%d" would come out changed if a name were ever used as a
  // format string.
  ASSERT_TRUE(AddTypedPostalItem(kPostalCountries, Typed("\xC3\x96sterreich"), Typed("A%s"), nullptr));
  country_t *at = static_cast<country_t *>(LastPostalItem(kPostalCountries));
  ASSERT_EQ(at, &TheMap.countries.back());
  EXPECT_EQ(Bytes(at->name), (std::vector<int>{0xD6, 's', 't', 'e', 'r', 'r', 'e', 'i', 'c', 'h'}));
  EXPECT_EQ(Column(kPostalCountries, 0), std::vector<std::string>{"\xC3\x96sterreich"});
  EXPECT_EQ(Column(kPostalCountries, 1), std::vector<std::string>{"A%s"});
  ASSERT_TRUE(AddTypedPostalItem(kPostalRegions, Typed("Tirol%d"), pstring(), at));
  region_t *tirol = &TheMap.regions.back();
  EXPECT_EQ(tirol->country, at);
  EXPECT_EQ(Column(kPostalRegions, 2), std::vector<std::string>{"\xC3\x96sterreich"});
  // An empty zip code adds nothing.
  EXPECT_FALSE(AddTypedPostalItem(kPostalZips, pstring(), pstring(), nullptr));
  ASSERT_TRUE(AddTypedPostalItem(kPostalZips, Typed("6020"), pstring(), nullptr));

  pstring name, code;
  // Gives back the texts as a user would see them, so that the rename below can pass the unchanged
  // name with a new abbreviation.
  PostalItemTexts(kPostalRegions, *tirol, name, code);
  EXPECT_EQ(Utf8(name), "Tirol%d");
  // A rename is an entry even when nothing changed.
  ASSERT_TRUE(RenameTypedPostalItem(kPostalRegions, tirol, name, Typed("T")));
  ASSERT_TRUE(RenameTypedPostalItem(kPostalZips, &TheMap.zips.back(), Typed("6020"), pstring()));
  EXPECT_EQ(Utf8(tirol->abbreviation), "T");
  // The entry holds the map's byte unconverted: D6 widened with its sign is the unit FFD6, which
  // is EF BF 96 in UTF-8. The list, by contrast, converts the name and shows C3 96.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"add [\xEF\xBF\x96sterreich]", "add [Tirol%d]", "add [6020]",
                                                  "rename [Tirol%d]", "rename [6020]"}));
}

TEST_F(PostalItemsSheetTest, ColumnTapsSortTheListsAndTheAddDialogFollows) {
  country_t *c = Country("Chile", "RCH");
  Country("Albania", "AL");
  Country("Belgium", "B");
  Region("x", c);
  TheMap.zips.emplace_back().name = MapBytes("20");
  TheMap.zips.emplace_back().name = MapBytes("10");
  TheMap.zips.emplace_back().name = MapBytes("30");
  EXPECT_EQ(Column(kPostalCountries, 1), (std::vector<std::string>{"RCH", "AL", "B"})) << "map order while unsorted";
  // The first tap on a new column sorts by it in the current direction, here ascending. A second
  // tap on the same column reverses the direction.
  ClickPostalColumn(kPostalCountries, 1);
  EXPECT_EQ(Column(kPostalCountries, 1), (std::vector<std::string>{"AL", "B", "RCH"}));
  ClickPostalColumn(kPostalCountries, 1);
  EXPECT_EQ(Column(kPostalCountries, 1), (std::vector<std::string>{"RCH", "B", "AL"}));
  // Another column keeps the direction.
  ClickPostalColumn(kPostalCountries, 0);
  EXPECT_EQ(Column(kPostalCountries, 0), (std::vector<std::string>{"Chile", "Belgium", "Albania"}));

  EXPECT_EQ(Column(kPostalZips, 0), (std::vector<std::string>{"20", "10", "30"}));
  ClickPostalColumn(kPostalZips, 0);
  EXPECT_EQ(Column(kPostalZips, 0), (std::vector<std::string>{"10", "20", "30"})) << "the first tap sorts ascending";
  ClickPostalColumn(kPostalZips, 0);
  EXPECT_EQ(Column(kPostalZips, 0), (std::vector<std::string>{"30", "20", "10"}));

  // Cells compare by their first 63 units, case-sensitively.
  const std::u16string a = std::u16string(63, u'a') + u"b", b = std::u16string(63, u'a') + u"a";
  EXPECT_EQ(ComparePostalCells(pstring(a.c_str()), pstring(b.c_str()), true), 0);
  // By code unit B (0x42) comes before a (0x61). The last argument is the direction, and passing
  // false turns the sign around.
  EXPECT_LT(ComparePostalCells(pstring(u"B"), pstring(u"a"), true), 0);
  EXPECT_GT(ComparePostalCells(pstring(u"B"), pstring(u"a"), false), 0);
}

TEST_F(PostalItemsSheetTest, CitiesSortedByObjectsPutCitiesWithoutObjectsFirstInTheMapsOwnList) {
  region_t *r = Region("R", Country("C"));
  city_t *a = City("A", r), *b = City("B", r), *c = City("C", r), *d = City("D", r);
  // City A gets three objects, one of them a city point, and C gets one plain point. B and D get
  // none.
  map_object_t *in_a[3] = {PointOf(a, true), PointOf(a, false), PointOf(a, false)};
  map_object_t *in_c = PointOf(c, false);
  // Fills the counts that the checks below and the sort by column 3 use: use_count takes in every
  // object naming the city, indexed only the city points.
  FillCityRows();
  EXPECT_EQ(a->use_count, 3u);
  EXPECT_EQ(a->indexed, 1u);
  EXPECT_EQ(c->use_count, 1u);
  EXPECT_EQ(c->indexed, 0u);
  EXPECT_EQ(Utf8(PostalCell(kPostalCities, *a, 3)), "3");

  ClickPostalColumn(kPostalCities, 3);
  // The tap only records column and direction for this page; this call reorders the map's own city
  // list. The counts are B 0, D 0, C 1 and A 3.
  SortCityList(UnitCompare);
  std::vector<const city_t *> order;
  // Addresses are collected rather than names: the sort must move the entries without copying
  // them, or the city pointers held by map objects would name the wrong city.
  for (const city_t &city : TheMap.cities) order.push_back(&city);
  EXPECT_EQ(order, (std::vector<const city_t *>{b, d, c, a})) << "stable: B before D";
  EXPECT_EQ(CityNames(), (std::vector<std::string>{"B", "D", "C", "A"}));
  for (map_object_t *o : in_a) EXPECT_EQ(o->extra->city, a);
  EXPECT_EQ(in_c->extra->city, c);

  // The direction is still ascending from the tap on column 3, so this gives A to D, and the next
  // tap on the same column reverses it.
  ClickPostalColumn(kPostalCities, 0);
  SortCityList(UnitCompare);
  EXPECT_EQ(CityNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
  ClickPostalColumn(kPostalCities, 0);
  SortCityList(UnitCompare);
  EXPECT_EQ(CityNames(), (std::vector<std::string>{"D", "C", "B", "A"}));
}

TEST_F(PostalItemsSheetTest, OnlyLiveObjectsCountAndLocateACity) {
  region_t *r = Region("R", Country("C"));
  city_t *city = City("Neustadt", r);
  map_object_t *point = PointOf(city, true, 12.11f, 50.5f);
  PointOf(city, false);
  // Both objects count towards the city, but only the first is a city point, so it is the one that
  // LocateCity selects.
  FillCityRows();
  EXPECT_EQ(city->use_count, 2u);
  EXPECT_TRUE(CanLocateCity(*city));
  ASSERT_TRUE(LocateCity(city));
  ASSERT_EQ(Selection.size(), 1u);
  EXPECT_EQ(Selection[0].object, point);

  // The only city point deleted: no count, no Locate, and the view stays.
  Selection.clear();
  point->flags |= kObjDeleted;
  FillCityRows();
  EXPECT_EQ(city->use_count, 1u);
  EXPECT_FALSE(CanLocateCity(*city));
  const view_state_t before = TheView;
  // Throws away the calls recorded so far, so that the next check sees only the message of the
  // failed LocateCity.
  trova_test::TakeServiceCalls();
  EXPECT_FALSE(LocateCity(city));
  EXPECT_EQ(CallsStartingWith("ShowError"), std::vector<std::string>{"ShowError: City is not found."});
  EXPECT_TRUE(Selection.empty());
  EXPECT_EQ(TheView.scale, before.scale);
  EXPECT_EQ(TheView.origin_x, before.origin_x);

  // An object of a detached file is hidden as well.
  point->flags &= static_cast<uint8_t>(~kObjDeleted);
  file_ref_t &file = TheMap.source_files.emplace_back();
  file.detached = 1;
  point->source_file = &file;
  FillCityRows();
  EXPECT_FALSE(CanLocateCity(*city));
  EXPECT_FALSE(LocateCity(city));

  // A city point without a point left is not found either.
  point->source_file = nullptr;
  point->points[0].deleted = 1;
  EXPECT_FALSE(LocateCity(city));
  // One message for the detached file and one for the deleted point; the first error was already
  // taken out of the record above.
  EXPECT_EQ(CallsStartingWith("ShowError").size(), 2u);
}

TEST_F(PostalItemsSheetTest, CitiesOfABrokenAddressChainAreNotShown) {
  country_t *c = Country("C");
  region_t *r = Region("R", c), *gone = Region("Gone", c);
  City("Shown", r);
  City("Orphan", nullptr);
  City("Of a deleted region", gone);
  // Deleted only after the city was attached, so the city still points to a region, but to one
  // that no longer counts.
  gone->deleted = 1;
  City("Deleted", r)->deleted = 1;
  EXPECT_EQ(CityNames(), std::vector<std::string>{"Shown"});
  // The sort reads every city: an absent name compares as empty text.
  ClickPostalColumn(kPostalCities, 1);
  SortCityList(UnitCompare);
  // Orphan has no region, so its cell in column 1 is empty and comes first in ascending order,
  // although the page does not list this city.
  EXPECT_EQ(TheMap.cities.front().name, MapBytes("Orphan"));
}

}  // namespace
