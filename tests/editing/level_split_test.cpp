/*
 * Splits objects whose items lie on several levels into one object per level, and checks what the
 * new objects inherit, where they are filed and what stays with the original. Further tests cover
 * the removal of routing nodes and what the split, node and join passes have in common: they
 * change the map in place, so they ask first and drop the undo history. The fixture gives the map
 * three levels, because with a single level the split does nothing.
 */
#include "editing/operations/level_split.h"

#include "editing/operations/label_conversion.h"
#include "editing/operations/level_join.h"
#include "level_fixture.h"
#include "model/object_extra.h"

using namespace editing_test;

namespace {

class LevelSplitTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    UseLevels(TheMap, {24, 22, 20});
  }
  // A node on the first point of the first element.
  void AddNode(map_object_t &o) {
    TheMap.nodes.emplace_back();
    // Leaves the object with an extra record, which the tests then read directly through o.extra.
    // Each call adds one more node at the end.
    object_extra_t &extra = GetObjectExtra(&o.extra);
    extra.nodes.resize(extra.nodes.size() + 1);
    extra.nodes[extra.nodes.size() - 1].node = &TheMap.nodes.back();
  }
};

TEST_F(LevelSplitTest, ElementsOffTheFirstLevelMoveIntoANewObjectOfTheirLevel) {
  TheMap.source_files.emplace_back();
  // One element on level 0 and two on level 1, so the split has to make a single new object
  // holding both level-1 elements.
  map_object_t *road = Feature(TheMap, kKindPolyline, 2, u"Main",
                               {Line(10, 50, 0.01f, 0.01f, 0), Line(11, 51, 0.01f, 0.01f, 1), Line(12, 52, 0.02f, 0.02f, 1)});
  road->comment = u"paved";
  road->source_file = &TheMap.source_files.back();
  road->end_level = 2;
  AddNode(*road);
  road->extra->road_id = 7;
  road->extra->house_number = u"5";
  ASSERT_TRUE(SplitObjectsByLevel());

  EXPECT_EQ(Levels(*road), (std::vector<uint8_t>{0}));
  EXPECT_EQ(road->flags, 0);
  EXPECT_EQ(road->extra->road_id, 7);
  EXPECT_EQ(road->extra->nodes.size(), 1u);
  // The box has shrunk from 12.02 to the east end of the element that stayed.
  EXPECT_EQ(road->bbox.x1, 10.01f);

  ASSERT_EQ(TheMap.lists[kKindPolyline].objects.size(), 2u);
  map_object_t &copy = TheMap.lists[kKindPolyline].objects.back();
  EXPECT_EQ(TheMap.last_in_file, &copy);
  EXPECT_EQ(Levels(copy), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(copy.elements[1].points.size(), 2u);
  EXPECT_EQ(copy.elements[1].points[1].x, 12.02f);
  EXPECT_EQ(copy.type_code, 2);
  EXPECT_EQ(copy.type, road->type);
  EXPECT_EQ(Label(copy), "Main");
  EXPECT_EQ(ToUtf8(copy.comment.c_str()), "paved");
  // The new object was not read from a file, so it has neither a source file nor an offset in one,
  // and it is marked modified.
  EXPECT_EQ(copy.source_file, nullptr);
  EXPECT_EQ(copy.source_offset, -1);
  EXPECT_EQ(copy.end_level, 2);
  EXPECT_EQ(copy.flags, kObjModified);
  ASSERT_NE(copy.extra, nullptr);
  EXPECT_EQ(ToUtf8(copy.extra->house_number.c_str()), "5");
  // Its own road, without the original's nodes, which name points of the original's element.
  EXPECT_EQ(copy.extra->road_id, -1);
  EXPECT_TRUE(copy.extra->nodes.empty());
  EXPECT_EQ(copy.bbox.x0, 11.0f);
  EXPECT_EQ(copy.bbox.y1, 52.02f);
  // This rectangle touches only the far end of the second moved element. Finding the copy alone
  // shows that it was filed with its full box and that the road is no longer found there.
  std::vector<map_object_t *> found;
  ForEachObjectInRect(TheMap, kKindPolyline, rect_t{12.01f, 52.01f, 12.02f, 52.02f}, [&](map_object_t &o) {
    found.push_back(&o);
    return true;
  });
  EXPECT_EQ(found, (std::vector<map_object_t *>{&copy}));
}

TEST_F(LevelSplitTest, TheFirstItemSetsTheLevelThatStaysEvenWhenDeleted) {
  map_object_t *road = Feature(TheMap, kKindPolyline, 2, u"Main",
                               {Line(10, 50, 0.01f, 0.01f, 1), Line(11, 51, 0.01f, 0.01f, 0), Line(12, 52, 0.01f, 0.01f, 1)});
  // The deleted first element is on level 1, so level 1 stays with the third element and the live
  // level-0 element moves out.
  road->elements[0].deleted = 1;
  map_object_t *town =
      PointFeature(TheMap, 1, u"Town", {Item(10, 50, 2, 1), Item(10, 50, 0), Item(10, 50, 2), Item(10, 50, 0)});
  ASSERT_TRUE(SplitObjectsByLevel());
  EXPECT_EQ(Levels(*road), (std::vector<uint8_t>{1}));
  EXPECT_EQ(Levels(TheMap.lists[kKindPolyline].objects.back()), (std::vector<uint8_t>{0}));
  EXPECT_EQ(Levels(*town), (std::vector<uint8_t>{2}));
  EXPECT_EQ(Levels(TheMap.lists[kKindPoint].objects.back()), (std::vector<uint8_t>{0, 0}));
}

// New objects come in the order their levels are first met; equal area keys keep it.
TEST_F(LevelSplitTest, OneObjectPerLevelAndPolygonsByArea) {
  map_object_t *big = Feature(TheMap, kKindPolygon, 2, u"Lake", {Box(10, 50, 1, 1), Box(10, 50, 0.1f, 0.1f)});
  big->elements[1].level = 2;
  // Larger than the level-2 part of the lake, smaller than the lake.
  Feature(TheMap, kKindPolygon, 3, u"Wood", {Box(20, 50, 0.5f, 0.5f)});
  // Three parts of equal size on levels 0, 2 and 1. Level 2 is met before level 1, so its object
  // comes first although its number is higher.
  map_object_t *many = Feature(TheMap, kKindPolygon, 2, u"Parts",
                               {Box(30, 50, 0.01f, 0.01f), Box(31, 50, 0.01f, 0.01f), Box(32, 50, 0.01f, 0.01f)});
  many->elements[1].level = 2;
  many->elements[2].level = 1;
  ASSERT_TRUE(SplitObjectsByLevel());
  std::vector<std::string> order;
  for (const map_object_t &o : TheMap.lists[kKindPolygon].objects) {
    std::string levels;
    for (uint8_t l : Levels(o)) levels += std::to_string(l);
    order.push_back(Label(o) + ":" + levels);
  }
  // Largest first: the lake at 1 square degree, the wood at 0.25, the lake's level-2 part at 0.01,
  // then the small parts. The split-off part is thus sorted in by its own area and not kept next
  // to its original.
  EXPECT_EQ(order, (std::vector<std::string>{"Lake:0", "Wood:0", "Lake:2", "Parts:0", "Parts:2", "Parts:1"}));
}

TEST_F(LevelSplitTest, AMapWithOneLevelIsLeftAlone) {
  UseLevels(TheMap, {24});
  map_object_t *road =
      Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 0), Line(11, 51, 0.01f, 0.01f, 1)});
  // True although nothing was done: a map without levels to separate is not a failure.
  ASSERT_TRUE(SplitObjectsByLevel());
  EXPECT_EQ(Levels(*road), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(TheMap.lists[kKindPolyline].objects.size(), 1u);
}

TEST_F(LevelSplitTest, RoutingNodesGoFromLiveRoadsOnly) {
  map_object_t *routed = Feature(TheMap, kKindPolyline, 2, u"A", {Line(10, 50, 0.01f, 0.01f)});
  AddNode(*routed);
  AddNode(*routed);
  map_object_t *plain = Feature(TheMap, kKindPolyline, 2, u"B", {Line(10, 50, 0.01f, 0.01f)});
  GetObjectExtra(&plain->extra).road_id = 3;
  map_object_t *gone = Feature(TheMap, kKindPolyline, 2, u"C", {Line(10, 50, 0.01f, 0.01f)});
  AddNode(*gone);
  gone->flags = kObjDeleted;
  map_object_t *bare = Feature(TheMap, kKindPolyline, 2, u"D", {Line(10, 50, 0.01f, 0.01f)});
  // Already modified and without an extra record: the flag must survive and no record may be made
  // just to look for nodes.
  bare->flags = kObjModified;
  ASSERT_TRUE(RemoveAllRoutingNodes());
  EXPECT_TRUE(routed->extra->nodes.empty());
  EXPECT_EQ(routed->flags, kObjModified);
  EXPECT_EQ(plain->flags, 0);
  EXPECT_EQ(plain->extra->road_id, 3);
  EXPECT_EQ(bare->flags, kObjModified);
  EXPECT_EQ(bare->extra, nullptr);
  // A deleted object is passed over and keeps its node.
  EXPECT_EQ(gone->extra->nodes.size(), 1u);
  // The two nodes of the first road and the one of the deleted road are still in the map; the pass
  // only takes them off the objects.
  EXPECT_EQ(TheMap.nodes.size(), 3u);
}

// Passes that work in place cannot be undone: performed after an edit they ask first, empty the
// history (whose entries would name elements the pass moved) and leave the map modified.
TEST_F(LevelSplitTest, EveryLevelPassClearsTheHistoryAndMarksTheMapModified) {
  struct Case {
    const char *name;
    bool (*pass)();
  };
  const Case cases[] = {
      {"split objects by level", SplitObjectsByLevel},
      {"remove routing nodes", RemoveAllRoutingNodes},
      {"join objects across levels", JoinObjectsAcrossLevels},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditingState();
    UseLevels(TheMap, {24, 22, 20});
    // Gives each of the three passes some work: two levels to split, a node to remove, and a
    // matching object on level 2 to join.
    map_object_t *road =
        Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 0), Line(10, 50, 0.01f, 0.01f, 1)});
    AddNode(*road);
    Feature(TheMap, kKindPolyline, 2, u"Main", {Line(10, 50, 0.01f, 0.01f, 2)});
    // Puts an entry in the history, so that the pass has a reason to ask and something to clear.
    ASSERT_TRUE(PerformAction(new CTestLabelAction(road, u"Main")));
    // Set back so that the value checked at the end comes from the pass and not from the label
    // action.
    MapModified = 0;
    trova_test::TakeServiceCalls();
    trova_test::QueueYesNoAnswer(true);
    EXPECT_TRUE(c.pass());
    const auto calls = trova_test::TakeServiceCalls();
    ASSERT_FALSE(calls.empty());
    // The question has to be the first service call, before any work, and has to name the pass in
    // quotes.
    EXPECT_NE(calls.front().find(std::string("'") + c.name + "'"), std::string::npos) << calls.front();
    EXPECT_TRUE(UndoList.empty());
    EXPECT_TRUE(RedoList.empty());
    EXPECT_EQ(MapModified, 1);
  }
}

}  // namespace
