#include "dialogs/change_type_page.h"

#include "editing_fixture.h"
#include "model/garmin_types.h"
#include "view/label_styles.h"

using namespace editing_test;

namespace {

class ChangeTypePageTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Labels are placed as at start-up: the records take the placement operations when built.
    InstallLabelStyleOperations();
    BuildGarminTypeTable();
    RegisterGarminTypeSet();
    TheMap.type_set = &GarminTypeSet;
    TheMap.header.code_page = 1252;
  }
  // A labelled cafe, selected alone; its label is placed, as a shown object's is.
  map_object_t *Cafe(const char16_t *label) {
    map_object_t *o = AddObject(TheMap, kKindPoint, {}, 0x2a00);
    object_point_t item;
    item.x = item.y = 1;
    AddObjectPointItem(o->points, item);
    o->label = label;
    Selection = {WholeObject(o)};
    return o;
  }
};

TEST_F(ChangeTypePageTest, TheListHoldsTheKindsTypesInTheSetsOrder) {
  change_type_page_t page;
  LoadChangeTypePage(page, kKindPoint, 0x2f06);
  ASSERT_FALSE(page.rows.empty());
  uint32_t expected = 0;
  for (uint32_t i = 1; i < GarminTypeSet.count; ++i) expected += GarminTypeSet.records[i].kind == kKindPoint;
  EXPECT_EQ(page.rows.size(), expected);
  ASSERT_GE(page.start_row, 0);
  EXPECT_EQ(page.rows[static_cast<size_t>(page.start_row)].code, 0x2f06);
  EXPECT_EQ(page.image_list, GarminTypeSet.image_lists[kKindPoint]);
  for (size_t i = 1; i < page.rows.size(); ++i) ASSERT_LE(page.rows[i - 1].code, page.rows[i].code);
  // A code the set does not have selects nothing; neither does the generic record's.
  LoadChangeTypePage(page, kKindPolygon, 0x7777);
  EXPECT_EQ(page.start_row, -1);
  EXPECT_EQ(FindTypeRow(page.rows, 0), -1);
}

TEST_F(ChangeTypePageTest, TheLabelFieldShowsTheOneSelectedObjectsLabelDecoded) {
  // Byte 0xE9 of the map: 'é' in code page 1252.
  map_object_t *cafe = Cafe(u"Caf\uFFE9");
  change_type_page_t page;
  LoadChangeTypePage(page, kKindPoint, 0x2a00);
  EXPECT_EQ(page.labelled, cafe);
  EXPECT_EQ(page.shown_label, pstring(u"Caf\u00E9"));
  EXPECT_TRUE(cafe->flags & kObjLabelPlaced);
  // Two objects: no label to edit.
  Selection.push_back(WholeObject(AddPoint(TheMap, 2, 2)));
  LoadChangeTypePage(page, kKindPoint, 0x2a00);
  EXPECT_EQ(page.labelled, nullptr);
  EXPECT_EQ(ApplyTypedLabel(page, u"Other"), typed_label_t::kUnchanged);
  EXPECT_EQ(cafe->label, pstring(u"Caf\uFFE9"));
  EXPECT_TRUE(UndoList.empty());
}

// The typed text is stored as the map's bytes in its code page, and label coding 6 checks
// those bytes.
TEST_F(ChangeTypePageTest, ATypedLabelIsEncodedWithTheMapsCodePage) {
  struct Case {
    const char *what;
    int32_t coding;
    const char16_t *typed;
    typed_label_t outcome;
    const char16_t *stored;
  };
  const Case cases[] = {
      {"an accented letter becomes its 1252 byte", 9, u"Caf\u00E9", typed_label_t::kRenamed, u"Caf\uFFE9"},
      {"the text as shown changes nothing", 9, u"Old", typed_label_t::kUnchanged, u"Old"},
      {"6-bit coding refuses the letter", 6, u"Caf\u00E9", typed_label_t::kNotAscii7, u"Old"},
      {"6-bit coding takes capitals and digits", 6, u"MAIN 12", typed_label_t::kRenamed, u"MAIN 12"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditingState();
    TheMap.type_set = &GarminTypeSet;
    TheMap.header.code_page = 1252;
    TheMap.header.label_coding = c.coding;
    map_object_t *cafe = Cafe(u"Old");
    change_type_page_t page;
    LoadChangeTypePage(page, kKindPoint, 0x2a00);
    EXPECT_EQ(ApplyTypedLabel(page, c.typed), c.outcome);
    EXPECT_EQ(cafe->label, pstring(c.stored));
    EXPECT_EQ(UndoList.size(), c.outcome == typed_label_t::kRenamed ? 1u : 0u);
  }
}

TEST_F(ChangeTypePageTest, ANullMapGetsTheDefaultTypeSetAsAnEntryOfItsOwn) {
  TheMap.type_set = &NullTypeSet;
  InstallDefaultTypeSetForTypeChange();
  EXPECT_EQ(TheMap.type_set, &GarminTypeSet);
  ASSERT_EQ(UndoList.size(), 1u);
  EXPECT_EQ(NameOf(*UndoList.back()), "change type set");
  // A map with a set keeps it.
  InstallDefaultTypeSetForTypeChange();
  EXPECT_EQ(UndoList.size(), 1u);
}

}  // namespace
