/*
 * Routes pointer, key, command and paint calls to the current mode. The MapPointer functions drop
 * input during a load, the Forward functions then require a current mode and a map with bounds,
 * and the mode's own handler comes last. MouseState carries the capture, the jitter filter and the
 * cursors between these steps and the modes. ModeHost has to be set before InitMouseModes if the
 * wait cursor is to be loaded.
 */
#include "view/modes/mouse_modes.h"

#include <cstdlib>

#include "foundation/cs_lock.h"
#include "foundation/geometry.h"
#include "foundation/settings.h"
#include "formats/loader_flags.h"
#include "model/map_data.h"

mode_host_t *ModeHost = nullptr;
mouse_state_t MouseState;
CMouseMode *CurrentMouseMode = nullptr;
int32_t CurrentMouseModeIndex = 0;

namespace {

// Equal sides count as loaded, so a map of a single point gets input. The lock is released on
// return, before a mode handler runs.
bool MapLoaded() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const rect_t &b = TheMap.bounds;
  return b.x1 >= b.x0 && b.y1 >= b.y0;
}

void RepaintNow() {
  if (ModeHost) ModeHost->RepaintNow();
}

}  // namespace

bool InitMouseModes() {
  MouseState.hold_x = kHoldThreshold;
  MouseState.hold_y = kHoldThreshold;
  if (ModeHost) MouseState.wait_cursor = ModeHost->LoadModeCursor(-1);
  for (CMouseMode *mode : MouseModes)
    if (!mode->Init()) return false;
  if (CurrentMouseMode) CurrentMouseMode->Deactivate();
  CurrentMouseMode = MouseModes[kDragMode];
  // The recorded mode is overwritten rather than read, so each start is in the drag mode.
  WriteSettingDword(u"SelectMode", 0);
  CurrentMouseModeIndex = kDragMode;
  CurrentMouseMode->Activate();
  RepaintNow();
  return true;
}

void DestroyMouseModes() {
  for (CMouseMode *mode : MouseModes) mode->Destroy();
}

void ResetMouseModes() {
  for (CMouseMode *mode : MouseModes) mode->Reset();
}

void SetMouseMode(int32_t index) {
  // Anything but a mode's index is the drag mode, and is recorded as such.
  if (index < 0 || index >= kMouseModeCount) index = kDragMode;
  CMouseMode *mode = MouseModes[index];
  // Choosing the current mode again does not run Activate, so points already tapped in the create
  // mode stay.
  if (mode == CurrentMouseMode) return;
  // The old mode is still current while it deactivates; the new one is activated after the pointer
  // and the index name it.
  if (CurrentMouseMode) CurrentMouseMode->Deactivate();
  CurrentMouseMode = mode;
  WriteSettingDword(u"SelectMode", static_cast<uint32_t>(index));
  CurrentMouseModeIndex = index;
  mode->Activate();
  RepaintNow();
}

void ForwardButtonDownToMode(int32_t x, int32_t y, uint32_t flags) {
  if (!CurrentMouseMode || !MapLoaded()) return;
  MouseState.filter_active = true;
  MouseState.press = {x, y};
  MouseState.press_tick = ModeHost ? ModeHost->Ticks() : 0;
  CurrentMouseMode->OnButtonDown(x, y, flags);
}

void ForwardButtonUpToMode(int32_t x, int32_t y, uint32_t flags) {
  if (!CurrentMouseMode || !MapLoaded()) return;
  MouseState.filter_active = false;
  CurrentMouseMode->OnButtonUp(x, y, flags);
}

void ForwardMoveToMode(int32_t x, int32_t y, uint32_t flags) {
  if (!CurrentMouseMode || !MapLoaded()) return;
  mouse_state_t &s = MouseState;
  if (s.filter_active) {
    // Unsigned subtraction survives a wrap of the tick counter: a press at 0xFFFFFFF0 and a move
    // at 0x10 are 32 ms apart.
    const uint32_t elapsed = (ModeHost ? ModeHost->Ticks() : 0) - s.press_tick;
    // A move of 2 pixels after 400 ms is dropped; one of 3 pixels, or any after more than 1000 ms,
    // passes. That also ends the filter, so later moves of the same press pass even back at the
    // press point.
    if (std::abs(x - s.press.x) <= s.hold_x && std::abs(y - s.press.y) <= s.hold_y && elapsed <= kMoveFilterMs)
      return;
    s.filter_active = false;
  }
  if (s.captured) s.capture_current = {x, y};
  CurrentMouseMode->OnMove(x, y, flags);
}

void ForwardDoubleTapToMode(int32_t x, int32_t y, uint32_t flags) {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnDoubleTap(x, y, flags);
}
void ForwardTapAndHoldToMode(int32_t x, int32_t y, uint32_t flags) {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnTapAndHold(x, y, flags);
}
void ForwardContextMenuToMode(int32_t x, int32_t y) {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnContextMenu(x, y);
}
void ForwardEscapeToMode() {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnEscape();
}
void ForwardBackspaceToMode() {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnBackspace();
}
void ForwardEnterToMode() {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnEnter();
}
bool ForwardCommandToMode(uint32_t command) {
  return CurrentMouseMode && MapLoaded() && CurrentMouseMode->OnCommand(command);
}
void ForwardDrawToMode(void *dc, const mode_rect_t &paint) {
  if (CurrentMouseMode && MapLoaded()) CurrentMouseMode->OnDraw(dc, paint);
}

void BeginModeCapture(int32_t x, int32_t y) {
  MouseState.captured = true;
  MouseState.capture_tick = ModeHost ? ModeHost->Ticks() : 0;
  MouseState.capture_start = {x, y};
  MouseState.capture_current = {x, y};
  if (ModeHost) ModeHost->CapturePointer();
}

namespace {

// The caller holds MapLock. Both directions share one centre, so turning back undoes turning to
// the screen, apart from rounding to whole pixels.
rotation_t ViewTurn(float sign) {
  return {sign * TheMap.rotation_angle, static_cast<float>(TheView.client_width / 2),
          static_cast<float>(TheView.client_height / 2)};
}

}  // namespace

void TurnBackTap(int32_t &x, int32_t &y) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (TheView.rotate) RotateXY(ViewTurn(-1.0f), x, y);
}

screen_point_t TurnToScreen(screen_point_t p) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (TheView.rotate) RotatePoint(ViewTurn(1.0f), p);
  return p;
}

bool IsMapLevel(int32_t level) { return level >= 0 && static_cast<size_t>(level) < TheMap.bits.size(); }

void EndModeCapture() {
  if (!MouseState.captured) return;
  // Cleared before the host is called, so a call coming back from ReleasePointer finds the capture
  // ended and returns.
  MouseState.captured = false;
  if (ModeHost) ModeHost->ReleasePointer();
}

// Records the cursor as the mode's own as well, which is what RestoreModeCursor brings back after
// ShowWaitCursor has replaced only the shown one.
void SetModeCursor(void *cursor) {
  MouseState.mode_cursor = cursor;
  MouseState.shown_cursor = cursor;
  if (ModeHost) ModeHost->ApplyCursor(cursor, true);
}

void RestoreModeCursor() {
  MouseState.shown_cursor = MouseState.mode_cursor;
  if (ModeHost) ModeHost->ApplyCursor(MouseState.shown_cursor, false);
}

void ShowWaitCursor() {
  MouseState.shown_cursor = MouseState.wait_cursor;
  if (ModeHost) ModeHost->ApplyCursor(MouseState.shown_cursor, false);
}

void ShowModeCursor() { RestoreModeCursor(); }

bool MapTapFlag = false;

namespace {
screen_point_t LastPointer{-1, -1};
}

bool MapPointerMove(int32_t x, int32_t y, uint32_t flags) {
  if (LoaderBusy) return false;
  // This must come before MapTapFlag is cleared, or a repeated move message at the press point
  // would turn a tap into a drag.
  if (x == LastPointer.x && y == LastPointer.y) return false;
  LastPointer = {x, y};
  // Cleared even if the jitter filter then drops the move, so one pixel of movement already ends
  // the tap.
  MapTapFlag = false;
  const bool dragging = CurrentMouseModeIndex == kDragMode && MouseState.captured;
  if (dragging || MapLoaded()) ForwardMoveToMode(x, y, flags);
  return true;
}

void MapPointerDown(int32_t x, int32_t y, uint32_t flags) {
  // A load changes the map and the view under the stylus.
  if (LoaderBusy) return;
  LastPointer = {x, y};
  // A hold returns before OnButtonDown, but its release is still forwarded. A mode must therefore
  // accept a release without a press, as the create mode does with Pressed and the mask mode with
  // the capture flag.
  if (CurrentMouseModeIndex != kDragMode && ModeHost && ModeHost->RecognizeGesture(x, y) == kGestureContextMenu) {
    ForwardTapAndHoldToMode(x, y, flags);
    return;
  }
  MapTapFlag = true;
  ForwardButtonDownToMode(x, y, flags);
}

bool MapPointerUp(int32_t x, int32_t y, uint32_t flags) {
  if (LoaderBusy) return false;
  ForwardButtonUpToMode(x, y, flags);
  // Evaluated after the mode has handled the release, so a mode switch made there counts.
  return CurrentMouseModeIndex == kDragMode && MapTapFlag;
}

void MapPointerDoubleTap(int32_t x, int32_t y, uint32_t flags) {
  if (!LoaderBusy) ForwardDoubleTapToMode(x, y, flags);
}
