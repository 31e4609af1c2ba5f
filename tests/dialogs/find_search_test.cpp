// The searches of the Find sheet over the town map written for mkgmap and over small maps.
#include "dialogs/find_search.h"

#include <gtest/gtest.h>

#include <memory>

#include "find_fixture.h"
#include "foundation/codepage.h"
#include "foundation/format_text.h"
#include "model/label_text.h"

namespace {

using dialogs_test::AddObject;
using dialogs_test::Labels;

using labels_t = std::vector<std::u16string>;

// Each test loads the town map afresh, so one that adds objects does not disturb the others.
// Results point to objects of this map and are valid only while it lives.
class TownFind : public ::testing::Test {
 protected:
  // If loading fails one of its assertions, the test body is not run.
  void SetUp() override { dialogs_test::LoadTownMap(*map_); }
  std::vector<find_result_t> Streets(const char16_t *text, bool any_part) const {
    find_options_t options;
    options.text = text;
    options.any_part = any_part;
    return FindStreets(*map_, options);
  }
  // A category of -1 lets points of every type through; any other value is an index into the
  // records of the map's type set.
  std::vector<find_result_t> Places(const char16_t *text, bool any_part, int32_t category = -1) const {
    find_options_t options;
    options.text = text;
    options.any_part = any_part;
    options.category = category;
    return FindPlaces(*map_, options);
  }
  std::unique_ptr<map_data_t> map_ = std::make_unique<map_data_t>();
};

TEST_F(TownFind, StreetsAreRoadsWhoseShownLabelMatches) {
  // An empty search text matches every road with a label, while a road without one is not listed.
  // A prefix is tested against the label as shown, so "72" is found although the stored label
  // starts with a code.
  const struct {
    const char16_t *text;
    bool any_part;
    labels_t found;
  } cases[] = {
      {u"haupt", false, {u"Hauptstraße"}},                    // prefix in any case
      {u"HAUPTSTRASSE", false, {}},                           // ß is no "SS"
      {u"straße", true, {u"Hauptstraße", u"Marktstraße"}},    // anywhere, any case
      {u"STRAßE", true, {u"Hauptstraße", u"Marktstraße"}},
      {u"straße", false, {}},
      {u"w", false, {u"Waldpfad"}},                           // the river Weiße Elster is no road
      {u"72", false, {u"72"}},                                // the label code is left out
      {u"2", false, {}},
      {u"", false, {u"72", u"Hauptstraße", u"Kirchweg", u"Marktstraße", u"Waldpfad"}},  // unlabelled 0x14 left out
  };
  for (const auto &c : cases) EXPECT_EQ(Labels(Streets(c.text, c.any_part)), c.found) << ToUtf8(c.text);
  // The list shows the search text as decoded.
  const std::vector<find_result_t> haupt = Streets(u"haupt", false);
  // Stops here if nothing was found, since the next lines read the first result.
  ASSERT_EQ(haupt.size(), 1u);
  pstring raw;
  GetObjectSearchText(*haupt[0].object, raw);
  // The search text is stored in the map's code page, 1252, and has to be decoded before it equals
  // the text in the list.
  EXPECT_EQ(haupt[0].text, DecodeMapText(raw, 1252));
}

TEST_F(TownFind, PlacesArePointsByNameAndCategory) {
  EXPECT_EQ(Labels(Places(u"café", false)), labels_t{u"Café Müller"});
  EXPECT_EQ(Labels(Places(u"MÜLLER", true)), labels_t{u"Café Müller"});
  EXPECT_EQ(Labels(Places(u"st. jür", false)), labels_t{u"St. Jürgen"});
  EXPECT_EQ(Places(u"", false).size(), 7u);
  // One category: the type of Tankstelle Nord.
  const find_result_t tank = Places(u"tank", false).at(0);
  // The distance of the object's type from the first record is the index that the category option
  // expects.
  const int32_t index = static_cast<int32_t>(tank.object->type - map_->type_set->records);
  EXPECT_EQ(Labels(Places(u"", false, index)), labels_t{u"Tankstelle Nord"});
  // The name matches but the type does not, so both conditions must hold.
  EXPECT_TRUE(Places(u"café", false, index).empty());
}

TEST_F(TownFind, ATappedResultLeavesItsShownLabelWithoutItsCode) {
  const find_result_t road = Streets(u"72", false).at(0);
  EXPECT_EQ(std::u16string(road.object->label.c_str()), u"~[0x2a]72");
  // Only the leading "~[0x2a]" is dropped; the visible "72" is what gets remembered.
  EXPECT_EQ(RecentTextOfResult(*road.object, *map_), pstring(u"72"));
  const find_result_t cafe = Places(u"café", false).at(0);
  EXPECT_EQ(RecentTextOfResult(*cafe.object, *map_), pstring(u"Café Müller"));
  // Without a label nothing is added; a "~" that starts no code is no search text either.
  map_object_t &bare = AddObject(*map_, kKindPolyline, 0x06, u"", {{12.1f, 50.5f}, {12.2f, 50.5f}});
  EXPECT_TRUE(RecentTextOfResult(bare, *map_).empty());
  bare.label = u"~x";
  EXPECT_TRUE(RecentTextOfResult(bare, *map_).empty());
}

TEST(FindStreets, CaseIsIgnoredByEitherRule) {
  map_data_t map;
  AddObject(map, kKindPolyline, 0x03, u"MAIN ST", {{1, 1}, {2, 2}});
  AddObject(map, kKindPolyline, 0x03, u"Main St", {{1, 1}, {2, 2}});
  find_options_t options;
  options.text = u"main";
  EXPECT_EQ(Labels(FindStreets(map, options)), (labels_t{u"MAIN ST", u"Main St"}));
  // "ain" stands inside both labels but starts neither, so it matches only once any part is
  // allowed.
  options.text = u"ain";
  EXPECT_TRUE(FindStreets(map, options).empty());
  options.any_part = true;
  EXPECT_EQ(Labels(FindStreets(map, options)), (labels_t{u"MAIN ST", u"Main St"}));
}

TEST(FindStreets, Utf8LabelsAreComparedAsShown) {
  map_data_t map;
  // With this coding the label bytes are UTF-8. They must be decoded before comparing, or the
  // letters outside ASCII could not be matched in any case.
  map.header.label_coding = 10;
  AddObject(map, kKindPolyline, 0x03, EncodeMapText(u"Straße Žižkov", kUtf8CodePage).c_str(), {{1, 1}, {2, 2}});
  find_options_t options;
  // ß is not spread to "ss", so this finds nothing even though "straße" would match as a prefix.
  options.text = u"strasse";
  EXPECT_TRUE(FindStreets(map, options).empty());
  options.text = u"žiž";
  options.any_part = true;
  const std::vector<find_result_t> found = FindStreets(map, options);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Labels(found), labels_t{u"Straße Žižkov"});
  EXPECT_EQ(RecentTextOfResult(*found[0].object, map), pstring(u"Straße Žižkov"));
}

TEST(FindStreets, OnlyTheFirstFifteenTypedUnitsCount) {
  map_data_t map;
  // The first label has 20 letters and the second exactly the 15 that count, so both begin with
  // the shortened key.
  AddObject(map, kKindPolyline, 0x03, u"Abcdefghijklmnopqrst", {{1, 1}, {2, 2}});
  AddObject(map, kKindPolyline, 0x03, u"Abcdefghijklmno", {{1, 1}, {2, 2}});
  find_options_t options;
  // The five X are cut off before comparing. With all 20 units neither label would match.
  options.text = u"abcdefghijklmnoXXXXX";  // 20 typed
  EXPECT_EQ(FindSearchKey(options.text), u"ABCDEFGHIJKLMNO");
  EXPECT_EQ(FindStreets(map, options).size(), 2u);
}

// The question comes once the 301st match is already in the list. "No" therefore leaves 301
// results, and "yes" runs on to all 320 without asking again.
TEST(FindStreets, TheUserIsAskedOnceAfterThe301stMatch) {
  map_data_t map;
  for (int i = 0; i < 320; ++i) AddObject(map, kKindPolyline, 0x16, u"Trail", {{1, 1}, {2, 2}});
  struct answer_t {
    bool go_on;
    int asked = 0;
  };
  for (bool go_on : {true, false}) {
    answer_t answer{go_on};
    find_options_t options;
    options.text = u"trail";
    // The callback captures nothing; its state travels through the context pointer, so the answer
    // object must stay alive during the search.
    const find_continue_t ask{[](void *context) {
                                auto *a = static_cast<answer_t *>(context);
                                ++a->asked;
                                return a->go_on;
                              },
                              &answer};
    const size_t found = FindStreets(map, options, ask).size();
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(found, go_on ? 320u : 301u);
  }
  // Three hundred never ask.
  map_data_t fewer;
  // Exactly 300 is the largest number of matches that raises no question. The empty search text
  // lets every labelled trail through.
  for (int i = 0; i < 300; ++i) AddObject(fewer, kKindPolyline, 0x16, u"Trail", {{1, 1}, {2, 2}});
  int asked = 0;
  find_options_t options;
  const find_continue_t count{[](void *context) {
                                ++*static_cast<int *>(context);
                                return true;
                              },
                              &asked};
  EXPECT_EQ(FindStreets(fewer, options, count).size(), 300u);
  EXPECT_EQ(asked, 0);
}

TEST(FindStreets, OnlyLiveRoadsAtLevelZeroAndInsideTheAreaWhenAsked) {
  map_data_t map;
  // This road starts inside the 0 to 2 area and ends outside it, and is still found, so it need
  // not lie inside entirely. "Outside" has both points beyond the area.
  AddObject(map, kKindPolyline, 0x06, u"Inside", {{0.5f, 0.5f}, {5, 5}});
  AddObject(map, kKindPolyline, 0x06, u"Outside", {{3, 3}, {5, 5}});
  AddObject(map, kKindPolyline, 0x1f, u"River", {{0.5f, 0.5f}, {1, 1}});  // no road type
  AddObject(map, kKindPolyline, 0x06, u"Deleted", {{0.5f, 0.5f}, {1, 1}}).flags |= kObjDeleted;
  AddObject(map, kKindPolyline, 0x06, u"Track", {{0.5f, 0.5f}, {1, 1}}).flags |= kObjTrack;
  // Moving its one element to level 1 leaves the road with nothing at level 0, which takes it out
  // of the search.
  AddObject(map, kKindPolyline, 0x06, u"Upper", {{0.5f, 0.5f}, {1, 1}}).elements[0].level = 1;
  file_ref_t detached;
  detached.detached = 1;
  AddObject(map, kKindPolyline, 0x06, u"Detached", {{0.5f, 0.5f}, {1, 1}}).source_file = &detached;
  find_options_t options;
  // Without the area limit both live roads are listed; the other five each fail for one reason.
  EXPECT_EQ(Labels(FindStreets(map, options)), (labels_t{u"Inside", u"Outside"}));
  options.visible_only = true;
  options.visible = rect_t{0, 0, 2, 2};
  EXPECT_EQ(Labels(FindStreets(map, options)), labels_t{u"Inside"});
}

TEST(FindPlaces, DeletedDetachedAndWtrPointsAreNeitherListedNorCounted) {
  map_data_t map;
  const uint16_t fuel = 0x2f01;
  // Eight fuel points are added in all, but only these three may be listed; the five below each
  // break one condition.
  for (const char16_t *name : {u"One", u"Two", u"Three"}) AddObject(map, kKindPoint, fuel, name, {{1, 1}});
  AddObject(map, kKindPoint, fuel, u"Deleted", {{1, 1}}).flags |= kObjDeleted;
  file_ref_t detached;
  detached.detached = 1;
  AddObject(map, kKindPoint, fuel, u"Detached", {{1, 1}}).source_file = &detached;
  AddObject(map, kKindPoint, fuel, u"Waypoint", {{1, 1}}).flags |= kObjWaypoint;
  AddObject(map, kKindPoint, fuel, u"High", {{1, 1}}).points[0].level = 1;
  AddObject(map, kKindPoint, fuel, u"Gone point", {{1, 1}}).points[0].deleted = 1;
  AddObject(map, kKindPoint, 0x2a00, u"Dinner", {{1, 1}});
  const type_desc_t *type = FindTypeDesc(&GarminTypeSet, fuel, kKindPoint);
  const type_desc_t *dining = FindTypeDesc(&GarminTypeSet, 0x2a00, kKindPoint);
  // Makes sure the fuel code has a record of its own, since the category text and index below are
  // taken from it.
  ASSERT_FALSE(type->generic);
  // Type-set order: 0x2a00 comes before 0x2f01.
  const std::vector<place_category_t> categories = PlaceCategories(map);
  ASSERT_EQ(categories.size(), 2u);
  EXPECT_EQ(categories[0].text, std::u16string(dining->name) + u"  [1]");
  // The number in brackets counts only the points a search would list: 3, not 8.
  EXPECT_EQ(categories[1].text, std::u16string(type->name) + u"  [3]");
  EXPECT_EQ(categories[1].type_index, static_cast<uint32_t>(type - GarminTypeSet.records));

  find_options_t options;
  // A category's type index can be passed straight on as the search option, and the result has as
  // many entries as its count.
  options.category = static_cast<int32_t>(categories[1].type_index);
  EXPECT_EQ(Labels(FindPlaces(map, options)), (labels_t{u"One", u"Two", u"Three"}));
  options.category = -1;
  // The three fuel points and the one dining point.
  EXPECT_EQ(FindPlaces(map, options).size(), 4u);
  // The first point item decides the area.
  options.visible_only = true;
  // Every point lies at (1, 1), outside 2 to 3, so the area limit empties the list.
  options.visible = rect_t{2, 2, 3, 3};
  EXPECT_TRUE(FindPlaces(map, options).empty());
}

// No object was added, so this test has not given the map a type set; the searches and the
// category list must still return empty lists.
TEST(FindPlaces, AnEmptyMapFindsNothing) {
  map_data_t map;
  find_options_t options;
  EXPECT_TRUE(FindPlaces(map, options).empty());
  EXPECT_TRUE(FindStreets(map, options).empty());
  EXPECT_TRUE(PlaceCategories(map).empty());
}

}  // namespace
