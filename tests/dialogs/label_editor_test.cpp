// The label editor apart from its window: what arms it, and what OK renames.
#include "dialogs/label_editor.h"

#include "map_data_fixture.h"
#include "view/selection.h"

namespace {

using namespace map_data_test;

// Tests the editor's two steps: ArmLabelEditor remembers the one selected object and hands out its
// label, and ApplyLabelEdit later renames that object through the undo list. Between the steps a
// test may change the selection, delete the object or clear the map, and the second step has to
// cope with that. LabelEditor is a global, so the fixture resets it before and after each test. A
// refused text leaves the editor armed, while the other outcomes disarm it.
class LabelEditorTest : public MapDataTest {
 protected:
  void SetUp() override {
    MapDataTest::SetUp();
    LabelEditor = label_editor_t{};
  }
  void TearDown() override {
    LabelEditor = label_editor_t{};
    MapDataTest::TearDown();
  }
  static map_object_t *Labelled(const char *label, float x = 12.0f) {
    map_object_t *o = AddPoint(TheMap, x, 50.0f);
    AssignObjectType(*o, TheMap.type_set, 0x2a00, kKindPoint);
    o->label = MapBytes(label);
    RefreshObjectGeometry(*o, TheMap, false);
    return o;
  }
  static void Select(map_object_t *o) { Selection = {WholeObject(o)}; }
  // Arms the editor on `o` as "&Label" does.
  static pstring Arm(map_object_t *o) {
    // Arming works on the selection, so the object has to be selected first.
    Select(o);
    pstring text;
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(ArmLabelEditor(LabelEditor, text));
    return text;
  }
};

TEST_F(LabelEditorTest, OkRenamesOnceByTheMapsLabelCoding) {
  struct row_t {
    int32_t coding;
    uint16_t code_page;
    const char *typed;
    label_apply_t result;
    std::vector<int> bytes;
    const char *what;
  };
  // The typed ß is the UTF-8 pair C3 9F. Coding 9 stores it as the single byte DF of code page
  // 1252, coding 10 keeps both bytes, and coding 6 refuses the whole text, leaving "Old" in place.
  const row_t rows[] = {
      {9, 1252, "Stra\xC3\x9F" "e", label_apply_t::kRenamed, {0x53, 0x74, 0x72, 0x61, 0xDF, 0x65}, "8-bit: the code page's byte"},
      {10, 1252, "Stra\xC3\x9F" "e", label_apply_t::kRenamed, {0x53, 0x74, 0x72, 0x61, 0xC3, 0x9F, 0x65}, "UTF-8"},
      {6, 1252, "Stra\xC3\x9F" "e", label_apply_t::kRefused, {'O', 'l', 'd'}, "6-bit cannot hold it"},
      {6, 1252, "MAIN ST. 5", label_apply_t::kRenamed, {'M', 'A', 'I', 'N', ' ', 'S', 'T', '.', ' ', '5'}, "6-bit text"},
      {9, 1252, "Old", label_apply_t::kNothing, {'O', 'l', 'd'}, "unchanged: no entry"},
  };
  for (const row_t &row : rows) {
    ResetEditingState();
    LabelEditor = label_editor_t{};
    // Set after the reset and before Labelled, which takes the type set from TheMap.
    TheMap.type_set = &GarminTypeSet;
    TheMap.bits = {24, 22, 20};
    TheMap.header.label_coding = row.coding;
    TheMap.header.code_page = row.code_page;
    map_object_t *o = Labelled("Old");
    EXPECT_EQ(Utf8(Arm(o)), "Old") << row.what;
    // Forgets the calls made while setting up and arming, so that errors found below come from the
    // apply step.
    trova_test::TakeServiceCalls();
    EXPECT_EQ(ApplyLabelEdit(LabelEditor, Typed(row.typed)), row.result) << row.what;
    EXPECT_EQ(Bytes(o->label), row.bytes) << row.what;
    const std::vector<std::string> errors = CallsStartingWith("ShowError");
    if (row.result == label_apply_t::kRefused) {
      EXPECT_EQ(errors, std::vector<std::string>{
                            "ShowError: The label includes symbols not allowed for ASCII-7 coding (currently selected)."})
          << row.what;
      EXPECT_TRUE(LabelEditor.armed) << "the editor stays open with the text: " << row.what;
      EXPECT_TRUE(UndoList.empty()) << row.what;
    } else {
      EXPECT_TRUE(errors.empty()) << row.what;
      // Holds for the unchanged text too: OK closes the edit even when there is nothing to rename.
      EXPECT_FALSE(LabelEditor.armed) << row.what;
      EXPECT_EQ(UndoList.size(), row.result == label_apply_t::kRenamed ? 1u : 0u) << row.what;
    }
  }
}

TEST_F(LabelEditorTest, OkRenamesTheObjectItWasArmedForWhateverIsSelected) {
  map_object_t *a = Labelled("A"), *b = Labelled("B", 12.1f);
  Arm(a);
  // Moves the selection away after arming; the rename must still reach `a` and leave `b` alone.
  Select(b);
  trova_test::TakeServiceCalls();
  EXPECT_EQ(ApplyLabelEdit(LabelEditor, Typed("X")), label_apply_t::kRenamed);
  EXPECT_EQ(Utf8(a->label), "X");
  EXPECT_EQ(Utf8(b->label), "B");
  ASSERT_EQ(Entries().size(), 1u);
  // Only the start of the entry is compared, which is enough to show that the new text was
  // recorded.
  EXPECT_EQ(Entries()[0].rfind("rename [X", 0), 0u) << Entries()[0];
  EXPECT_EQ(CallsStartingWith("RedrawMap").size(), 1u);
  // Disarmed: a second OK does nothing.
  EXPECT_EQ(ApplyLabelEdit(LabelEditor, Typed("Y")), label_apply_t::kNothing);
  EXPECT_EQ(Utf8(a->label), "X");
}

TEST_F(LabelEditorTest, AnObjectGoneSinceArmingIsNotRenamed) {
  map_object_t *a = Labelled("A");
  Arm(a);
  // The object is still in memory and merely flagged, so its label can be read below to show that
  // it was left alone.
  a->flags |= kObjDeleted;
  EXPECT_EQ(ApplyLabelEdit(LabelEditor, Typed("X")), label_apply_t::kNothing);
  EXPECT_EQ(Utf8(a->label), "A");
  EXPECT_FALSE(LabelEditor.armed);

  // Takes the flag back, so the same object can be armed a second time.
  a->flags &= static_cast<uint8_t>(~kObjDeleted);
  Arm(a);
  // From here on `a` points to freed memory and must not be read, so the last check looks only at
  // the undo list.
  ClearMapData(TheMap);  // a map closed or replaced frees its objects
  // The selection still holds the freed object and has to be emptied as well.
  Selection.clear();
  EXPECT_EQ(ApplyLabelEdit(LabelEditor, Typed("X")), label_apply_t::kNothing);
  EXPECT_TRUE(UndoList.empty());
}

TEST_F(LabelEditorTest, ItArmsOnlyForOneObjectWhoseLabelCanBePlaced) {
  map_object_t *a = Labelled("A"), *b = Labelled("B", 12.1f);
  // A refused arming must leave the caller's text as it was; this value shows whether it did.
  pstring text(u"kept");
  Selection = {WholeObject(a), WholeObject(b)};
  EXPECT_FALSE(ArmLabelEditor(LabelEditor, text));
  image_t &image = TheMap.attachments.emplace_back();
  // An item that holds an image and no object: one thing is selected, but it has no label to edit.
  Selection = {selection_item_t{nullptr, nullptr, -1, {0, 0}, &image}};
  EXPECT_FALSE(ArmLabelEditor(LabelEditor, text));
  // No point and no element: nowhere to place a label.
  map_object_t *empty = AddObject(TheMap, kKindPolyline, {}, 0x0001);
  Selection = {WholeObject(empty)};
  EXPECT_FALSE(ArmLabelEditor(LabelEditor, text));
  EXPECT_FALSE(LabelEditor.armed);
  EXPECT_EQ(Utf8(text), "kept");
  // An unplaced label is placed first; an empty label arms with an empty text.
  a->flags &= static_cast<uint8_t>(~kObjLabelPlaced);
  a->label = pstring();
  Select(a);
  // Success here depends on the label being placed during arming, since its placed flag was
  // cleared above. An empty label is no reason to refuse.
  EXPECT_TRUE(ArmLabelEditor(LabelEditor, text));
  EXPECT_TRUE(a->flags & kObjLabelPlaced);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(LabelEditor.object, a);
  DisarmLabelEditor(LabelEditor);
  // After disarming, the typed text has no target, so the label stays empty.
  EXPECT_EQ(ApplyLabelEdit(LabelEditor, Typed("X")), label_apply_t::kNothing);
  EXPECT_TRUE(a->label.empty());
}

}  // namespace
