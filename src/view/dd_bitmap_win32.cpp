/*
 * Keeps a picture in a memory device context and stretches it into other contexts. A failed
 * creation leaves dc_ null, which Draw, the destructor and NewStretchedBitmap test.
 */
#include "view/dd_bitmap_win32.h"

CDDBitmap::CDDBitmap(int32_t w, int32_t h) {
  width = w;
  height = h;
  HDC screen = GetDC(nullptr);
  dc_ = CreateCompatibleDC(screen);
  // Made from the screen's context, since a fresh memory context would give a monochrome bitmap.
  // Sizes below 1 become 1 here, while width and height keep the values passed.
  bitmap_ = CreateCompatibleBitmap(screen, w > 0 ? w : 1, h > 0 ? h : 1);
  ReleaseDC(nullptr, screen);
  if (dc_ && bitmap_) {
    old_ = SelectObject(dc_, bitmap_);
  } else {
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    bitmap_ = nullptr;
    dc_ = nullptr;
  }
}

CDDBitmap::~CDDBitmap() {
  if (!dc_) return;
  // GDI does not delete a bitmap that is still selected, so the first one goes back before.
  SelectObject(dc_, old_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

bool CDDBitmap::Draw(void *dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t src_x, int32_t src_y,
                     int32_t src_w, int32_t src_h, uint32_t rop) {
  if (!dc_ || !dc) return false;
  HDC target = static_cast<HDC>(dc);
  SetStretchBltMode(target, COLORONCOLOR);
  return StretchBlt(target, x, y, w, h, dc_, src_x, src_y, src_w, src_h, rop) != 0;
}

CPBitmap *CDDBitmap::HalfSizeCopy() {
  // A 5 x 3 picture gives 2 x 1. The caller owns the result.
  auto *half = new CDDBitmap(width / 2, height / 2);
  Draw(half->dc(), 0, 0, half->width, half->height, 0, 0, width, height, SRCCOPY);
  return half;
}

CPBitmap *NewStretchedBitmap(CPBitmap &source, int32_t src_x, int32_t src_y, int32_t src_w, int32_t src_h,
                             int32_t w, int32_t h) {
  auto *bitmap = new CDDBitmap(w, h);
  if (!bitmap->dc() || !source.Draw(bitmap->dc(), 0, 0, w, h, src_x, src_y, src_w, src_h, SRCCOPY)) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}
