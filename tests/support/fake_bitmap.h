#pragma once
// A CPBitmap without pixels for the core tests: it records draws and counts live bitmaps.
#include <string>
#include <vector>

#include "view/view_services.h"

namespace trova_test {

class CFakeBitmap : public CPBitmap {
 public:
  CFakeBitmap(int32_t w, int32_t h, std::string tag = "");
  ~CFakeBitmap() override;
  bool Draw(void *dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
            uint32_t rop) override;
  CPBitmap *HalfSizeCopy() override;

  // What the bitmap was made from ("half of <tag>", "stretch of <tag> (l,t wxh)").
  std::string tag;
  // Result of the next draws.
  bool draw_result = true;
  std::vector<std::string> draws;

  static int live;
};

}  // namespace trova_test
