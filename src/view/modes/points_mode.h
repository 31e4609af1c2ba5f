#pragma once
// The points mode edits the vertices of the one selected map object: X marks on every vertex,
// a vertex dragged to a new place (sticking to other objects, snapping to the level grid), and
// per-vertex and per-edge menus. A tap away from the vertices selects what lies there instead.
#include <cstdint>

#include "view/view_services.h"

class CPointsMode : public CMouseMode {
 public:
  bool Init() override;
  void Destroy() override;
  void Activate() override;
  void OnButtonDown(int32_t x, int32_t y, uint32_t flags) override;
  void OnButtonUp(int32_t x, int32_t y, uint32_t flags) override;
  void OnDoubleTap(int32_t x, int32_t y, uint32_t flags) override;
  void OnTapAndHold(int32_t x, int32_t y, uint32_t flags) override;
  void OnMove(int32_t x, int32_t y, uint32_t flags) override;
  void OnContextMenu(int32_t x, int32_t y) override;
  bool OnCommand(uint32_t command) override;
  void OnDraw(void *dc, const mode_rect_t &paint) override;
};
extern CPointsMode PointsModeObject;
