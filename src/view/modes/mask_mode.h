#pragma once
// The mask mode edits MaskRect, the rectangle trimming cuts the map against: a drag on empty
// ground spans a new rectangle, a drag from one of its sides moves that side. Its menu trims
// the map outside the rectangle or opens the rectangle's properties.
#include <cstdint>

#include "view/view_services.h"

class CMaskMode : public CMouseMode {
 public:
  bool Init() override;
  void Reset() override;
  void Activate() override;
  void OnButtonDown(int32_t x, int32_t y, uint32_t flags) override;
  void OnButtonUp(int32_t x, int32_t y, uint32_t flags) override;
  void OnTapAndHold(int32_t x, int32_t y, uint32_t flags) override;
  void OnMove(int32_t x, int32_t y, uint32_t flags) override;
  void OnContextMenu(int32_t x, int32_t y) override;
  bool OnCommand(uint32_t command) override;
  void OnDraw(void *dc, const mode_rect_t &paint) override;
};
extern CMaskMode MaskModeObject;
