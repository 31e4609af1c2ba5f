#include "editing/actions/add_map.h"

#include "editing_fixture.h"

using namespace editing_test;

namespace {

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
  EXPECT_EQ(trova_test::TakeServiceCalls(), (std::vector<std::string>{"UpdateMenuState"}));
  EXPECT_EQ(ObjectCount(), 3u);
  EXPECT_TRUE(UndoList.empty());
  EXPECT_TRUE(RedoList.empty());
  EXPECT_EQ(MapModified, 1);
}

TEST_F(AddMapTest, JoinAfterAnEditAsksFirst) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    ResetEditingState();
    mine = AddPoint(TheMap, 1, 1);
    ASSERT_TRUE(PerformAction(new CTestLabelAction(mine, u"mine")));
    MapModified = 0;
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

}  // namespace
