#pragma once
// The system's CPBitmap: a memory device context holding a compatible bitmap.
#include <windows.h>

#include "view/view_services.h"

class CDDBitmap : public CPBitmap {
 public:
  // A bitmap compatible with the screen; dc() is null when it could not be made.
  CDDBitmap(int32_t width, int32_t height);
  ~CDDBitmap() override;
  CDDBitmap(const CDDBitmap &) = delete;
  CDDBitmap &operator=(const CDDBitmap &) = delete;

  // Stretches from the memory device context.
  bool Draw(void *dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t src_x, int32_t src_y, int32_t src_w,
            int32_t src_h, uint32_t rop) override;
  // width / 2 x height / 2 (integer halves) with the picture stretched into it.
  CPBitmap *HalfSizeCopy() override;

  HDC dc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};
