/*
 * Checks detaching attached images and source files and moving images, each through undo and redo.
 * Detaching an image empties its record but leaves it in TheMap, while the undo action holds the
 * name, bounds and bitmaps until they are handed back. Detaching a source file leaves its objects
 * in place but hides them from hit testing and saving. The results are observed from outside, by
 * hit tests, by the drawing step planned for the image, by the saved text and by the count of live
 * fake bitmaps.
 */
#include "editing/actions/attachment_actions.h"

#include "editing_fixture.h"
#include "editing_maps.h"
#include "foundation/geometry.h"
#include "model/map_join.h"
#include "support/fake_bitmap.h"
#include "view/view_state.h"

using namespace editing_test;

namespace {

// Hit testing depends on the global view, so a fixed scale and level are set for the test and the
// previous view is put back afterwards.
class AttachmentTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    saved_view_ = TheView;
    TheView.pixels_per_degree_y = 60000.0f;
    TheView.shown_level = 0;
  }
  void TearDown() override {
    TheView = saved_view_;
    EditingTest::TearDown();
  }
  image_t &Image(const rect_t &bounds) {
    image_t &image = TheMap.attachments.emplace_back();
    image.name = u"photo.jpg";
    image.bounds = bounds;
    // The fakes count their live instances, which lets a test see whether both bitmaps of an image
    // were released.
    image.full = std::make_shared<trova_test::CFakeBitmap>(100, 50, "full");
    image.reduced = std::make_shared<trova_test::CFakeBitmap>(50, 25, "reduced");
    return image;
  }
  selection_item_t Hit(const point_t &p) {
    selection_item_t result{};
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    return HitTestMap(TheMap, result, p, nullptr);
  }
  image_draw_step Drawn(const image_t &image) {
    const view_placement_t view = {100.0f, 100.0f, 0.0f, 0.0f, 320};
    // Only the plan is made here; kNothing means that the image would not be drawn.
    return PlanAttachedImage(image, view, {-10, -10, 20, 20}, 0, 0).step;
  }
  view_state_t saved_view_;
};

TEST_F(AttachmentTest, DetachedImageIsEmptiedAndComesBackWhole) {
  image_t &image = Image({1, 1, 2, 1.5f});
  // Kept as a bare address for comparison: after undo the image must have the very same bitmap
  // back, not a reloaded one.
  const CPBitmap *full = image.full.get();
  ASSERT_NE(Drawn(image), image_draw_step::kNothing);
  ASSERT_EQ(Hit({1.5f, 1.2f}).image, &image);
  ASSERT_TRUE(DetachFile(&image));
  EXPECT_EQ(NameOf(*UndoList.back()), "detach [photo.jpg]");
  EXPECT_EQ(image.detached, 1);
  EXPECT_TRUE(image.name.empty());
  EXPECT_TRUE(RectIsEmpty(image.bounds));
  EXPECT_EQ(image.full, nullptr);
  EXPECT_EQ(Drawn(image), image_draw_step::kNothing);
  EXPECT_EQ(Hit({1.5f, 1.2f}).image, nullptr);
  UndoLastAction();
  EXPECT_EQ(image.detached, 0);
  EXPECT_EQ(ToUtf8(image.name.c_str()), "photo.jpg");
  EXPECT_EQ(image.bounds.x0, 1.0f);
  EXPECT_EQ(image.bounds.y1, 1.5f);
  EXPECT_EQ(image.full.get(), full);
  EXPECT_NE(Drawn(image), image_draw_step::kNothing);
  RedoLastAction();
  EXPECT_EQ(image.detached, 1);
  EXPECT_EQ(image.full, nullptr);
  // The name stays in the menu while the image's own is gone.
  EXPECT_EQ(NameOf(*UndoList.back()), "detach [photo.jpg]");
}

// Undone, then pushed out of the redo list by a new action: the state was handed back by the
// undo and is not freed again (native-asan sees a second free).
TEST_F(AttachmentTest, DetachPushedOutOfTheRedoListFreesNothingTwice) {
  // Taken before the two bitmaps exist. The same count at the end means both were released,
  // although the emptied image is still in the map.
  const int live = trova_test::CFakeBitmap::live;
  image_t &image = Image({1, 1, 2, 2});
  ASSERT_TRUE(DetachFile(&image));
  UndoLastAction();
  // A new action empties the redo list and so destroys the undone detach. The image must keep its
  // bitmap, because by then it belongs to the image again.
  ASSERT_TRUE(MoveImage(&image, {0.5f, 0.0f}));
  EXPECT_TRUE(RedoList.empty());
  EXPECT_NE(image.full, nullptr);
  // Done and destroyed with the history: the bitmaps it held go with it.
  ASSERT_TRUE(DetachFile(&image));
  ClearActionHistory();
  EXPECT_EQ(trova_test::CFakeBitmap::live, live);
}

TEST_F(AttachmentTest, DetachedSourceFileHidesItsObjects) {
  LoadIntoTheMap("img/town.mp");
  ASSERT_FALSE(TheMap.source_files.empty());
  file_ref_t *file = &TheMap.source_files.front();
  map_object_t *poi = FirstObject(kKindPoint);
  ASSERT_EQ(poi->source_file, file);
  // The position is copied so that the same spot can be tested while the object is hidden and
  // again after undo.
  const point_t at{poi->points[0].x, poi->points[0].y};
  ASSERT_EQ(Hit(at).object, poi);
  const std::string before = SavedText();
  file = poi->source_file;  // the save moved the objects to the file it wrote
  ASSERT_GT(CountOf(before, "[POI]"), 0u);
  ASSERT_TRUE(DetachFile(file));
  EXPECT_TRUE(IsObjectHidden(*poi));
  EXPECT_EQ(Hit(at).object, nullptr);
  // Hidden objects are left out of the saved text, though they remain in the map; after undo the
  // count must match the first save.
  EXPECT_EQ(CountOf(SavedText(), "[POI]"), 0u);
  UndoLastAction();
  EXPECT_FALSE(IsObjectHidden(*poi));
  EXPECT_EQ(Hit(at).object, poi);
  EXPECT_EQ(CountOf(SavedText(), "[POI]"), CountOf(before, "[POI]"));
}

TEST_F(AttachmentTest, MoveShiftsBoundsAndOffsetAndUndoIsExact) {
  // Bounds where adding and taking off the offset in float does not give the values back.
  image_t &image = Image({0.115006f, 0.1f, 0.5f, 0.3f});
  image.value1 = 0.1f;
  image.value2 = -0.3f;
  // A full copy of the starting values, needed because undo is checked for exact equality in
  // float.
  const image_t before = image;
  ASSERT_TRUE(MoveImage(&image, {0.01f, -0.02f}));
  EXPECT_EQ(NameOf(*UndoList.back()), "move image");
  EXPECT_EQ(image.bounds.x0, before.bounds.x0 + 0.01f);
  EXPECT_EQ(image.bounds.x1, before.bounds.x1 + 0.01f);
  EXPECT_EQ(image.bounds.y0, before.bounds.y0 - 0.02f);
  EXPECT_EQ(image.bounds.y1, before.bounds.y1 - 0.02f);
  EXPECT_EQ(image.value1, before.value1 + 0.01f);
  EXPECT_EQ(image.value2, before.value2 - 0.02f);
  const rect_t moved = image.bounds;
  // Proves that the chosen numbers are a real test: adding and subtracting the offset does not
  // return to the start. Undo must therefore restore stored values. The volatile operands keep the
  // sums from being worked out at compile time.
  volatile float dx = 0.01f, dy = 0.02f;
  ASSERT_NE(before.bounds.x0 + dx - dx, before.bounds.x0);
  ASSERT_NE(before.bounds.y0 - dy + dy, before.bounds.y0);
  UndoLastAction();
  EXPECT_EQ(image.bounds.x0, before.bounds.x0);
  EXPECT_EQ(image.bounds.y0, before.bounds.y0);
  EXPECT_EQ(image.bounds.x1, before.bounds.x1);
  EXPECT_EQ(image.bounds.y1, before.bounds.y1);
  EXPECT_EQ(image.value1, before.value1);
  EXPECT_EQ(image.value2, before.value2);
  RedoLastAction();
  // Redo has to land on exactly the bounds that the first move gave.
  EXPECT_EQ(image.bounds.x0, moved.x0);
  EXPECT_EQ(image.bounds.y1, moved.y1);
}

}  // namespace
