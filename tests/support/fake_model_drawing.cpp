// Drawing services of the map model (type-set pictures, attached-image bitmaps).
#include <string>

#include "fake_bitmap.h"
#include "service_record.h"

namespace trova_test {

// Bitmaps built with the constructor below and not yet destroyed. Back at its earlier value, it
// shows that each one made in between was deleted.
int CFakeBitmap::live = 0;

CFakeBitmap::CFakeBitmap(int32_t w, int32_t h, std::string t) : tag(std::move(t)) {
  width = w;
  height = h;
  ++live;
}

CFakeBitmap::~CFakeBitmap() { --live; }

bool CFakeBitmap::Draw(void *, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw,
                       int32_t sh, uint32_t) {
  // Keeps the target first, then the source: "0,0 20x10 from 5,6 40x20" draws a 40x20 part at 5,6
  // into 20x10 at the origin.
  draws.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h) +
                  " from " + std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(sw) + "x" +
                  std::to_string(sh));
  return draw_result;
}

// Integer division drops the odd pixel, so 5x3 becomes 2x1. The caller gets a new object to
// delete, and the tag tells where it came from.
CPBitmap *CFakeBitmap::HalfSizeCopy() { return new CFakeBitmap(width / 2, height / 2, "half of " + tag); }

}  // namespace trova_test

void CreateTypeSetDrawing(type_set_t &) { trova_test::RecordServiceCall("CreateTypeSetDrawing"); }
void FreeTypeSetDrawing(type_set_t &) { trova_test::RecordServiceCall("FreeTypeSetDrawing"); }

CPBitmap *NewStretchedBitmap(CPBitmap &source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t w, int32_t h) {
  // A source that is not a CFakeBitmap gives null here and is named "?" in the new tag.
  const auto *fake = dynamic_cast<trova_test::CFakeBitmap *>(&source);
  return new trova_test::CFakeBitmap(w, h,
                                     "stretch of " + (fake ? fake->tag : std::string("?")) + " (" + std::to_string(sx) +
                                         "," + std::to_string(sy) + " " + std::to_string(sw) + "x" +
                                         std::to_string(sh) + ")");
}
