// The attached-image draw ladder and the type-set pictures on real device contexts, under Wine.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <list>

#include "model/attachments.h"
#include "model/type_set.h"
#include "view/dd_bitmap_win32.h"
#include "view/view_services.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The caller owns the new bitmap; At11 hands it on to an image. FillRect leaves out the right and
// bottom edges, so {0, 0, w, h} covers exactly w by h pixels.
CDDBitmap *Solid(int w, int h, COLORREF color) {
  auto *b = new CDDBitmap(w, h);
  HBRUSH brush = CreateSolidBrush(color);
  RECT r = {0, 0, w, h};
  FillRect(b->dc(), &r, brush);
  DeleteObject(brush);
  return b;
}

// A bitmap whose every draw fails.
class CFailingBitmap : public CPBitmap {
 public:
  CFailingBitmap(int w, int h) {
    width = w;
    height = h;
  }
  bool Draw(void *, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) override {
    return false;
  }
  CPBitmap *HalfSizeCopy() override { return new CFailingBitmap(width / 2, height / 2); }
};

// A 100 x 100 white 32-bit memory bitmap; the view has 10 pixels per degree from (0, 0).
class ImageDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 100;
    bi.bmiHeader.biHeight = -100;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    dib_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib_, nullptr);
    // A bitmap cannot be deleted while it is selected into a device context, so TearDown needs
    // this handle to select dib_ out first.
    old_ = SelectObject(dc_, dib_);
    Clear();
    placeholder_ = CreateSolidBrush(kBlue);
    ImagePlaceholderBrush = placeholder_;
  }
  void TearDown() override {
    ImagePlaceholderBrush = nullptr;
    DeleteObject(placeholder_);
    SelectObject(dc_, old_);
    DeleteObject(dib_);
    DeleteDC(dc_);
  }
  void Clear() {
    RECT r = {0, 0, 100, 100};
    FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void Draw(const image_t &image) {
    Clear();
    DrawAttachedImage(image, dc_, view_, {-100, -100, 100, 100}, 0, 0);
  }
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y) & 0xffffff; }
  // Colour inside the destination of bounds (1, 1)-(1 + w, 1 + h) and white just outside it.
  void ExpectDrawnAs(COLORREF color, float w, float h) {
    // For w = h = 2 the image must fill columns 10 to 29 and rows 69 to 88: right = 10 + 20 = 30
    // is the first column past it, and top = 100 - 30 - 1 = 69 is its first row. Latitude grows
    // upwards while rows grow downwards, and the extra 1 puts the bottom row at 88.
    const int right = 10 + static_cast<int>(w * 10), top = 100 - static_cast<int>((1 + h) * 10) - 1;
    EXPECT_EQ(At(10, 88), color);
    EXPECT_EQ(At(right - 1, top), color);
    EXPECT_EQ(At(9, 88), kWhite);
    EXPECT_EQ(At(right, top), kWhite);
    EXPECT_EQ(At(10, 89), kWhite);
    EXPECT_EQ(At(10, top - 1), kWhite);
  }
  bool AllWhite() {
    // A step of 3 still hits any filled block of 3 by 3 pixels. The 4-pixel-wide case below would
    // cover columns 10 to 13 and be seen at column 12.
    for (int y = 0; y < 100; y += 3)
      for (int x = 0; x < 100; x += 3)
        if (At(x, y) != kWhite) return false;
    return true;
  }

  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  HBRUSH placeholder_ = nullptr;
  view_placement_t view_ = {10.0f, 10.0f, 0.0f, 0.0f, 100};
};

// Both pointers pass to the image through reset, so the same bitmap must not be given twice. Null
// leaves that bitmap absent.
image_t At11(float w, float h, CPBitmap *full, CPBitmap *reduced = nullptr) {
  image_t img;
  img.bounds = {1, 1, 1 + w, 1 + h};
  img.full.reset(full);
  img.reduced.reset(reduced);
  return img;
}

}  // namespace

TEST_F(ImageDrawTest, FullBitmapStretchedIntoItsRectangle) {
  Draw(At11(2, 2, Solid(10, 10, kRed)));
  ExpectDrawnAs(kRed, 2, 2);
}

TEST_F(ImageDrawTest, SmallImagesUseTheReducedBitmapAndPiecesShowNothing) {
  // 6 degrees are 60 screen pixels, fewer than either bitmap has; the two colours tell which one
  // was drawn.
  image_t img = At11(6, 6, Solid(200, 200, kRed), Solid(100, 100, kGreen));
  Draw(img);
  ExpectDrawnAs(kGreen, 6, 6);
  img.overlap_piece = 1;
  Draw(img);
  EXPECT_TRUE(AllWhite());
}

// Blue must fill the same rectangle the bitmap would have. First case: 20 screen pixels for a
// single image pixel. Second: a reduced bitmap alone does not replace the full one. Third: 10
// image pixels on 30 screen pixels is an acceptable scale, so the false result of Draw decides.
// Fourth: 200 image pixels on 60 screen pixels.
TEST_F(ImageDrawTest, PlaceholderCases) {
  struct Case {
    const char *what;
    float w, h;
    CPBitmap *full;
    CPBitmap *reduced;
  } cases[] = {
      {"14 screen pixels per image pixel", 2, 2, Solid(1, 1, kRed), nullptr},
      {"no full bitmap", 3, 3, nullptr, Solid(10, 10, kGreen)},
      {"the stretch fails", 3, 3, new CFailingBitmap(10, 10), nullptr},
      {"shown smaller without a reduced bitmap", 6, 6, Solid(200, 200, kRed), nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Draw(At11(c.w, c.h, c.full, c.reduced));
    ExpectDrawnAs(kBlue, c.w, c.h);
  }
}

TEST_F(ImageDrawTest, NothingDrawn) {
  struct Case {
    const char *what;
    image_t image;
  } cases[] = {
      {"4 pixels wide", At11(0.4f, 3, Solid(10, 10, kRed))},
      {"zero height", At11(3, 0, Solid(10, 10, kRed))},
      {"overlap piece at 14x", [] {
         // Size and bitmap match the first placeholder case, which turns blue; the piece flag is
         // what suppresses it here.
         image_t i = At11(2, 2, Solid(1, 1, kRed));
         i.overlap_piece = 1;
         return i;
       }()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Draw(c.image);
    EXPECT_TRUE(AllWhite());
  }
  // Outside the visible rectangle.
  Clear();
  // The view is unchanged, so the image would still land on the bitmap; it is skipped because (1,
  // 1)-(3, 3) does not meet (50, 50)-(60, 60).
  DrawAttachedImage(At11(2, 2, Solid(10, 10, kRed)), dc_, view_, {50, 50, 60, 60}, 0, 0);
  EXPECT_TRUE(AllWhite());
}

TEST_F(ImageDrawTest, OverlapPieceHoldsTheNewImagePixels) {
  std::list<image_t> map_list, other;
  map_list.push_back(At11(4, 4, Solid(40, 40, kGreen)));
  other.push_back(At11(4, 4, Solid(40, 40, kRed)));
  // Both images have 10 pixels per degree. (1, 1)-(5, 5) and (3, 3)-(7, 7) share (3, 3)-(5, 5), 2
  // degrees a side, hence a piece 20 pixels wide and a reduced one of 10.
  other.back().bounds = {3, 3, 7, 7};
  MergeImageList(map_list, other);
  ASSERT_EQ(map_list.size(), 3u);
  const image_t &piece = map_list.back();
  ASSERT_EQ(piece.overlap_piece, 1);
  ASSERT_TRUE(piece.full && piece.reduced);
  EXPECT_EQ(piece.full->width, 20);
  EXPECT_EQ(piece.reduced->width, 10);
  Clear();
  // Drawn unscaled, so (0, 0) and (19, 19) are the piece's own corners. Red means the pixels came
  // from the list merged in.
  ASSERT_TRUE(piece.full->Draw(dc_, 0, 0, 20, 20, 0, 0, 20, 20, SRCCOPY));
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(19, 19), kRed);
}

TEST(TypeSetDrawing, PlainPensBrushesAndPictures) {
  HBRUSH teal = CreateSolidBrush(RGB(10, 20, 30));
  HBRUSH hollow = static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  void *teal_var = teal, *hollow_var = hollow, *pen_var = GetStockObject(BLACK_PEN);
  HollowBrush = hollow;
  GreyPen = grey;

  type_desc_t records[4];
  records[0].brush = &teal_var;
  records[1] = type_desc_t{.code = 1, .kind = kKindPolyline, .key_end = 0x10001, .pen = &pen_var};
  records[2] = type_desc_t{.code = 1, .kind = kKindPolygon, .key_end = 0x20001, .brush = &teal_var};
  records[3] = type_desc_t{.code = 2, .kind = kKindPolygon, .key_end = 0x20002, .brush = &hollow_var};
  type_set_t set = {.records = records, .count = 4, .name = u"Drawn"};
  CreateTypeSetDrawing(set);

  LOGBRUSH lb = {};
  ASSERT_TRUE(GetObject(static_cast<HBRUSH>(records[2].plain_brush), sizeof lb, &lb));
  EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
  EXPECT_NE(records[0].plain_pen, nullptr);
  EXPECT_EQ(records[1].plain_pen, nullptr);
  // A hollow polygon borrows the shared pen and brush instead of getting its own, so freeing the
  // set must leave both alone.
  EXPECT_EQ(records[3].plain_pen, grey);
  EXPECT_EQ(records[3].plain_brush, hollow);
  // Pictures are numbered within a kind: records 2 and 3 fill the polygon list, so record 3 has
  // index 1.
  EXPECT_EQ(ImageList_GetImageCount(static_cast<HIMAGELIST>(set.image_lists[kKindPolygon])), 2);
  EXPECT_EQ(ImageList_GetImageCount(static_cast<HIMAGELIST>(set.image_lists[kKindPolyline])), 1);
  EXPECT_EQ(records[0].image_index, 0);
  EXPECT_EQ(records[3].image_index, 1);

  FreeTypeSetDrawing(set);
  EXPECT_EQ(records[2].plain_brush, nullptr);
  EXPECT_EQ(set.image_lists[0], nullptr);
  // The shared grey pen survives.
  LOGPEN lp = {};
  EXPECT_TRUE(GetObject(grey, sizeof lp, &lp));
  HollowBrush = GreyPen = nullptr;
  DeleteObject(grey);
  DeleteObject(teal);
}
