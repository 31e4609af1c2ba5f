/*
 * Checks joining a loaded map to TheMap, an action that cannot be undone and therefore empties the
 * history. The tests perform it both directly through NewAddMapAction and through AddMapFile, and
 * read the recorded service calls to see whether the user was asked first. The last test joins a
 * real GDB file, destroys the source map, and then runs a whole-map action through do, undo and
 * redo, checking that pointers between records still lead into TheMap.
 */
#include "editing/actions/add_map.h"

#include <memory>

#include "editing_fixture.h"
#include "formats/file_types.h"
#include "formats/wtr/ms_loaders.h"
#include "model/object_extra.h"
#include "model/wtr_records.h"
#include "support/test_paths.h"

using namespace editing_test;

namespace {

// TheMap starts with one point and the map to be joined has a point and a polygon, so a completed
// join gives three objects.
class AddMapTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    mine = AddPoint(TheMap, 1, 1);
    AddPoint(loaded, 5, 5);
    AddObject(loaded, kKindPolygon, {Square(0, 0, 2)});
  }
  size_t ObjectCount() const {
    size_t n = 0;
    for (const object_list_t &list : TheMap.lists) n += list.objects.size();
    return n;
  }
  map_object_t *mine = nullptr;
  map_data_t loaded;
};

TEST_F(AddMapTest, JoinWithoutHistoryAsksNothing) {
  CEditAction *action = NewAddMapAction(&loaded);
  EXPECT_EQ(NameOf(*action), "Add File");
  EXPECT_EQ(action->GetUndoMode(), kUndoNever);
  ASSERT_TRUE(PerformAction(action));
  // The complete list of calls: no AskYesNo appears, because there is no history to lose.
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{"UpdateMenuState"}));
  EXPECT_EQ(ObjectCount(), 3u);
  EXPECT_TRUE(UndoList.empty());
  EXPECT_TRUE(RedoList.empty());
  EXPECT_EQ(MapModified, 1);
}

TEST_F(AddMapTest, JoinAfterAnEditAsksFirst) {
  // The refusal comes first. It must leave the loaded map whole, since the second pass joins that
  // same map and expects its two objects.
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ResetEditingState();
    mine = AddPoint(TheMap, 1, 1);
    ASSERT_TRUE(PerformAction(new CTestLabelAction(mine, u"mine")));
    MapModified = 0;
    // Drains the calls made during preparation, so that calls[0] below is the question.
    trova_test::TakeServiceCalls();
    trova_test::QueueYesNoAnswer(yes);
    EXPECT_EQ(AddMapFile(&loaded), yes);
    const auto calls = trova_test::TakeServiceCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0],
              "AskYesNo: Please be aware that the action cannot be undone later:\n 'Add File'.\n\nDo you want to "
              "continue?\n(Press YES to apply the action or NO to cancel it.)");
    EXPECT_EQ(ObjectCount(), yes ? 3u : 1u);
    EXPECT_EQ(UndoList.size(), yes ? 0u : 1u);  // the Undo item names nothing after a join
    EXPECT_EQ(MapModified, yes ? 1 : 0);
    EXPECT_EQ(Label(*mine), "mine");
  }
}

// Every waypoint a route names is a record of TheMap.
bool RouteLinksAreLive() {
  // Counted so that a map without any linked route gives false; otherwise the check could pass
  // without having looked at anything.
  size_t linked = 0;
  for (const map_object_t &route : TheMap.lists[kKindPolyline].objects) {
    if (!IsRouteObject(route) || !route.extra) continue;
    // The wtr pointer may hold another type of record, and the cast then gives null and the route
    // is skipped.
    const auto *info = dynamic_cast<const route_info_t *>(route.extra->wtr);
    if (!info) continue;
    for (const map_object_t *w : info->waypoints) {
      if (!w) continue;
      bool found = false;
      // The waypoint pointer is compared by address and not followed, so the search also works
      // when it no longer leads to a record.
      for (const map_object_t &o : TheMap.lists[kKindPoint].objects) found = found || &o == w;
      if (!found) return false;
      ++linked;
    }
  }
  return linked > 0;
}

// A file written by another program, joined, then changed by a whole-map action: the route's
// waypoints stay records of the live map through Do, Undo and Redo.
TEST_F(AddMapTest, JoinedFileThroughABackup) {
  {
    map_data_t file;
    const std::vector<unsigned char> bytes = trova_test::ReadFileBytes(trova_test::SharedData("gdb/sample.gdb"));
    std::unique_ptr<CMapLoader> loader(CreateGdbLoader());
    ASSERT_EQ(loader->Load(bytes.data(), bytes.size(), u"sample.gdb", &file), kLoadDone);
    // Removes the point that SetUp added, so the 199 points counted below are the file's own.
    ClearMapData(TheMap);
    ASSERT_TRUE(AddMapFile(&file));
  }  // the loader thread destroys its map
  ASSERT_EQ(TheMap.lists[kKindPoint].objects.size(), 199u);
  ASSERT_TRUE(RouteLinksAreLive());
  map_object_t *first = FirstObject(kKindPoint);
  const std::string name = Label(*first);
  Selection = {WholeObject(first)};

  ASSERT_TRUE(PerformAction(NewDeepRelabel(u"renamed", true)));
  EXPECT_TRUE(RouteLinksAreLive());
  EXPECT_EQ(Label(*FirstObject(kKindPoint)), "renamed");
  UndoLastAction();
  // Undo has to bring back the original records at their old addresses, not equal copies; the
  // selection and route links depend on that.
  EXPECT_EQ(FirstObject(kKindPoint), first);
  EXPECT_EQ(Label(*first), name);
  EXPECT_TRUE(RouteLinksAreLive());
  EXPECT_TRUE(Selection.empty());  // as right after Do, which emptied it
  // Selects a record that the redo is about to replace. Afterwards the selection must not name it
  // unless it is still part of the map.
  Selection = {WholeObject(first)};
  RedoLastAction();
  EXPECT_TRUE(RouteLinksAreLive());
  EXPECT_TRUE(SelectionNamesOnlyLiveRecords());
}

}  // namespace
