/*
 * Lets the pointer span or reshape MaskRect. A press picks the handle and starts the capture,
 * captured moves pull that handle, and the release ends the capture and puts the sides in order.
 * Moves without a capture only choose the handle again. Menu commands then trim the map against
 * the finished rectangle or open its properties.
 */
#include "view/modes/mask_mode.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editing/operations/trim_mask.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "foundation/geometry.h"
#include "model/map_data.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/drawing_resources.h"
#include "view/modes/mode_menus.h"
#include "view/modes/mouse_modes.h"

// x0 and x1 are the west and east sides, y0 and y1 the south and north ones, in degrees. During a
// drag they may be crossed; the release puts them in order.
rect_t MaskRect = kEmptyRect;
CMaskMode MaskModeObject;

namespace {

// What a drag changes: a new rectangle (its north-east corner follows), or one side.
enum : int32_t { kNewRect = 0, kWestSide = 1, kEastSide = 2, kSouthSide = 3, kNorthSide = 4 };
int32_t Handle = kNewRect;
// The frame's colour, taken from the scheme at start-up.
uint32_t FrameColor = 0;

void RepaintNow() {
  if (ModeHost) ModeHost->RepaintNow();
}

// The map point under a window pixel, in the view as it is unturned. Takes MapLock.
point_t MapPointAt(int32_t x, int32_t y) {
  TurnBackTap(x, y);
  point_t p;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  ScreenToMap(x, y, p);
  return p;
}

void ChooseHandle(const point_t &p) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Sides in the order west, north, east, south.
  static const int32_t kHandleOfSide[4] = {kWestSide, kNorthSide, kEastSide, kSouthSide};
  int side = -1;
  Handle = kNewRect;
  // The reach of 6 pixels is turned into degrees: at 300 pixels per degree it is 0.02. An empty
  // mask has no sides to grab, so a press then starts a new rectangle.
  if (!RectIsEmpty(MaskRect) &&
      HitTestMaskBorder(MaskRect, p, 6.0f / TheView.pixels_per_degree_y, TheMap.cos_mid_lat, &side) && side >= 0 &&
      side < 4)
    Handle = kHandleOfSide[side];
  SetModeCursor(nullptr);
}

// The caller holds MapLock. The mask is snapped at the next to last level, index 3 of 5; testing
// the size first keeps the subtraction from wrapping. With fewer than two levels or no snap_rect
// it stays as it is.
void SnapMask() {
  const type_set_t *set = TheMap.type_set;
  if (TheMap.bits.size() >= 2 && set && set->snap_rect)
    set->snap_rect(TheMap, static_cast<int>(TheMap.bits.size() - 2), MaskRect);
}

void DragHandleTo(const point_t &p) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  switch (Handle) {
    case kNewRect:
      // The south-west corner set at the press is the anchor; dragging west or south of it crosses
      // the sides for the time being.
      MaskRect.x1 = p.x;
      MaskRect.y1 = p.y;
      break;
    case kWestSide: MaskRect.x0 = p.x; break;
    case kEastSide: MaskRect.x1 = p.x; break;
    case kSouthSide: MaskRect.y0 = p.y; break;
    default: MaskRect.y1 = p.y; break;
  }
  SnapMask();
}

// Both limits count as inside, and a NaN fails because its comparisons are false.
bool IsCoordinate(float x, float y) { return std::fabs(x) <= 180.0f && std::fabs(y) <= 90.0f; }

}  // namespace

bool CMaskMode::Init() {
  FrameColor = SchemeColors[2];
  return true;
}

// A rectangle without width, which OnDraw skips and CanTrimToMask refuses.
void CMaskMode::Reset() { MaskRect = {0.0f, 0.0f, 0.0f, 0.0f}; }

void CMaskMode::Activate() { SetModeCursor(nullptr); }

void CMaskMode::OnButtonDown(int32_t x, int32_t y, uint32_t) {
  const point_t p = MapPointAt(x, y);
  ChooseHandle(p);
  if (Handle == kNewRect) {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    MaskRect = {p.x, p.y, p.x, p.y};
  }
  // BeginModeCapture would overwrite the start point and tick of a capture already running.
  if (!MouseState.captured) BeginModeCapture(x, y);
  RepaintNow();
}

void CMaskMode::OnMove(int32_t x, int32_t y, uint32_t) {
  const point_t p = MapPointAt(x, y);
  if (!MouseState.captured) return ChooseHandle(p);
  DragHandleTo(p);
  RepaintNow();
}

void CMaskMode::OnButtonUp(int32_t x, int32_t y, uint32_t) {
  if (!MouseState.captured) return;
  // Ending the capture leaves Handle alone, so the release position still moves the right side.
  EndModeCapture();
  DragHandleTo(MapPointAt(x, y));
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // A drag from (10, 50) to (8, 47) arrives as x 10 to 8 and y 50 to 47, and leaves as 8 to 10
    // and 47 to 50.
    if (MaskRect.x0 > MaskRect.x1) std::swap(MaskRect.x0, MaskRect.x1);
    if (MaskRect.y0 > MaskRect.y1) std::swap(MaskRect.y0, MaskRect.y1);
    // DragHandleTo may have snapped crossed sides, so the ordered rectangle is snapped once more.
    SnapMask();
  }
  RepaintNow();
}

void CMaskMode::OnTapAndHold(int32_t x, int32_t y, uint32_t) { OnContextMenu(x, y); }

void CMaskMode::OnContextMenu(int32_t, int32_t) {
  if (LoaderBusy.load() || !ModeHost) return;
  ModeHost->TrackModeMenu(kMenuTrim, TrimMenuStates(MaskRect));
}

bool CMaskMode::OnCommand(uint32_t command) {
  switch (command) {
    case kCmdTrimOutside:
    case kCmdTrimInside:
      if (CanTrimToMask(MaskRect)) TrimToMask(MaskRect, command == kCmdTrimInside);
      return true;
    case kCmdMaskProperties:
      if (RectIsEmpty(MaskRect)) return false;
      RectanglePropertiesDialog();
      RepaintNow();
      return true;
    default:
      return false;
  }
}

void CMaskMode::OnDraw(void *dc, const mode_rect_t &) {
  if (!ModeHost) return;
  screen_point_t frame[5];
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    const rect_t r = MaskRect;
    // Nothing before a drag spans it, nor for the point a closed map leaves.
    if (!IsCoordinate(r.x0, r.y0) || !IsCoordinate(r.x1, r.y1) || (r.x0 == r.x1 && r.y0 == r.y1)) return;
    const point_t corners[4] = {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}};
    for (int i = 0; i < 4; ++i) frame[i] = TurnToScreen({MapXToScreen(corners[i].x), MapYToScreen(corners[i].y)});
    // DrawLines draws open lines, so the first corner is repeated to close the frame.
    frame[4] = frame[0];
  }
  const int32_t count = 5;
  ModeHost->DrawLines(dc, frame, &count, 1, FrameColor, 1, false);
}
