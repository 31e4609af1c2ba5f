#pragma once
// The two navigation modes: the drag mode pans the view with the stylus; the zoom mode zooms
// to a dragged rectangle, in one step on a tap and out one step on a tap-and-hold.
#include "view/view_services.h"

class CDragMode : public CMouseMode {
 public:
  bool Init() override;
  void Activate() override;
  void OnButtonDown(int32_t x, int32_t y, uint32_t flags) override;
  void OnButtonUp(int32_t x, int32_t y, uint32_t flags) override;
  void OnMove(int32_t x, int32_t y, uint32_t flags) override;
};

class CZoomMode : public CMouseMode {
 public:
  bool Init() override;
  void Destroy() override;
  void Activate() override;
  void OnButtonDown(int32_t x, int32_t y, uint32_t flags) override;
  void OnButtonUp(int32_t x, int32_t y, uint32_t flags) override;
  void OnSecondaryButton(int32_t x, int32_t y, uint32_t flags) override;
  void OnTapAndHold(int32_t x, int32_t y, uint32_t flags) override;
  void OnMove(int32_t x, int32_t y, uint32_t flags) override;
  void OnEscape() override;
  void OnDraw(void *dc, const mode_rect_t &paint) override;
};

extern CDragMode DragModeObject;
extern CZoomMode ZoomModeObject;

// The zoom band's closed line from the capture start to the capture current point.
void ZoomBandPolyline(screen_point_t a, screen_point_t b, screen_point_t out[5]);
