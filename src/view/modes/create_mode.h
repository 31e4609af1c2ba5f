#pragma once
// The create mode builds a new object from taps: a point from one tap, a polyline or polygon
// from taps closed with "End". Taps stick to objects under the stylus and snap to the level
// grid; the finished points go to CreateObject, and a new map object then gets its type.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "view/view_services.h"

class CCreateMode : public CMouseMode {
 public:
  bool Init() override;
  void Reset() override;
  void Activate() override;
  void OnButtonDown(int32_t x, int32_t y, uint32_t flags) override;
  void OnButtonUp(int32_t x, int32_t y, uint32_t flags) override;
  void OnTapAndHold(int32_t x, int32_t y, uint32_t flags) override;
  void OnMove(int32_t x, int32_t y, uint32_t flags) override;
  void OnContextMenu(int32_t x, int32_t y) override;
  void OnEscape() override;
  void OnBackspace() override;
  void OnEnter() override;
  bool OnCommand(uint32_t command) override;
  void OnDraw(void *dc, const mode_rect_t &paint) override;
};
extern CCreateMode CreateModeObject;

// What a tap makes: 0 a point, 1 a polyline, 2 a polygon (0 at start).
int32_t GetCreateKind();
// A new kind drops the points tapped so far; kinds outside 0 to 2 are ignored.
void SetCreateKind(int32_t kind);
// The points tapped so far, in order.
const std::vector<point_t> &CreatedPoints();
