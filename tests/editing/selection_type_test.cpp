/*
 * Checks changing the type of the selection: which objects are taken, how many undo entries
 * result, and which type is reported as the current one. A change within the same kind rewrites
 * type_code in place, while a change to another kind hides the objects and makes new ones.
 * Waypoints, tracks, deleted objects and items without an object are passed over.
 */
#include "editing/operations/selection_type.h"

#include "editing_fixture.h"
#include "model/garmin_types.h"

using namespace editing_test;

namespace {

class ChangeSelectionTypeTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
  }
  static map_object_t *Park(float x) {
    map_object_t *o = AddObject(TheMap, kKindPolygon, {Square(x, 0, 1)}, 0x17);
    o->label = u"Park";
    RefreshObjectGeometry(*o, TheMap, true);
    return o;
  }
};

TEST_F(ChangeSelectionTypeTest, TwoPolygonsRetypedAreOneEntry) {
  map_object_t *a = Park(0), *b = Park(5);
  map_object_t *waypoint = AddPoint(TheMap, 0, 0, kObjWaypoint);
  Selection = {WholeObject(a), WholeObject(waypoint), WholeObject(b)};
  ChangeSelectionType(0x3c, kKindPolygon);
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList.back()), "change type [multiple objects]");
  EXPECT_EQ(a->type_code, 0x3c);
  EXPECT_EQ(b->type_code, 0x3c);
  EXPECT_EQ(waypoint->type_code, 0);
  EXPECT_EQ(trova_test::TakeServiceCalls().back(), "RedrawMap");
  // Both have it now: nothing to record.
  ChangeSelectionType(0x3c, kKindPolygon);
  EXPECT_EQ(UndoList.size(), 1u);
  UndoLastAction();
  EXPECT_EQ(a->type_code, 0x17);
  EXPECT_EQ(b->type_code, 0x17);
}

TEST_F(ChangeSelectionTypeTest, OneObjectIsOneEntryOfItsOwnName) {
  map_object_t *a = Park(0), *hidden = Park(5);
  // The deleted object stands first but does not count, so the entry is named after the one object
  // left and not as multiple objects.
  hidden->flags |= kObjDeleted;
  Selection = {WholeObject(hidden), WholeObject(a)};
  ChangeSelectionType(0x3c, kKindPolygon);
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList.back()).substr(0, 18), "change type [Park ");
  EXPECT_EQ(hidden->type_code, 0x17);
}

TEST_F(ChangeSelectionTypeTest, AnotherKindConvertsEachObject) {
  map_object_t *a = Park(0), *b = Park(5);
  Selection = {WholeObject(a), WholeObject(b)};
  ChangeSelectionType(0x06, kKindPolyline);
  ASSERT_EQ(UndoList.size(), 1u);
  // The converted originals stay in the map as hidden objects, so the new lines are counted by
  // code 0x06 among the live ones.
  EXPECT_TRUE(IsObjectHidden(*a));
  EXPECT_TRUE(IsObjectHidden(*b));
  size_t lines = 0;
  for (const map_object_t &o : TheMap.lists[kKindPolyline].objects) lines += !IsObjectHidden(o) && o.type_code == 0x06;
  EXPECT_EQ(lines, 2u);
}

TEST_F(ChangeSelectionTypeTest, TheFirstRetypableObjectGivesKindAndCode) {
  // Start values other than 0 show that an empty selection still writes both outputs.
  int kind = -1;
  uint16_t code = 1;
  TypeOfFirstRetypableObject(kind, code);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(code, 0);
  map_object_t *track = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})}, 0x05);
  track->flags = kObjTrack;
  map_object_t *park = Park(0);
  Selection = {WholeObject(track), selection_item_t{nullptr, nullptr, -1, {0, 0}, nullptr}, WholeObject(park)};
  TypeOfFirstRetypableObject(kind, code);
  EXPECT_EQ(kind, kKindPolygon);
  EXPECT_EQ(code, 0x17);
}

}  // namespace
