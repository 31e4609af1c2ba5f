/*
 * Checks how attached images own, save, draw and merge their bitmaps. Bitmaps are CFakeBitmap
 * objects: the live counter shows when the last reference goes, and the tag shows whose pixels a
 * bitmap holds. The counter is shared by the whole program, so the ownership tests compare it with
 * a value read at their start. Saving and restoring go through file_ref_t, the base of image_t,
 * while planning and merging work on images and lists of them.
 */
#include "model/attachments.h"

#include <gtest/gtest.h>

#include "support/fake_bitmap.h"
#include "view/view_services.h"

using trova_test::CFakeBitmap;

namespace {

// The returned reference is the sole owner of the new fake, so live drops again as soon as the
// last copy goes.
bitmap_ref Bitmap(int32_t w, int32_t h, const char *tag = "") { return bitmap_ref(new CFakeBitmap(w, h, tag)); }

// Sets the full bitmap and leaves the reduced one empty; a test that needs a reduced copy makes or
// assigns it itself.
image_t Image(rect_t bounds, int32_t w, int32_t h, const char *tag = "") {
  image_t img;
  img.name = u"img";
  img.bounds = bounds;
  img.full = Bitmap(w, h, tag);
  return img;
}

// The cast is unchecked: the reference must be non-empty and hold a CFakeBitmap, which is why a
// test that may have lost its pixels asserts them first.
const CFakeBitmap &Fake(const bitmap_ref &b) { return static_cast<const CFakeBitmap &>(*b); }

}  // namespace

// New and reset images have inverted bounds, left 200 and right -200, so a real longitude compares
// below the one and above the other and the rectangle reads as empty.
TEST(Attachments, NewImageAndCopiesShareTheBitmaps) {
  image_t fresh;
  EXPECT_EQ(fresh.attached, 1);
  EXPECT_EQ(fresh.detached, 0);
  EXPECT_EQ(fresh.bounds.x0, 200.0f);
  EXPECT_FALSE(fresh.full);
  EXPECT_EQ(fresh.overlap_piece, 0);
  file_ref_t file;
  EXPECT_EQ(file.attached, 0);

  const int before = CFakeBitmap::live;
  {
    image_t a = Image({0, 0, 1, 1}, 10, 10);
    image_t b(a);
    EXPECT_EQ(b.full.get(), a.full.get());
    EXPECT_EQ(a.full.use_count(), 2);
    // Resetting drops one of the two references. The pixels go when b leaves the block, which
    // brings the count back to its starting value.
    ResetImage(a);
    EXPECT_TRUE(a.name.empty());
    EXPECT_FALSE(a.full);
    EXPECT_EQ(a.bounds.x1, -200.0f);
    EXPECT_EQ(CFakeBitmap::live, before + 1);  // b still holds it
  }
  EXPECT_EQ(CFakeBitmap::live, before);
}

TEST(Attachments, SaveStateEmptiesTheImageAndRestoreStateBringsItBack) {
  const int before = CFakeBitmap::live;
  image_t img = Image({1, 2, 3, 4}, 8, 8, "pix");
  img.value1 = 0.5f;
  // The calls go through the base type, so they must reach the image's own versions; the plain
  // ones return null and would leave the bitmaps where they are.
  file_ref_t &as_file = img;
  file_ref_t *state = as_file.SaveState();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(img.name.empty());
  EXPECT_FALSE(img.full);
  EXPECT_EQ(img.bounds.x0, 200.0f);
  // No FreeState follows a restore. The restore has to take the bitmap out of the state, or the
  // count at the end would stay one too high.
  as_file.RestoreState(state);
  EXPECT_EQ(img.name, pstring(u"img"));
  EXPECT_EQ(img.bounds.y1, 4.0f);
  EXPECT_EQ(img.value1, 0.5f);
  ASSERT_TRUE(img.full);
  EXPECT_EQ(Fake(img.full).tag, "pix");

  // A state that is never restored releases the bitmaps with it.
  file_ref_t *dropped = as_file.SaveState();
  // The image is still in scope at this point. The count can fall to its old value just because
  // SaveState moved the bitmap out instead of sharing it.
  as_file.FreeState(dropped);
  EXPECT_EQ(CFakeBitmap::live, before);
}

// Deletion through the base pointer must run the image's destructor, otherwise the bitmap
// reference would never be given up.
TEST(Attachments, DeletingAnImageThroughItsFileRecordReleasesItsBitmaps) {
  const int before = CFakeBitmap::live;
  file_ref_t *record = new image_t(Image({0, 0, 1, 1}, 4, 4));
  EXPECT_EQ(CFakeBitmap::live, before + 1);
  delete record;
  EXPECT_EQ(CFakeBitmap::live, before);
}

// Null is a legal state for a plain file: it comes out of SaveState and can be handed back to
// RestoreState and FreeState with no effect on the name.
TEST(Attachments, PlainFileHasNoState) {
  file_ref_t file;
  file.name = u"a.mp";
  EXPECT_EQ(file.SaveState(), nullptr);
  file.RestoreState(nullptr);
  file.FreeState(nullptr);
  EXPECT_EQ(file.name, pstring(u"a.mp"));
}

TEST(Attachments, SwapAndReducedBitmap) {
  image_t a = Image({0, 0, 1, 1}, 10, 6, "a");
  image_t b;
  b.overlap_piece = 1;
  SwapImages(a, b);
  EXPECT_FALSE(a.full);
  EXPECT_EQ(a.overlap_piece, 1);
  EXPECT_EQ(b.name, pstring(u"img"));
  // The reduced copy is half the size each way, here 10 x 6 to 5 x 3.
  MakeReducedBitmap(b);
  ASSERT_TRUE(b.reduced);
  EXPECT_EQ(b.reduced->width, 5);
  EXPECT_EQ(b.reduced->height, 3);
  MakeReducedBitmap(a);  // no pixels: no reduced copy
  EXPECT_FALSE(a.reduced);
}

// The view: 10 pixels per degree, left/bottom at 0, client height 100.
TEST(Attachments, DrawLadder) {
  const view_placement_t view = {10.0f, 10.0f, 0.0f, 0.0f, 100};
  // Wide enough to clip none of the cases except the one with bounds of 1e30.
  const rect_t all = {-1000, -1000, 1000, 1000};
  using step = image_draw_step;
  // Sizes on screen are degrees times 10. A width of 0.4 gives 4 pixels and is skipped, 0.5 gives
  // 5 and is drawn. A width of 14 over 10 image pixels is a magnification of 14 and falls back to
  // the fill, 13.9 does not. An 8 degree image takes 80 pixels, more than its reduced 50, so the
  // full bitmap is used; at 6 degrees, 60 pixels fit in the reduced 100. Where a plain image would
  // be filled, an overlap piece draws nothing.
  struct Case {
    const char *what;
    rect_t bounds;
    int32_t full_w, full_h;  // 0: no full bitmap
    // 0: no reduced bitmap.
    int32_t reduced_w, reduced_h;
    uint8_t piece;
    rect_t visible;
    step expected;
  } cases[] = {
      {"outside the visible rectangle", {0, 0, 10, 10}, 100, 100, 0, 0, 0, {20, 20, 30, 30}, step::kNothing},
      {"4 pixels wide", {0, 0, 0.4f, 10}, 10, 10, 0, 0, 0, all, step::kNothing},
      {"5 pixels each way, drawn", {0, 0, 0.5f, 0.5f}, 5, 5, 0, 0, 0, all, step::kFull},
      {"zero width", {3, 3, 3, 8}, 10, 10, 0, 0, 0, all, step::kNothing},
      {"14 screen pixels per image pixel", {0, 0, 14, 1}, 10, 100, 0, 0, 0, all, step::kFill},
      {"just under 14", {0, 0, 13.9f, 10}, 10, 10, 0, 0, 0, all, step::kFull},
      {"full size or larger", {0, 0, 10, 10}, 100, 100, 0, 0, 0, all, step::kFull},
      {"reduced smaller than the screen", {0, 0, 8, 8}, 100, 100, 50, 50, 0, all, step::kFull},
      {"small on screen without reduced", {0, 0, 5, 5}, 100, 100, 0, 0, 0, all, step::kFill},
      {"shown smaller, reduced used", {0, 0, 6, 6}, 200, 200, 100, 100, 0, all, step::kReduced},
      {"shown smaller, no reduced", {0, 0, 6, 6}, 200, 200, 0, 0, 0, all, step::kFill},
      {"overlap piece shown smaller", {0, 0, 6, 6}, 200, 200, 100, 100, 1, all, step::kNothing},
      {"overlap piece never filled", {0, 0, 14, 1}, 10, 100, 0, 0, 1, all, step::kNothing},
      {"bounds too wide for pixels", {-1e30f, -1e30f, 1e30f, 1e30f}, 10, 10, 0, 0, 0, all, step::kFill},
      {"no full bitmap: the placeholder only", {0, 0, 10, 10}, 0, 0, 50, 50, 0, all, step::kFill},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    image_t img;
    img.bounds = c.bounds;
    if (c.full_w) img.full = Bitmap(c.full_w, c.full_h);
    if (c.reduced_w) img.reduced = Bitmap(c.reduced_w, c.reduced_h);
    img.overlap_piece = c.piece;
    // The two zeros are the screen offset, which the next test sets to 3 and 4.
    EXPECT_EQ(PlanAttachedImage(img, view, c.visible, 0, 0).step, c.expected);
  }
}

TEST(Attachments, DrawLadderRectangles) {
  const view_placement_t view = {10.0f, 10.0f, 0.0f, 0.0f, 100};
  image_t img = Image({0, 0, 10, 5}, 100, 50);
  // Only the east half of the image is visible.
  const image_draw_plan plan = PlanAttachedImage(img, view, {5, -10, 20, 20}, 3, 4);
  EXPECT_EQ(plan.step, image_draw_step::kFull);
  // The visible part starts at 5 degrees, 50 pixels from the left edge, and the offset adds 3.
  EXPECT_EQ(plan.left, 3 + 50);
  // Rows count downwards while latitude grows upwards, so the top comes from the north edge: 5
  // degrees are 50 pixels, giving row 53.
  EXPECT_EQ(plan.top, 100 + 4 - 50 - 1);
  EXPECT_EQ(plan.width, 50);
  EXPECT_EQ(plan.height, 50);
  EXPECT_EQ(plan.source.left, 50);
  EXPECT_EQ(plan.source.right, 100);
  EXPECT_EQ(plan.source.top, 0);
  EXPECT_EQ(plan.source.bottom, 50);
  EXPECT_TRUE(plan.fill_on_failure);
}

TEST(Attachments, PixelRectOfZeroSizedBoundsIsRefused) {
  pixel_rect_t r;
  EXPECT_FALSE(ImagePixelRect({1, 1, 1, 2}, {1, 1, 1, 2}, 10, 10, r));
  EXPECT_FALSE(ImagePixelRect({1, 1, 2, 1}, {1, 1, 2, 1}, 10, 10, r));
  // 40 pixels over 4 degrees make 10 per degree. Rows start at the north edge: the part's top at 3
  // is 1 degree below 4, so row 10, and its bottom at 1 gives row 30.
  ASSERT_TRUE(ImagePixelRect({0, 0, 4, 4}, {1, 1, 2, 3}, 40, 40, r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.bottom, 30);
}

// Both incoming images cover the same square, yet no new piece is cut between them, and the piece
// that came along keeps its mark.
TEST(Attachments, MergeIntoAnEmptyListTakesEverything) {
  std::list<image_t> map_list, other;
  other.push_back(Image({0, 0, 1, 1}, 4, 4));
  image_t piece = Image({0, 0, 1, 1}, 4, 4);
  piece.overlap_piece = 1;
  other.push_back(piece);
  MergeImageList(map_list, other);
  EXPECT_EQ(map_list.size(), 2u);
  EXPECT_EQ(map_list.back().overlap_piece, 1);
  EXPECT_TRUE(other.empty());
}

TEST(Attachments, MergeOverlappingImagesAddsOnePiece) {
  std::list<image_t> map_list, other;
  map_list.push_back(Image({0, 0, 2, 2}, 20, 20, "A"));
  // N has 20 pixels per degree and A has 10. They share the square from 1 to 2, which in N starts
  // at column 0 and, counted from its north edge at 3, at row 20.
  other.push_back(Image({1, 1, 3, 3}, 40, 40, "N"));
  image_t far = Image({10, 10, 11, 11}, 4, 4, "far");
  other.push_back(far);
  image_t gone = Image({0, 0, 2, 2}, 4, 4, "gone");
  // A detached image is dropped during the merge, although it covers A completely; the list would
  // otherwise have a fifth entry or more.
  gone.detached = 1;
  other.push_back(gone);
  MergeImageList(map_list, other);
  EXPECT_TRUE(other.empty());
  ASSERT_EQ(map_list.size(), 4u);  // A, N, its piece over A, far
  auto it = map_list.begin();
  // A piece follows directly after the image whose pixels it shows, so the walk goes A, N, piece,
  // far.
  EXPECT_EQ(Fake((++it)->full).tag, "N");
  const image_t &piece = *++it;
  EXPECT_EQ(piece.overlap_piece, 1);
  EXPECT_EQ(piece.attached, 1);
  EXPECT_TRUE(piece.name.empty());
  EXPECT_EQ(piece.bounds.x0, 1.0f);
  EXPECT_EQ(piece.bounds.y0, 1.0f);
  EXPECT_EQ(piece.bounds.x1, 2.0f);
  EXPECT_EQ(piece.bounds.y1, 2.0f);
  // N's pixels over the overlap, at the larger of the two pixel sizes (N: 20 x 20, A: 10 x 10).
  EXPECT_EQ(Fake(piece.full).tag, "stretch of N (0,20 20x20)");
  EXPECT_EQ(piece.full->width, 20);
  ASSERT_TRUE(piece.reduced);
  EXPECT_EQ(piece.reduced->width, 10);
  EXPECT_EQ(Fake((++it)->full).tag, "far");
}

// An overlap without width, or an image without pixels, yields no piece, but the images themselves
// still join the list.
TEST(Attachments, MergeSkipsOverlapsItCannotMap) {
  std::list<image_t> map_list, other;
  map_list.push_back(Image({0, 0, 2, 2}, 20, 20, "A"));
  image_t line = Image({1, 0, 1, 3}, 20, 20, "line");  // zero width
  other.push_back(line);
  image_t blank;  // no pixels
  blank.bounds = {0, 0, 1, 1};
  other.push_back(blank);
  MergeImageList(map_list, other);
  ASSERT_EQ(map_list.size(), 3u);
  for (const image_t &img : map_list) EXPECT_EQ(img.overlap_piece, 0);
}
