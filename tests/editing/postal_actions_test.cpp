/*
 * Checks adding, renaming and deleting countries, regions, cities, zip codes and highways, which
 * sit in lists of TheMap and refer to one another by pointer. Undoing an addition or deleting an
 * item only sets its deleted flag, so pointers to it stay good through undo and redo. SetUp builds
 * a country and a region directly, without history entries. The last test uses a loaded map and
 * its saved text to show what a deleted country hides.
 */
#include "editing/actions/postal_actions.h"

#include "editing_fixture.h"
#include "editing_maps.h"

using namespace editing_test;

namespace {

class PostalTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Tests keep these pointers while more items are added, so the lists must not move their items
    // as they grow.
    country = &TheMap.countries.emplace_back();
    country->name = u"Land";
    country->abbreviation = u"LD";
    region = &TheMap.regions.emplace_back();
    region->name = u"Region";
    region->abbreviation = u"RG";
    region->country = country;
  }
  country_t *country = nullptr;
  region_t *region = nullptr;
};

TEST_F(PostalTest, AddUndoRedoReusesTheOneNewItem) {
  ASSERT_TRUE(AddCity(u"Town", region));
  EXPECT_EQ(NameOf(*UndoList.back()), "add [Town]");
  ASSERT_EQ(TheMap.cities.size(), 1u);
  city_t *city = &TheMap.cities.back();
  EXPECT_EQ(ToUtf8(city->name.c_str()), "Town");
  EXPECT_EQ(city->region, region);
  EXPECT_EQ(city->index, 0);
  EXPECT_EQ(city->deleted, 0);
  UndoLastAction();
  // Still one item: undo hides the city and redo shows the same one again, so whatever points to
  // it remains right.
  ASSERT_EQ(TheMap.cities.size(), 1u);
  EXPECT_EQ(city->deleted, 1);
  RedoLastAction();
  ASSERT_EQ(TheMap.cities.size(), 1u);
  EXPECT_EQ(&TheMap.cities.back(), city);
  EXPECT_EQ(city->deleted, 0);
}

TEST_F(PostalTest, EachKindGoesToItsOwnList) {
  ASSERT_TRUE(AddCountry(u"Other", u"OT"));
  ASSERT_TRUE(AddRegion(u"North", country));
  ASSERT_TRUE(AddZipCode(u"12345"));
  ASSERT_TRUE(AddHighway(u"A1", region));
  EXPECT_EQ(ToUtf8(TheMap.countries.back().abbreviation.c_str()), "OT");
  EXPECT_EQ(TheMap.regions.back().country, country);
  EXPECT_TRUE(TheMap.regions.back().abbreviation.empty());  // a region is added without one
  EXPECT_EQ(ToUtf8(TheMap.zips.back().name.c_str()), "12345");
  EXPECT_EQ(TheMap.highways.back().region, region);
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"add [Other]", "add [North]", "add [12345]", "add [A1]"}));
  for (int i = 0; i < 4; ++i) UndoLastAction();
  // Each flag counts as 1, so a sum of 4 means that the four undos reached all four lists.
  EXPECT_EQ(TheMap.countries.back().deleted + TheMap.regions.back().deleted + TheMap.zips.back().deleted +
                TheMap.highways.back().deleted,
            4);
}

TEST_F(PostalTest, RenameKeepsOrLeavesTheAbbreviation) {
  struct Case {
    bool with_abbreviation;
    const char *during;
  };
  for (Case c : {Case{true, "NR"}, Case{false, "RG"}}) {
    SCOPED_TRACE(c.with_abbreviation);
    // Both rounds share the region, and the first ends with a redo that leaves it as "New" and
    // "NR", so the start values are put back by hand.
    region->name = u"Region";
    region->abbreviation = u"RG";
    ASSERT_TRUE(c.with_abbreviation ? RenamePostalItemWithAbbreviation(region, u"New", u"NR")
                                    : RenamePostalItem(region, u"New"));
    // The menu names the item by the name it had.
    EXPECT_EQ(NameOf(*UndoList.back()), "rename [Region]");
    EXPECT_EQ(ToUtf8(region->name.c_str()), "New");
    EXPECT_EQ(ToUtf8(region->abbreviation.c_str()), c.during);
    UndoLastAction();
    EXPECT_EQ(ToUtf8(region->name.c_str()), "Region");
    EXPECT_EQ(ToUtf8(region->abbreviation.c_str()), "RG");
    RedoLastAction();
    EXPECT_EQ(ToUtf8(region->abbreviation.c_str()), c.during);
    // Unlike an object's rename entry, which follows the label in force, this one keeps the old
    // name even after redo.
    EXPECT_EQ(NameOf(*UndoList.back()), "rename [Region]");
  }
}

TEST_F(PostalTest, DeleteUndoRestoresTheFlagItHad) {
  ASSERT_TRUE(DeletePostalItem(country));
  EXPECT_EQ(NameOf(*UndoList.back()), "delete [Land]");
  EXPECT_EQ(country->deleted, 1);
  // Deletion marks the country alone: its region keeps both the pointer and its own clear flag.
  EXPECT_EQ(region->country, country);
  EXPECT_EQ(region->deleted, 0);
  UndoLastAction();
  EXPECT_EQ(country->deleted, 0);
  RedoLastAction();
  EXPECT_EQ(country->deleted, 1);
  // Deleting an item deleted already, then undoing, leaves it deleted.
  ASSERT_TRUE(DeletePostalItem(country));
  UndoLastAction();
  EXPECT_EQ(country->deleted, 1);
}

// Countries, regions and cities that town.mp names are made by the loader.
TEST_F(PostalTest, DeletedCountryTakesItsAddressesOutOfTheSave) {
  ResetEditingState();
  LoadIntoTheMap("img/town.mp");
  ASSERT_EQ(TheMap.countries.size(), 1u);
  const std::string before = SavedText();
  // These counts come first because the zeros expected after the deletion would prove nothing if
  // the lines had never been there.
  ASSERT_EQ(CountOf(before, "Country1="), 1u);
  ASSERT_EQ(CountOf(before, "Region1="), 1u);
  ASSERT_EQ(CountOf(before, "City1="), 1u);
  ASSERT_GE(CountOf(before, "CityIdx="), 2u);
  ASSERT_TRUE(DeletePostalItem(&TheMap.countries.front()));
  const std::string deleted = SavedText();
  EXPECT_EQ(CountOf(deleted, "Country1="), 0u);
  // Only the country was deleted, so the save itself has to leave out the region and city that
  // depend on it, along with the objects' references to the city.
  EXPECT_EQ(CountOf(deleted, "Region1="), 0u);
  EXPECT_EQ(CountOf(deleted, "City1="), 0u);
  EXPECT_EQ(CountOf(deleted, "CityIdx="), 0u);
  EXPECT_EQ(CountOf(deleted, "[POI]"), CountOf(before, "[POI]"));  // the objects stay
  UndoLastAction();
  // Comparing the whole text shows that neither the deletion nor the save made meanwhile lost
  // anything, such as an object's link to its city.
  EXPECT_EQ(SavedText(), before);
}

}  // namespace
