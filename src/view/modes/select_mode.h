#pragma once
// The select mode: a tap picks an object, element or image (Shift adds or drops, Control picks
// single elements and point items), a drag from a picked item moves the whole selection in grid
// steps, a drag from empty ground frames what it should pick, and the context menus act on
// every suitable selected item, each command as one entry of the history.
#include <cstdint>

#include "foundation/geometry_types.h"
#include "view/view_services.h"

class CSelectMode : public CMouseMode {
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
extern CSelectMode SelectModeObject;

// Button-state flags of the pointer messages.
constexpr uint32_t kShiftFlag = 0x0004;
constexpr uint32_t kControlFlag = 0x0008;

// Moves every selected image and shown map object (waypoints, tracks and routes stay) by the
// offset in degrees, as one entry "move [multiple objects]", then redraws. A part whose whole
// object is selected too moves with the object only.
void MoveSelectedItems(const point_t &offset);
