/*
 * Checks how actions performed between BeginActionGroup and EndActionGroup end up in the undo
 * history. Beginning a group puts a bookmark on UndoList and raises ActionGroupLevel;
 * PerformAction then appends members behind it, and ending the group folds them according to how
 * many counted. None leaves no entry, one keeps its own name, and two or more become a single
 * entry under the name given at the end. Nested groups are closed innermost first, with the level
 * that their begin returned. The tests also follow RedoList, MapModified and Selection, which a
 * group must carry correctly through undo and redo.
 */
#include "editing/action_groups.h"

#include "editing/actions/refresh_holes.h"
#include "editing_fixture.h"

using namespace editing_test;

namespace {

// Gives the tests four points to relabel and one polygon whose holes can be refreshed. The object
// pointers are kept across edits, so they rely on records staying at their addresses.
class GroupTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    a = AddPoint(TheMap, 1, 1);
    b = AddPoint(TheMap, 2, 2);
    c = AddPoint(TheMap, 3, 3);
    d = AddPoint(TheMap, 4, 4);
    // An outer ring listed after the ring inside it: refreshing changes the polygon.
    poly = AddPolygon({Square(1, 1, 1), Square(0, 0, 4)});
  }
  // The action writes its undo and redo steps to log, which is how the tests see the order inside
  // a merged entry.
  bool Relabel(map_object_t *o, const char16_t *label) { return PerformAction(new CTestLabelAction(o, label, &log)); }
  // A saved map with one redoable entry.
  void SavedWithRedo() {
    ASSERT_TRUE(Relabel(d, u"D0"));
    UndoLastAction();
    // Reset after the edit and its undo, so the state with nothing applied is the one that counts
    // as saved.
    MapModified = 0;
  }
  map_object_t *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *poly = nullptr;
};

// Opening a group must not empty the redo list by itself; that waits for a first member. Closing
// it empty takes the bookmark away and leaves everything as before.
TEST_F(GroupTest, EmptyGroupLeavesModifiedFlagAndRedoList) {
  SavedWithRedo();
  const int level = BeginActionGroup();
  EXPECT_EQ(level, 1);
  EXPECT_TRUE(IsActionGroupOpen());
  EndActionGroup(level, u"delete [multiple objects]");
  EXPECT_FALSE(IsActionGroupOpen());
  EXPECT_TRUE(UndoList.empty());
  EXPECT_EQ(Names(RedoList), (std::vector<std::string>{"label D0"}));
  EXPECT_EQ(MapModified, 0);
}

TEST_F(GroupTest, GroupOfOneLeavesOneWrappedEntryUnderItsOwnName) {
  SavedWithRedo();
  Selection = {WholeObject(c)};
  const int level = BeginActionGroup();
  ASSERT_TRUE(Relabel(a, u"A1"));
  EXPECT_EQ(UndoList.size(), 2u);  // bookmark and the bare action
  EXPECT_TRUE(RedoList.empty());   // the first member empties it
  EndActionGroup(level, u"delete [multiple objects]");
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"label A1"}));
  // Cleared so that the check below proves the undo put the selection back, not that it was merely
  // left alone.
  Selection.clear();
  UndoLastAction();
  EXPECT_EQ(Label(*a), "");
  EXPECT_EQ(MapModified, 0);
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(c)}));
}

// Undoing only the refresh must not claim the map is saved: the relabel is still applied.
TEST_F(GroupTest, GroupOfOneAndARefreshLeavesTwoEntriesWithChainedFlags) {
  // The refresh does not count towards the group's size, so the two entries stay separate and the
  // name given to EndActionGroup goes unused.
  SavedWithRedo();
  const int level = BeginActionGroup();
  ASSERT_TRUE(Relabel(poly, u"lake"));
  ASSERT_TRUE(RefreshHoles(poly));
  EndActionGroup(level, u"delete [multiple objects]");
  ASSERT_EQ(UndoList.size(), 2u);
  EXPECT_EQ(NameOf(*UndoList[0]), "label lake");
  EXPECT_EQ(NameOf(*UndoList[1]).rfind("refresh holes [", 0), 0u);
  // Entries are undone one by one: after the first undo the label is still changed, so the flag
  // stays 1; the second returns to the saved state and gives 0.
  UndoLastAction();
  EXPECT_EQ(MapModified, 1);
  EXPECT_EQ(poly->elements[1].hole, 0);
  UndoLastAction();
  EXPECT_EQ(MapModified, 0);
  RedoLastAction();
  RedoLastAction();
  EXPECT_EQ(poly->elements[1].hole, 1);
}

TEST_F(GroupTest, GroupOfTwoIsOneEntryUndoneNewestFirst) {
  MapModified = 0;
  const int level = BeginActionGroup();
  ASSERT_TRUE(Relabel(a, u"A1"));
  // The log shows relabels but not this refresh, so its undo and redo are checked through the hole
  // flag of element 1.
  ASSERT_TRUE(RefreshHoles(poly));  // not counted, but a member
  ASSERT_TRUE(Relabel(b, u"B1"));
  // Set after the last member and before the end: this is the selection the merged entry has to
  // remember.
  Selection = {WholeObject(b)};
  EndActionGroup(level, u"move [multiple objects]");
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"move [multiple objects]"}));

  Selection.clear();
  log.clear();
  UndoLastAction();
  EXPECT_EQ(log, (std::vector<std::string>{"undo B1", "undo A1"}));
  EXPECT_EQ(poly->elements[1].hole, 0);
  EXPECT_EQ(Selection, (std::vector<selection_item_t>{WholeObject(b)}));  // as at the group's end
  EXPECT_EQ(MapModified, 0);                                             // as at its start

  log.clear();
  RedoLastAction();
  EXPECT_EQ(log, (std::vector<std::string>{"redo A1", "redo B1"}));
  EXPECT_EQ(poly->elements[1].hole, 1);
  EXPECT_EQ(MapModified, 1);
}

TEST_F(GroupTest, NestedGroupsLeaveOneEntryHoldingTheInnerOne) {
  const int outer = BeginActionGroup();
  ASSERT_TRUE(Relabel(a, u"A1"));
  const int inner = BeginActionGroup();
  EXPECT_EQ(inner, 2);
  ASSERT_TRUE(Relabel(b, u"B1"));
  ASSERT_TRUE(Relabel(c, u"C1"));
  EndActionGroup(inner, u"inner");
  // The inner group is already folded while the outer one is still open, so the outer bookmark
  // "------" remains at the front.
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"------", "label A1", "inner"}));
  // The closed inner group is tagged with its own level negated, 2 giving -2.
  EXPECT_EQ(UndoList[2]->GetGroupTag(), -2);
  ASSERT_TRUE(Relabel(d, u"D1"));
  EndActionGroup(outer, u"outer");
  EXPECT_EQ(ActionGroupLevel, 0);
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"outer"}));
  log.clear();
  UndoLastAction();
  // Undo runs backwards through the inner group as well, so C1 and B1 come between D1 and A1.
  EXPECT_EQ(log, (std::vector<std::string>{"undo D1", "undo C1", "undo B1", "undo A1"}));
  log.clear();
  RedoLastAction();
  EXPECT_EQ(log, (std::vector<std::string>{"redo A1", "redo B1", "redo C1", "redo D1"}));
}

// The inner group folds to the bare entry "label A1". With B1 that makes two for the outer group,
// which is enough to merge them under its name.
TEST_F(GroupTest, InnerGroupOfOneCountsAsOneEntryOfTheOuter) {
  const int outer = BeginActionGroup();
  const int inner = BeginActionGroup();
  ASSERT_TRUE(Relabel(a, u"A1"));
  EndActionGroup(inner, u"inner");
  ASSERT_TRUE(Relabel(b, u"B1"));
  EndActionGroup(outer, u"outer");
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"outer"}));
  UndoLastAction();
  EXPECT_EQ(Label(*a), "");
  EXPECT_EQ(Label(*b), "");
}

TEST_F(GroupTest, HistoryClearedInsideAGroupClosesItAlone) {
  // Run once with an empty history before the group and once with an entry in front of the
  // bookmarks, since the clearing has to cope with both.
  for (bool earlier_edit : {false, true}) {
    SCOPED_TRACE(earlier_edit);
    ResetEditingState();
    a = AddPoint(TheMap, 1, 1);
    if (earlier_edit) {
      ASSERT_TRUE(Relabel(a, u"A0"));
    }
    const int outer = BeginActionGroup();
    const int inner = BeginActionGroup();
    trova_test::QueueYesNoAnswer(true);
    // An action that cannot be undone empties the history while two groups are open, and both
    // bookmarks go with it.
    ASSERT_TRUE(PerformAction(new CTestAction(kUndoNever, "flatten", [] { return true; })));
    EXPECT_TRUE(UndoList.empty());
    // With its bookmark gone, the inner end must still lower the level from 2 to 1 without
    // touching entries. The outer group then holds A1 alone and closes as a group of one.
    EndActionGroup(inner, u"inner");
    EXPECT_EQ(ActionGroupLevel, 1);
    ASSERT_TRUE(Relabel(a, u"A1"));
    EndActionGroup(outer, u"outer");
    EXPECT_EQ(ActionGroupLevel, 0);
    EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"label A1"}));
  }
}

TEST_F(GroupTest, FailedMemberIsNotRecordedAndTheGroupGoesOn) {
  const int level = BeginActionGroup();
  ASSERT_TRUE(Relabel(a, u"A1"));
  // A member that returns false gets no entry, yet the group stays open and the two relabels
  // around it still merge.
  EXPECT_FALSE(PerformAction(new CTestAction(kUndoSelf, "broken", [] { return false; })));
  ASSERT_TRUE(Relabel(b, u"B1"));
  EndActionGroup(level, u"change label [multiple objects]");
  EXPECT_EQ(Names(UndoList), (std::vector<std::string>{"change label [multiple objects]"}));
  UndoLastAction();
  EXPECT_EQ(Label(*a), "");
  EXPECT_EQ(Label(*b), "");
}

}  // namespace
