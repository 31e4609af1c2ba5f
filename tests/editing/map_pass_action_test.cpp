/*
 * Runs a whole-map pass through PerformMapPass and checks what it leaves in the label, UndoList,
 * MapModified and the recorded service calls. With an empty history the pass starts at once;
 * otherwise it asks first, so a test queues the yes/no answer before calling RunPass. The runs
 * counter tells a refused pass from one that ran.
 */
#include "editing/actions/map_pass_action.h"

#include "editing_fixture.h"

using namespace editing_test;

namespace {

const std::string kQuestion =
    "AskYesNo: Please be aware that the action cannot be undone later:\n 'relabel everything'.\n\nDo you want to "
    "continue?\n(Press YES to apply the action or NO to cancel it.)";

class MapPassActionTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    point = AddPoint(TheMap, 1, 1);
  }
  // Relabels the point; returns `result` as an interrupted pass would return false.
  bool RunPass(bool result = true) {
    // The lambda relabels the point before it returns, so even a false result leaves a changed
    // map.
    return PerformMapPass(u"relabel everything", [this, result](map_data_t &map) {
      ++runs;
      EXPECT_EQ(&map, &TheMap);
      point->label = u"passed";
      return result;
    });
  }
  map_object_t *point = nullptr;
  int runs = 0;
};

TEST_F(MapPassActionTest, WithoutHistoryRunsUnaskedAndMarksTheMapModified) {
  ASSERT_TRUE(RunPass());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Label(*point), "passed");
  EXPECT_EQ(MapModified, 1);
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{"UpdateMenuState", "RedrawMap"}));
}

TEST_F(MapPassActionTest, AfterAnEditAsksAndClearsTheHistoryOnlyWhenConfirmed) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ResetEditingState();
    point = AddPoint(TheMap, 1, 1);
    runs = 0;
    ASSERT_TRUE(PerformAction(new CTestLabelAction(point, u"edited")));
    UndoLastAction();
    // The first edit was undone, so UndoList holds one entry when the pass asks, and a refusal has
    // to leave that entry and its label.
    ASSERT_TRUE(PerformAction(new CTestLabelAction(point, u"edited again")));
    MapModified = 0;
    // Drained after the edits, so that the first call seen below comes from the pass.
    trova_test::TakeServiceCalls();
    trova_test::QueueYesNoAnswer(yes);
    EXPECT_EQ(RunPass(), yes);
    const auto calls = trova_test::TakeServiceCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), kQuestion);
    EXPECT_EQ(runs, yes ? 1 : 0);
    EXPECT_EQ(Label(*point), yes ? "passed" : "edited again");
    EXPECT_EQ(UndoList.size(), yes ? 0u : 1u);
    EXPECT_EQ(MapModified, yes ? 1 : 0);
  }
}

// An interrupted pass has still changed the map: its history goes and the map is modified,
// and no "action failed" box claims that nothing happened.
TEST_F(MapPassActionTest, AnInterruptedPassStillCountsAsPerformed) {
  ASSERT_TRUE(PerformAction(new CTestLabelAction(point, u"edited")));
  MapModified = 0;
  trova_test::TakeServiceCalls();
  trova_test::QueueYesNoAnswer(true);
  EXPECT_FALSE(RunPass(false));
  // A refused pass returns false too; the new label shows that this one ran.
  EXPECT_EQ(Label(*point), "passed");
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(MapModified, 1);
  for (const std::string &call : trova_test::TakeServiceCalls()) EXPECT_EQ(call.find("ShowError"), std::string::npos);
}

TEST_F(MapPassActionTest, NameIsThePassName) {
  CMapPassAction action(u"split objects by level", [](map_data_t &) { return true; });
  EXPECT_EQ(NameOf(action), "split objects by level");
  EXPECT_EQ(action.GetUndoMode(), kUndoNever);
}

}  // namespace
