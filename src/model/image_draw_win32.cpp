// Drawing of attached images on the system's device context; the decisions are PlanAttachedImage's.
#include <windows.h>

#include "model/attachments.h"
#include "view/view_services.h"

namespace {

void FillPlaceholder(HDC dc, const image_draw_plan &plan) {
  // The placeholder brush is a drawing resource; before it exists a stock grey stands in.
  HBRUSH brush = ImagePlaceholderBrush ? static_cast<HBRUSH>(ImagePlaceholderBrush)
                                       : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RECT r = {plan.left, plan.top, plan.left + plan.width, plan.top + plan.height};
  FillRect(dc, &r, brush);
}

}  // namespace

void DrawAttachedImage(const image_t &image, void *dc, const view_placement_t &view, const rect_t &visible,
                       int32_t x_offset, int32_t y_offset) {
  const image_draw_plan plan = PlanAttachedImage(image, view, visible, x_offset, y_offset);
  HDC hdc = static_cast<HDC>(dc);
  CPBitmap *bitmap = nullptr;
  switch (plan.step) {
    case image_draw_step::kNothing:
      return;
    case image_draw_step::kFill:
      FillPlaceholder(hdc, plan);
      return;
    case image_draw_step::kFull:
      bitmap = image.full.get();
      break;
    case image_draw_step::kReduced:
      bitmap = image.reduced.get();
      break;
  }
  const pixel_rect_t &s = plan.source;
  const bool drawn = bitmap && bitmap->Draw(dc, plan.left, plan.top, plan.width, plan.height, s.left, s.top,
                                            s.right - s.left, s.bottom - s.top, SRCCOPY);
  if (!drawn && plan.fill_on_failure) FillPlaceholder(hdc, plan);
}
