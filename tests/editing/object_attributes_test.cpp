/*
 * Checks the functions that set one attribute of a map object, each call putting one entry on
 * UndoList. A table takes the attributes through the same cycle of set, undo and redo, reading
 * some from the object and others from its extra record. The kObjModified flag is followed as
 * well: a change sets it, and undo returns it to what it was before.
 */
#include "editing/actions/object_attributes.h"

#include <functional>

#include "editing_fixture.h"
#include "model/object_extra.h"

using namespace editing_test;

namespace {

class ObjectAttributesTest : public EditingTest {};

// Global because CountPlacement is handed only the object; a test has to zero it before counting.
int placements = 0;
void CountPlacement(map_object_t &object) {
  ++placements;
  object.flags |= kObjLabelPlaced;
}

TEST_F(ObjectAttributesTest, RenameUndoAndTheNameFollowingTheLabel) {
  // A record of our own, so that the placement can be counted.
  type_desc_t record = TheMap.type_set->records[0];
  record.place_label = CountPlacement;
  map_object_t *point = AddPoint(TheMap, 1, 1);
  // Only this point uses the copied record, so placements of other objects are not counted.
  point->type = &record;
  point->label = u"Old";
  placements = 0;
  ASSERT_TRUE(RenameObject(point, u"New"));
  EXPECT_EQ(Label(*point), "New");
  // One placement for the rename and a second for its undo: each puts another text in the label,
  // which then has to be placed again.
  EXPECT_EQ(placements, 1);
  EXPECT_EQ(point->flags & kObjModified, kObjModified);
  // Read when shown: the label in force.
  EXPECT_EQ(NameOf(*UndoList.back()), "rename [New (Unknown)]");
  UndoLastAction();
  EXPECT_EQ(Label(*point), "Old");
  EXPECT_EQ(placements, 2);
  EXPECT_EQ(point->flags & kObjModified, 0);
  EXPECT_EQ(NameOf(*RedoList.back()), "rename [Old (Unknown)]");
  // Already modified: the flag stays through undo.
  point->flags |= kObjModified;
  ASSERT_TRUE(RenameObject(point, u"Other"));
  UndoLastAction();
  EXPECT_EQ(point->flags & kObjModified, kObjModified);
}

// Each row sets one attribute and reads it back: Do gives `now`, Undo the value before.
TEST_F(ObjectAttributesTest, EachCreatorChangesItsFieldAndUndoPutsItBack) {
  // The rows compare only the addresses of these three, so they need no content.
  city_t city;
  zip_t zip;
  highway_t highway;
  struct Case {
    const char *name;
    std::function<void(map_object_t *)> set;
    std::function<std::string(const map_object_t &)> read;
    std::string before, now;
  };
  auto text = [](const pstring &p) { return ToUtf8(p.c_str()); };
  // Dereferences the extra record unchecked, so a row's read may run only after its set has made
  // the record; undo leaves the record in place.
  auto extra = [](const map_object_t &o) -> const object_extra_t & { return *o.extra; };
  // The end level row passes 0x103, which is 259, and reads back 3, so only the low byte is kept.
  // The flag rows mask out their own bit, since kObjModified changes in the same word. Description
  // and street share the field street_desc and differ only in the name of their entry.
  const Case cases[] = {
      {"change comment [Elm (Unknown)]", [](map_object_t *o) { SetObjectComment(o, u"note"); },
       [=](const map_object_t &o) { return text(o.comment); }, "", "note"},
      {"set end level for [Elm (Unknown)]", [](map_object_t *o) { SetObjectEndLevel(o, 0x103); },
       [](const map_object_t &o) { return std::to_string(o.end_level); }, "0", "3"},
      {"set indexed city [Elm (Unknown)]", [](map_object_t *o) { SetIndexedCity(o, true); },
       [](const map_object_t &o) { return std::to_string(o.flags & kObjCity); }, "0", "128"},
      {"set direction for [Elm (Unknown)]", [](map_object_t *o) { SetDirIndicator(o, true); },
       [](const map_object_t &o) { return std::to_string(o.flags & kObjDirIndicator); }, "0", "64"},
      {"change routeparam for [Elm (Unknown)]", [](map_object_t *o) { SetObjectRouteParam(o, 0x43); },
       [=](const map_object_t &o) { return std::to_string(extra(o).route_params); }, "0", "67"},
      {"change hw for [Elm (Unknown)]", [&](map_object_t *o) { SetObjectHighway(o, &highway); },
       [&](const map_object_t &o) { return std::string(extra(o).highway == &highway ? "hw" : "none"); }, "none",
       "hw"},
      {"change zip for [Elm (Unknown)]", [&](map_object_t *o) { SetObjectZip(o, &zip); },
       [&](const map_object_t &o) { return std::string(extra(o).zip == &zip ? "zip" : "none"); }, "none", "zip"},
      {"change city for [Elm (Unknown)]", [&](map_object_t *o) { SetObjectCity(o, &city); },
       [&](const map_object_t &o) { return std::string(extra(o).city == &city ? "city" : "none"); }, "none",
       "city"},
      {"change phone for [Elm (Unknown)]", [](map_object_t *o) { SetObjectPhone(o, u"555"); },
       [=](const map_object_t &o) { return text(extra(o).phone); }, "", "555"},
      {"change description for [Elm (Unknown)]", [](map_object_t *o) { SetObjectDescription(o, u"Exit 4"); },
       [=](const map_object_t &o) { return text(extra(o).street_desc); }, "", "Exit 4"},
      {"change street for [Elm (Unknown)]", [](map_object_t *o) { SetObjectStreet(o, u"Elm St"); },
       [=](const map_object_t &o) { return text(extra(o).street_desc); }, "", "Elm St"},
      {"change number for [Elm (Unknown)]", [](map_object_t *o) { SetObjectHouseNumber(o, u"12a"); },
       [=](const map_object_t &o) { return text(extra(o).house_number); }, "", "12a"},
      {"change extra for [Elm (Unknown)]", [](map_object_t *o) { SetObjectExtraKeys(o, u"Key=1\r\n"); },
       [=](const map_object_t &o) { return text(extra(o).other_keys); }, "", "Key=1\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // An empty history for each row makes the count of one below prove that the creator records a
    // single step.
    ResetEditingState();
    map_object_t *o = AddObject(TheMap, kKindPolyline, {Element({{0, 0}, {1, 1}})});
    // Set directly and not through RenameObject, which would add an entry of its own.
    o->label = u"Elm";
    c.set(o);
    ASSERT_EQ(UndoList.size(), 1u);
    EXPECT_EQ(NameOf(*UndoList.back()), c.name);
    EXPECT_EQ(c.read(*o), c.now);
    EXPECT_EQ(o->flags & kObjModified, kObjModified);
    UndoLastAction();
    EXPECT_EQ(c.read(*o), c.before);
    EXPECT_EQ(o->flags & kObjModified, 0);
    RedoLastAction();
    EXPECT_EQ(c.read(*o), c.now);
  }
}

TEST_F(ObjectAttributesTest, AnExtraRecordMadeForAChangeStaysEmptyAfterUndo) {
  map_object_t *o = AddPoint(TheMap, 0, 0);
  SetObjectPhone(o, u"123");
  UndoLastAction();
  // Undo empties the field but keeps the record, so code that finds an extra record can't conclude
  // that any of its values is set.
  ASSERT_NE(o->extra, nullptr);
  EXPECT_TRUE(o->extra->phone.empty());
  EXPECT_EQ(o->extra->road_id, -1);
  // The same value still records an entry and marks the object.
  SetObjectPhone(o, u"");
  // The undone entry has left UndoList, so the one counted here is the change from empty to empty.
  EXPECT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(o->flags & kObjModified, kObjModified);
  // A null city clears the city; undo puts the old one back.
  city_t city;
  // Set behind the history's back, so the action itself has to remember the old pointer for undo.
  o->extra->city = &city;
  SetObjectCity(o, nullptr);
  EXPECT_EQ(o->extra->city, nullptr);
  UndoLastAction();
  EXPECT_EQ(o->extra->city, &city);
}

}  // namespace
