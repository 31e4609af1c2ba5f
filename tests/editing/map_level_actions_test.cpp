/*
 * Applies the actions that change the map as a whole (insert, remove or change a level, edit the
 * header, replace the type set) and checks their results, undo and failures. Some tests call an
 * action's Do on the map in place, others go through the functions that also handle history,
 * messages and repainting. Level insertion, level removal and the deep type set change work on a
 * copy and keep the old records for undo; if memory does not suffice, they are offered without
 * undo. State is compared as text that lists tables, flags and items in file order.
 */
#include "editing/actions/map_level_actions.h"

#include <algorithm>

#include "editing_fixture.h"
#include "foundation/out_of_memory.h"
#include "model/map_join.h"
#include "test_type_sets.h"

using namespace editing_test;

namespace {

// Ends with the opening quote of the action's name; Asked adds the name and the closing quote.
const std::string kQuestionHead = "AskYesNo: Please be aware that the action cannot be undone later:\n '";

bool Contains(const std::vector<std::string> &calls, const std::string &line) {
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

bool Asked(const std::vector<std::string> &calls, const std::string &name) {
  // With position 0, rfind can match only at the start of the call, so the text after the name is
  // left open.
  return std::any_of(calls.begin(), calls.end(),
                     [&](const std::string &c) { return c.rfind(kQuestionHead + name + "'", 0) == 0; });
}

// The level tables, the header flag, and per object in file order its flags, end level and the
// level of each element and point item ('d' for a deleted one).
std::string Levels() {
  std::string out = "bits";
  for (uint32_t b : TheMap.bits) out += " " + std::to_string(b);
  out += " zoom";
  for (uint32_t z : TheMap.zoom) out += " " + std::to_string(z);
  out += TheMap.header_is_default ? " default\n" : "\n";
  // Follows the file order links and not the lists per kind, so hidden objects and objects of all
  // kinds appear in one fixed sequence.
  for (const map_object_t *o = TheMap.first_in_file; o; o = o->next_in_file) {
    out += "flags " + std::to_string(o->flags) + " end " + std::to_string(o->end_level) + ":";
    for (const object_element_t &e : o->elements) out += " " + std::to_string(e.level) + (e.deleted ? "d" : "");
    for (const object_point_t &p : o->points) out += " " + std::to_string(p.level) + (p.deleted ? "d" : "");
    out += "\n";
  }
  return out;
}

// The coordinates are the same for each element, as these tests look only at levels and flags.
object_element_t OnLevel(uint8_t level, uint8_t deleted = 0) {
  object_element_t e = Element({{0, 0}, {1, 1}}, 0, level);
  e.deleted = deleted;
  return e;
}

object_point_t ItemOnLevel(uint8_t level, uint8_t deleted = 0) {
  object_point_t p;
  p.level = level;
  p.deleted = deleted;
  return p;
}

class LevelTest : public EditingTest {
 protected:
  // Each kind of object the level passes meet, with the end levels and items given.
  void BuildMap(std::vector<uint32_t> bits, std::vector<uint32_t> zoom) {
    TheMap.bits = std::move(bits);
    TheMap.zoom = std::move(zoom);
    TheMap.header_is_default = 0;
    // A live element on each of two levels and a deleted one, to show that deleted items keep
    // their level.
    line = AddObject(TheMap, kKindPolyline, {OnLevel(0), OnLevel(1), OnLevel(0, 1)});
    line->end_level = 1;
    point = AddObject(TheMap, kKindPoint);
    for (uint8_t l : {0, 2}) AddObjectPointItem(point->points, ItemOnLevel(l));
    AddObjectPointItem(point->points, ItemOnLevel(1, 1));
    point->end_level = 2;
    // Has nothing but level 1, so removing that level has to delete the whole object.
    only_on_1 = AddObject(TheMap, kKindPolygon, {OnLevel(1)});
    // The waypoint, the deleted object and the one from a detached file are here to be left alone
    // by the level passes.
    waypoint = AddPoint(TheMap, 1, 1, kObjWaypoint);
    waypoint->points[0].level = 1;
    deleted = AddObject(TheMap, kKindPolyline, {OnLevel(1)});
    deleted->flags = kObjDeleted;
    deleted->end_level = 1;
    file_ref_t &file = TheMap.source_files.emplace_back();
    file.detached = 1;
    detached = AddObject(TheMap, kKindPolyline, {OnLevel(2)});
    detached->source_file = &file;
  }
  map_object_t *line = nullptr, *point = nullptr, *only_on_1 = nullptr, *waypoint = nullptr, *deleted = nullptr,
               *detached = nullptr;
};

// The actions' own Do, on the map in place: hidden objects are still there to look at.
TEST_F(LevelTest, InsertAndRemoveMoveItemsAndEndLevels) {
  const std::string kObjects[] = {
      // line, point, only_on_1, waypoint, deleted, detached
      "flags 0 end 1: 0 1 0d\n", "flags 0 end 2: 0 2 1d\n", "flags 0 end 0: 1\n",
      "flags 8 end 0: 1\n",      "flags 1 end 1: 1\n",      "flags 0 end 0: 2\n",
  };
  struct Case {
    const char *what;
    std::vector<uint32_t> bits, zoom;
    bool insert;
    uint32_t level;
    bool done;
    std::string after;
  };
  // The last three objects look the same after each successful case, whatever happens to the
  // levels.
  const std::string kUntouched = kObjects[3] + kObjects[4] + kObjects[5];
  // Inserting at 0 moves live items and end levels up by one, so the line's 0 1 becomes 1 2 while
  // its deleted element stays at 0. Inserting at 2 between 22 and 19 bits takes the mean 20.5 cut
  // to 20, and between zooms 1 and 4 the mean 2.5 cut to 2. Removing level 1 deletes its items and
  // lowers those above it. Removing level 0 of two leaves one level, so the point's end level
  // falls from 2 to 0.
  const Case cases[] = {
      {"insert at 0", {22, 20}, {1, 3}, true, 0, true,
       "bits 24 22 20 zoom 0 1 3\n"
       "flags 0 end 2: 1 2 0d\nflags 0 end 3: 1 3 1d\nflags 0 end 1: 2\n" + kUntouched},
      {"insert at 2 takes the mean", {24, 22, 19}, {0, 1, 4}, true, 2, true,
       "bits 24 22 20 19 zoom 0 1 2 4\n"
       "flags 0 end 1: 0 1 0d\nflags 0 end 3: 0 3 1d\nflags 0 end 0: 1\n" + kUntouched},
      {"insert without levels", {}, {}, true, 7, true,
       "bits 21 20 zoom 0 1\n" + kObjects[0] + kObjects[1] + kObjects[2] + kUntouched},
      {"insert past the tables", {22, 20}, {0, 1}, true, 2, false, ""},
      {"remove level 1 of 3", {24, 22, 20}, {0, 1, 2}, false, 1, true,
       "bits 24 20 zoom 0 2\n"
       "flags 0 end 1: 0 1d 0d\nflags 0 end 1: 0 1 1d\nflags 1 end 0: 1d\n" + kUntouched},
      {"remove level 0 keeps end levels within the levels left", {24, 22}, {0, 1}, false, 0, true,
       "bits 22 zoom 1\n"
       "flags 0 end 0: 0d 0 0d\nflags 0 end 0: 0d 1 1d\nflags 0 end 0: 0\n" + kUntouched},
      {"remove past the tables", {24, 22, 20}, {0, 1, 2}, false, 3, false, ""},
      {"remove with a short zoom table", {24, 22, 20}, {0, 1}, false, 2, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditingState();
    BuildMap(c.bits, c.zoom);
    // A map without level tables starts with a default header; the expected text has no such mark,
    // so the insertion must clear the flag.
    if (c.bits.empty()) TheMap.header_is_default = 1;
    const std::string before = Levels();
    std::unique_ptr<CEditAction> action;
    if (c.insert)
      action = std::make_unique<CInsertLevelAction>(c.level);
    else
      action = std::make_unique<CRemoveLevelAction>(c.level);
    EXPECT_EQ(action->GetUndoMode(), kUndoByBackup);
    EXPECT_EQ(action->Do(), c.done);
    // A refused action has to leave the tables and all objects exactly as they were.
    EXPECT_EQ(Levels(), c.done ? c.after : before);
  }
}

// What a removal deletes no longer counts in the boxes, areas and the polygon order.
TEST_F(LevelTest, RemovalMeasuresTheObjectsItChanged) {
  TheMap.bits = {24, 22, 20};
  TheMap.zoom = {0, 1, 2};
  // The large square on level 1 puts its polygon ahead of the middle one. Without it only the
  // square of side 1 counts, which is smaller than the middle polygon's side of 2, so the order
  // turns round.
  object_element_t big = Square(10, 10, 5), small = Square(0, 0, 1);
  big.level = 1;
  map_object_t *shrinking = AddPolygon({small, big});
  map_object_t *middle = AddPolygon({Square(0, 0, 2)});
  SortObjectsByArea(TheMap.lists[kKindPolygon]);
  ASSERT_EQ(FirstObject(kKindPolygon), shrinking);
  ASSERT_TRUE(CRemoveLevelAction(1).Do());
  EXPECT_EQ(shrinking->bbox.x1, 1.0f);
  EXPECT_EQ(shrinking->bbox.y1, 1.0f);
  EXPECT_LT(shrinking->area_key, middle->area_key);
  EXPECT_EQ(FirstObject(kKindPolygon), middle);
}

TEST_F(LevelTest, NamesCarryTheLevel) {
  EXPECT_EQ(NameOf(CInsertLevelAction(0)), "Insert level 0");
  EXPECT_EQ(NameOf(CRemoveLevelAction(9)), "Remove level 9");
  // Only the level appears in the name, not the new bits and zoom.
  EXPECT_EQ(NameOf(CChangeLevelAction(3, 20, 2)), "Change level 3");
  // The name is added to the text already there, so a caller can put words in front of it.
  pstring text(u"x ");
  CInsertLevelAction(1).GetName(text);
  EXPECT_EQ(ToUtf8(text.c_str()), "x Insert level 1");
}

TEST_F(LevelTest, InsertAndRemoveAreUndoneThroughTheBackup) {
  BuildMap({24, 22, 20}, {0, 1, 2});
  // Each round ends with an undo, so the removal starts from the same map as the insertion did.
  for (bool insert : {true, false}) {
    SCOPED_TRACE(insert);
    const std::string before = Levels();
    // Addresses of the records, to tell the restored originals from copies with equal content.
    const std::vector<const map_object_t *> records = FileOrder(TheMap);
    trova_test::TakeServiceCalls();
    EXPECT_TRUE(insert ? InsertLevel(1) : RemoveLevel(1));
    auto calls = trova_test::TakeServiceCalls();
    EXPECT_TRUE(Contains(calls, "RedrawMap"));
    EXPECT_TRUE(Contains(calls, "RebuildLevelMenu"));
    const std::string after = Levels();
    EXPECT_NE(after, before);
    UndoLastAction();
    EXPECT_EQ(Levels(), before);
    EXPECT_EQ(FileOrder(TheMap), records);  // the very records, not copies
    // Compared by text only, since the redo need not bring back particular records.
    RedoLastAction();
    EXPECT_EQ(Levels(), after);
    UndoLastAction();
  }
}

TEST_F(LevelTest, FailingIndexIsReportedAndStillRepaints) {
  BuildMap({24, 22}, {0, 1});
  const std::string before = Levels();
  trova_test::TakeServiceCalls();
  // The map has levels 0 and 1, so 2 is the first index that fails.
  EXPECT_FALSE(RemoveLevel(2));
  EXPECT_FALSE(InsertLevel(5));
  EXPECT_FALSE(ChangeLevelSettings(2, 18, 3));
  // Each failure names its action and repaints. Only insertion and removal also rebuild the level
  // menu, since changing a level's settings does not alter how many there are.
  const std::vector<std::string> expected = {
      "ShowError: The action failed:\n Remove level 2.", "RedrawMap", "RebuildLevelMenu",
      "ShowError: The action failed:\n Insert level 5.", "RedrawMap", "RebuildLevelMenu",
      "ShowError: The action failed:\n Change level 2.", "RedrawMap"};
  std::vector<std::string> calls = trova_test::TakeServiceCalls();
  // These calls say nothing about the error report, so they are taken out before the exact
  // comparison.
  std::erase_if(calls, [](const std::string &c) { return c == "EndProgress" || c == "ClearGpsRoadLock"; });
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Levels(), before);
  // A failed action leaves no history entry and does not mark the map modified.
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(MapModified, 0);
}

TEST_F(LevelTest, ChangeLevelWritesBothTablesAndUndoes) {
  BuildMap({24, 22}, {0, 1});
  // Set by hand so that the undo has a flag to restore along with the two tables.
  TheMap.header_is_default = 1;
  EXPECT_TRUE(ChangeLevelSettings(1, 18, 3));
  EXPECT_EQ(TheMap.bits, (std::vector<uint32_t>{24, 18}));
  EXPECT_EQ(TheMap.zoom, (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(TheMap.header_is_default, 0);  // the saver writes the levels now
  UndoLastAction();
  EXPECT_EQ(TheMap.bits, (std::vector<uint32_t>{24, 22}));
  EXPECT_EQ(TheMap.zoom, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(TheMap.header_is_default, 1);
  RedoLastAction();
  EXPECT_EQ(TheMap.bits, (std::vector<uint32_t>{24, 18}));
}

// Free memory must be above what the copy takes on the heap, not just above the estimate.
TEST_F(LevelTest, BackupThatDoesNotFitAsksNamingTheAction) {
  BuildMap({22, 20}, {0, 1});
  // Leaves one entry in the history, which has to survive the refused insertion.
  ASSERT_TRUE(ChangeLevelSettings(0, 23, 0));
  const uint32_t estimate = EstimateMapMemory();
  EXPECT_GT(BackupMemoryNeeded(TheMap), estimate);
  // Both values are still too small: the first is only the estimate, the second exactly what the
  // copy needs, and free memory has to exceed that.
  for (uint64_t probe : {uint64_t{estimate}, BackupMemoryNeeded(TheMap)}) {
    SCOPED_TRACE(probe);
    FakeFreeMemory = static_cast<size_t>(probe);
    const std::string before = Levels();
    trova_test::TakeServiceCalls();
    // The answer is No, so the insertion returns false and neither the levels nor the history
    // change.
    trova_test::QueueYesNoAnswer(false);
    EXPECT_FALSE(InsertLevel(0));
    EXPECT_TRUE(Asked(trova_test::TakeServiceCalls(), "Insert level 0"));
    EXPECT_EQ(Levels(), before);
    EXPECT_EQ(UndoList.size(), 1u);
  }
}

// Runs as the progress hook, so the exception comes out of the copy's own progress report, when
// part of the copy already exists.
void FailAtHalfWay(int32_t percent) {
  if (percent >= 50) throw COutOfMemory(4096, 0);
}

// An allocation failing in the middle of the copy: the action is offered as one that cannot be
// undone; No leaves everything as it was, Yes applies it in place and clears the history.
TEST_F(LevelTest, CopyRunningOutOfMemoryOffersTheActionWithoutUndo) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ResetEditingState();
    BuildMap({22, 20}, {0, 1});
    for (int i = 0; i < 8; ++i) AddObject(TheMap, kKindPolyline, {OnLevel(0)});
    // Gives the history one entry: No must keep it, Yes must clear it.
    ASSERT_TRUE(ChangeLevelSettings(0, 23, 0));
    MapModified = 0;
    const std::string before = Levels();
    const std::vector<const map_object_t *> records = FileOrder(TheMap);
    trova_test::TakeServiceCalls();
    trova_test::SetProgressHook(FailAtHalfWay);
    trova_test::QueueYesNoAnswer(yes);
    EXPECT_EQ(InsertLevel(0), yes);
    trova_test::SetProgressHook(nullptr);
    EXPECT_TRUE(Asked(trova_test::TakeServiceCalls(), "Insert level 0"));
    // The same records in both cases. After No the half-made copy is gone, and after Yes the
    // insertion worked on the originals.
    EXPECT_EQ(FileOrder(TheMap), records);
    if (yes) {
      // The change made 22 into 23, and the insertion then put 24 in front.
      EXPECT_EQ(TheMap.bits, (std::vector<uint32_t>{24, 23, 20}));
      EXPECT_TRUE(UndoList.empty());
      EXPECT_EQ(MapModified, 1);
    } else {
      EXPECT_EQ(Levels(), before);
      EXPECT_EQ(UndoList.size(), 1u);
      EXPECT_EQ(MapModified, 0);
    }
  }
}

class HeaderTest : public EditingTest {};

TEST_F(HeaderTest, ChangeAndUndoGiveTheHeadersBack) {
  TheMap.header.name = u"Old";
  TheMap.header.other_keys[u"Foo"] = u"1";
  map_header_t old_header;
  // Kept apart from the map, so that the undo can be compared with the header as it was before the
  // change.
  CopyMapHeader(old_header, TheMap.header);
  // Starts as a full copy, because the whole header is replaced and not just the fields edited
  // here.
  map_header_t header;
  CopyMapHeader(header, TheMap.header);
  header.name = u"New";
  header.code_page = 1251;
  header.tre_margin = 0.5f;
  header.other_keys.clear();
  header.other_keys[u"Bar"] = u"2";
  ASSERT_TRUE(ChangeMapHeader(header));
  EXPECT_EQ(NameOf(*UndoList.back()), "Change map header");
  EXPECT_TRUE(EqualMapHeaders(TheMap.header, header));
  EXPECT_EQ(TheMap.header.other_keys, header.other_keys);
  // A header that was never read is written by the next save once it has been edited.
  EXPECT_EQ(TheMap.header_is_default, 0);
  UndoLastAction();
  EXPECT_TRUE(EqualMapHeaders(TheMap.header, old_header));
  EXPECT_EQ(TheMap.header.other_keys, old_header.other_keys);
  // The undo restores the flag too, so the header again counts as one that was never read.
  EXPECT_EQ(TheMap.header_is_default, 1);
  RedoLastAction();
  EXPECT_TRUE(EqualMapHeaders(TheMap.header, header));
}

class TypeSetTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // One test calls SetUp a second time, so pointers from the first map have to go.
    objects.clear();
    TheMap.type_set = &TestSetA.set;
    // One object of each kind with codes 1, 2 and 3, each with its label marked as placed.
    for (unsigned kind = 0; kind < 3; ++kind) {
      objects.push_back(AddObject(TheMap, kind, {}, static_cast<uint16_t>(kind + 1)));
      objects.back()->flags = kObjLabelPlaced;
    }
    // Code 4 becomes 5 in the conversion, for which the second type set has no type of its own.
    objects.push_back(AddObject(TheMap, kKindPoint, {}, 4));
    waypoint = AddObject(TheMap, kKindPoint, {}, 2);
    waypoint->flags = kObjWaypoint;
    deleted = AddObject(TheMap, kKindPolyline, {}, 2);
    deleted->flags = kObjDeleted;
    MapModified = 0;
  }
  // Writes the set's name, then for each object in file order its code and type name, with a star
  // for a generic type and a p for a placed label.
  std::string Types() const {
    std::string out = ToUtf8(TheMap.type_set->name);
    for (const map_object_t *o = TheMap.first_in_file; o; o = o->next_in_file)
      out += " " + std::to_string(o->type_code) + ":" + ToUtf8(o->type->name) + (o->type->generic ? "*" : "") +
             (o->flags & kObjLabelPlaced ? "p" : "");
    return out;
  }
  std::vector<map_object_t *> objects;
  map_object_t *waypoint = nullptr, *deleted = nullptr;
};

TEST_F(TypeSetTest, PlainChangeTouchesNoObject) {
  const std::string before = Types();
  ASSERT_TRUE(ChangeTypeSet(&TestSetB.set, false));
  EXPECT_EQ(NameOf(*UndoList.back()), "change type set");
  EXPECT_EQ(TheMap.type_set, &TestSetB.set);
  // The objects still point to types of the old set, since only the map's own pointer has changed.
  EXPECT_EQ(objects[0]->type->owner, &TestSetA.set);
  // Both set names are six characters long, so this cuts them off and compares the objects alone.
  EXPECT_EQ(Types().substr(6), before.substr(6));
  UndoLastAction();
  EXPECT_EQ(Types(), before);
  RedoLastAction();
  EXPECT_EQ(TheMap.type_set, &TestSetB.set);
}

TEST_F(TypeSetTest, DeepChangeRecodesLiveMapObjectsAndUndoesByTheBackup) {
  // The converter is available while this object lives, and only from the first set to the second;
  // the other direction finds none.
  ScopedTestConverter converter;
  EXPECT_EQ(FindTypeSetConverter(&TestSetA.set, &TestSetB.set), &TestConvert);
  EXPECT_EQ(FindTypeSetConverter(&TestSetB.set, &TestSetA.set), nullptr);
  const std::string before = Types();
  CChangeTypeSetDeepAction in_place(&TestSetB.set);
  ASSERT_TRUE(in_place.Do());
  // Run in place, live map objects go from codes 1, 2, 3 and 4 to 2, 3, 4 and 5 and lose their
  // placed labels, while the waypoint and the deleted object keep code and type. The last code
  // gets a generic type.
  EXPECT_EQ(Types(), "Test B 2:Test B 3:Test B 4:Test B 5:Unknown* 2:Test A 2:Test A");
  ResetEditingState();
  // Builds the same objects again, so that the second run starts from unconverted codes and the
  // text taken above still applies.
  SetUp();
  ASSERT_TRUE(ChangeTypeSet(&TestSetB.set, true));
  EXPECT_EQ(Types(), "Test B 2:Test B 3:Test B 4:Test B 5:Unknown* 2:Test A");  // the copy drops the deleted one
  UndoLastAction();
  EXPECT_EQ(Types(), before);
  // The undo puts the original record back in its list, not a converted copy.
  EXPECT_EQ(FirstObject(kKindPoint), objects[0]);
}

TEST_F(TypeSetTest, DeepChangeWithoutAConverterFailsAndChangesNothing) {
  const std::string before = Types();
  trova_test::TakeServiceCalls();
  // No converter is registered here, so a deep change has no way to map the codes and is refused
  // before an object is touched.
  EXPECT_FALSE(ChangeTypeSet(&TestSetB.set, true));
  EXPECT_TRUE(Contains(trova_test::TakeServiceCalls(), "ShowError: The action failed:\n change type set."));
  EXPECT_EQ(Types(), before);
  EXPECT_EQ(FirstObject(kKindPoint), objects[0]);
  EXPECT_EQ(MapModified, 0);
}

}  // namespace
