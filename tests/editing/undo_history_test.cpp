/*
 * Drives actions through PerformAction, UndoLastAction and RedoLastAction and checks the map, both
 * history lists, MapModified, the selection and what the user is asked or told. The actions undo
 * themselves, are undone from a backup of the map, or cannot be undone at all. This state is
 * global, so tests reset MapModified and drain the recorded service calls just before the step
 * they measure. After a backed-up action the live map is a copy, and records must be fetched again
 * with FirstObject.
 */
#include "editing/undo_history.h"

#include "editing_fixture.h"
#include "model/map_join.h"

using namespace editing_test;

namespace {

// The action's name goes between the two quote marks that end this part and begin the next.
const std::string kQuestionHead = "AskYesNo: Please be aware that the action cannot be undone later:\n '";
const std::string kQuestionTail =
    "'.\n\nDo you want to continue?\n(Press YES to apply the action or NO to cancel it.)";

std::string Question(const std::string &name) { return kQuestionHead + name + kQuestionTail; }

bool Contains(const std::vector<std::string> &calls, const std::string &line) {
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// The pointers a and b name records of the map built in SetUp. While a backed-up action is in
// effect they belong to the map held by the action, not to the live one.
class HistoryTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    a = AddPoint(TheMap, 1, 1);
    b = AddPoint(TheMap, 2, 2);
  }
  // Two relabelled points, both undone: the redo list holds two entries.
  void TwoUndoneEdits() {
    ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
    ASSERT_TRUE(PerformAction(new CTestLabelAction(b, u"B1")));
    // Undo takes the newest first, so B1 goes back before A1. A failed ASSERT in this helper ends
    // only the helper, not the calling test.
    UndoLastAction();
    UndoLastAction();
    ASSERT_EQ(RedoList.size(), 2u);
  }
  map_object_t *a = nullptr, *b = nullptr;
};

TEST_F(HistoryTest, NoUndoActionWithOnlyRedoEntriesAsksNothingAndEmptiesBoth) {
  TwoUndoneEdits();
  // Cleared after the edits, so that the 1 checked below must come from the new action.
  MapModified = 0;
  trova_test::TakeServiceCalls();
  ASSERT_TRUE(PerformAction(new CTestAction(kUndoNever, "flatten", [&] {
    a->label = u"flat";
    return true;
  })));
  // No question is recorded: with an empty undo list there is no undoable edit to lose.
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{"UpdateMenuState"}));
  EXPECT_TRUE(UndoList.empty());
  EXPECT_TRUE(RedoList.empty());
  EXPECT_EQ(MapModified, 1);
  EXPECT_EQ(Label(*a), "flat");
}

TEST_F(HistoryTest, NoUndoActionAfterAnEditAsks) {
  struct Case {
    bool yes;
  };
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.yes);
    // Each turn starts from a fresh state, so the point is added again and the pointer reassigned.
    ResetEditingState();
    a = AddPoint(TheMap, 1, 1);
    ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
    MapModified = 0;
    trova_test::TakeServiceCalls();
    // The answer has to be queued before PerformAction, which asks during the call.
    trova_test::QueueYesNoAnswer(c.yes);
    int destroyed = 0;
    const bool done = PerformAction(new CTestAction(
        kUndoNever, "flatten",
        [&] {
          a->label = u"flat";
          return true;
        },
        {}, {}, &destroyed));
    EXPECT_EQ(done, c.yes);
    // PerformAction takes ownership. The action is destroyed once either way: on no it never runs,
    // on yes it runs but is not kept in the history.
    EXPECT_EQ(destroyed, 1);
    auto calls = trova_test::TakeServiceCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], Question("flatten"));
    EXPECT_EQ(Label(*a), c.yes ? "flat" : "A1");
    // Yes empties the undo list; no keeps the entry for A1.
    EXPECT_EQ(UndoList.size(), c.yes ? 0u : 1u);
    EXPECT_EQ(MapModified, c.yes ? 1 : 0);
  }
}

TEST_F(HistoryTest, NamelessNoUndoActionAsksWithAnEmptyName) {
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
  trova_test::TakeServiceCalls();
  // No answer is queued, and the action does not go ahead. Its Do would succeed, so the false
  // comes from the question.
  EXPECT_FALSE(PerformAction(new CTestAction(kUndoNever, "", [] { return true; })));
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{Question("")}));
}

// Free memory must exceed what the copy needs for a backup; equal is too little.
TEST_F(HistoryTest, BackupOnlyWhenFreeMemoryExceedsTheEstimate) {
  struct Case {
    int64_t above_estimate;
    bool backup;
  };
  for (Case c : {Case{0, false}, Case{1, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.above_estimate);
    ResetEditingState();
    a = AddPoint(TheMap, 1, 1);
    ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
    // The sum is signed so that -1 lands just below the estimate. The estimate is taken from the
    // current map, so this must come after the point is added.
    FakeFreeMemory = static_cast<size_t>(int64_t(BackupMemoryNeeded(TheMap)) + c.above_estimate);
    trova_test::TakeServiceCalls();
    trova_test::QueueYesNoAnswer(true);
    ASSERT_TRUE(PerformAction(NewDeepRelabel(u"deep", true)));
    auto calls = trova_test::TakeServiceCalls();
    // The question appears exactly when no backup can be made; with a backup the action stays
    // undoable and needs none.
    EXPECT_EQ(Contains(calls, Question("deep relabel")), !c.backup);
    EXPECT_EQ(Label(*FirstObject(kKindPoint)), "deep");
    if (c.backup) {
      EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"label A1", "deep relabel"}));
      EXPECT_NE(FirstObject(kKindPoint), a);  // the live map is the copy
      UndoLastAction();
      // Undo brings back the original map itself, not another copy, so the old pointer names a
      // live record again.
      EXPECT_EQ(FirstObject(kKindPoint), a);
      EXPECT_EQ(Label(*a), "A1");
    } else {
      // Without a backup the action works directly on the live map, and the earlier history is
      // dropped.
      EXPECT_TRUE(UndoList.empty());
      EXPECT_EQ(FirstObject(kKindPoint), a);
    }
  }
}

TEST_F(HistoryTest, UndoAfterSaveLeavesTheMapUnmodifiedAndRedoModifiesIt) {
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
  // An empty history with MapModified at 0 stands for the saved state that undo should lead back
  // to.
  ClearActionHistory();
  MapModified = 0;  // saved
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A2")));
  ASSERT_TRUE(PerformAction(new CTestLabelAction(b, u"B2")));
  UndoLastAction();
  // One undo takes back B2 but A2 still differs from the saved state; only the second undo clears
  // the flag.
  EXPECT_EQ(MapModified, 1);
  UndoLastAction();
  EXPECT_EQ(MapModified, 0);
  EXPECT_EQ(Label(*a), "A1");
  EXPECT_EQ(a->flags & kObjModified, kObjModified);  // set by the edit before the save
  RedoLastAction();
  EXPECT_EQ(MapModified, 1);
  EXPECT_EQ(Label(*a), "A2");
}

TEST_F(HistoryTest, FailedDoShowsTheNameAndLeavesTheHistory) {
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
  ASSERT_TRUE(PerformAction(new CTestLabelAction(b, u"B1")));
  // Leaves one entry in each list, so that both can be seen to survive the failure.
  UndoLastAction();
  MapModified = 0;
  trova_test::TakeServiceCalls();
  int destroyed = 0;
  // A Do that returns false is reported by name and the action destroyed, with neither list nor
  // MapModified touched.
  EXPECT_FALSE(PerformAction(new CTestAction(kUndoSelf, "move point [x]", [] { return false; }, {}, {}, &destroyed)));
  EXPECT_EQ(trova_test::TakeServiceCalls(),
            (std::vector<std::string>{"ShowError: The action failed:\n move point [x]."}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"label A1"}));
  EXPECT_EQ(Names(RedoList), (std::vector<std::string>{"label B1"}));
  EXPECT_EQ(MapModified, 0);
}

TEST_F(HistoryTest, PerformingAfterUndoDestroysEveryRedoableEntry) {
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1", &log)));
  ASSERT_TRUE(PerformAction(new CTestLabelAction(b, u"B1", &log)));
  UndoLastAction();
  UndoLastAction();
  // Forgets the earlier do and undo lines, leaving only what the next action causes.
  log.clear();
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A2", &log)));
  // The new action runs before the redo entries are destroyed, which is what lets a failed Do
  // leave them in place.
  EXPECT_EQ(log, (std::vector<std::string>{"do A2", "destroy B1", "destroy A1"}));  // in list order
  EXPECT_TRUE(RedoList.empty());
  EXPECT_FALSE(CanRedo());
  EXPECT_TRUE(CanUndo());
}

TEST_F(HistoryTest, UndoRestoresTheSelectionOfTheLastDoOrRedo) {
  // The last argument makes the action select its point, so the selection after Do differs from
  // the one set next.
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1", nullptr, true)));
  Selection = {WholeObject(b)};
  UndoLastAction();
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(a)}));  // right after Do
  Selection = {WholeObject(b, 0)};
  RedoLastAction();
  UndoLastAction();
  // Redo saves the selection it finds, and the following undo restores that one instead of the one
  // saved after the first Do.
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(b, 0)}));  // before the redo
}

TEST_F(HistoryTest, UndoAndRedoOfEmptyListsDoNothing) {
  MapModified = 0;
  UndoLastAction();
  RedoLastAction();
  EXPECT_EQ(MapModified, 0);
  EXPECT_TRUE(trova_test::TakeServiceCalls().empty());
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
}

// The backup swaps whole maps: nothing may keep pointing into the map the action holds.
TEST_F(HistoryTest, EveryBackupSwapDropsSelectedRecordsOfTheOtherMap) {
  Selection = {WholeObject(a)};
  ASSERT_TRUE(PerformAction(NewDeepRelabel(u"deep", true)));
  // The selected record belongs to the map now held by the action, so the item is dropped. The GPS
  // road lock is cleared at each swap for the same reason.
  EXPECT_TRUE(Selection.empty());
  EXPECT_TRUE(Contains(trova_test::TakeServiceCalls(), "ClearGpsRoadLock"));

  map_object_t *copy = FirstObject(kKindPoint);
  Selection = {WholeObject(copy)};
  UndoLastAction();  // the wrapper puts back the selection saved after Do: copies
  EXPECT_TRUE(SelectionNamesOnlyLiveRecords());
  EXPECT_TRUE(Contains(trova_test::TakeServiceCalls(), "ClearGpsRoadLock"));

  // Undo made the originals live again, so b may be selected; the redo swaps them out and must
  // drop it.
  Selection = {WholeObject(b)};
  RedoLastAction();
  EXPECT_TRUE(Selection.empty());
  EXPECT_TRUE(Contains(trova_test::TakeServiceCalls(), "ClearGpsRoadLock"));
  UndoLastAction();  // the selection saved before the redo names originals, live again
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(b)}));
}

TEST_F(HistoryTest, BackupSelectingInItsDoLeavesNoStaleItemAfterUndo) {
  ASSERT_TRUE(PerformAction(new CTestAction(kUndoByBackup, "select first", [] {
    // Do already runs on the copy, so this selects a record of the copy, which undo takes out of
    // the live map.
    Selection = {WholeObject(FirstObject(kKindPoint))};
    return true;
  })));
  ASSERT_EQ(Selection.size(), 1u);
  UndoLastAction();
  EXPECT_TRUE(SelectionNamesOnlyLiveRecords());
  ClearActionHistory();  // frees the copy the selection would otherwise name
  EXPECT_TRUE(SelectionNamesOnlyLiveRecords());
}

TEST_F(HistoryTest, FailingBackedUpActionPutsTheMapBack) {
  ASSERT_TRUE(PerformAction(new CTestLabelAction(a, u"A1")));
  Selection = {WholeObject(b)};
  MapModified = 0;
  trova_test::TakeServiceCalls();
  // The false makes Do fail on the copy, so the original map has to be swapped back in.
  EXPECT_FALSE(PerformAction(NewDeepRelabel(u"half done", false)));
  auto calls = trova_test::TakeServiceCalls();
  EXPECT_TRUE(Contains(calls, "ShowError: The action failed:\n deep relabel."));
  // Compares the pointer, not just the content: earlier history entries hold pointers to the
  // original records and would break if an equal copy were left live.
  EXPECT_EQ(FirstObject(kKindPoint), a);
  EXPECT_EQ(Label(*a), "A1");
  EXPECT_TRUE(SelectionNamesOnlyLiveRecords());
  EXPECT_EQ(MapModified, 0);
  UndoLastAction();  // the earlier entry works on the live map again
  EXPECT_EQ(Label(*FirstObject(kKindPoint)), "");
}

}  // namespace
