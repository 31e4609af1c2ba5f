/*
 * Turns stylus presses, moves and releases into scrolling or zooming of the map view. A press
 * begins a capture and fixes its start point in MouseState, and a drag's moves and release scroll
 * or zoom only while that capture lasts. The drag mode scrolls at every such move, while the zoom
 * mode waits for the release and until then only repaints, so that OnDraw shows the band.
 */
#include "view/modes/nav_modes.h"

#include <algorithm>
#include <cstdlib>

#include "view/drawing_resources.h"
#include "view/map_scroll.h"
#include "view/modes/mouse_modes.h"

CDragMode DragModeObject;
CZoomMode ZoomModeObject;

namespace {

void *DragCursor = nullptr;
// Scroll positions when the drag began.
int32_t DragStartH = 0;
int32_t DragStartV = 0;

// The zoom mode shows no cursor.
void *ZoomCursor = nullptr;
// The tool modes' grey (scheme colour 2); the band itself is a line.
void *ZoomBrush = nullptr;

}  // namespace

bool CDragMode::Init() {
  DragCursor = ModeHost ? ModeHost->LoadModeCursor(kArrowCursorId) : nullptr;
  return true;
}

void CDragMode::Activate() { SetModeCursor(DragCursor); }

void CDragMode::OnButtonDown(int32_t x, int32_t y, uint32_t) {
  SetModeCursor(DragCursor);
  if (!MouseState.captured) BeginModeCapture(x, y);
  DragStartH = HScroll.pos;
  DragStartV = VScroll.pos;
}

void CDragMode::OnMove(int32_t x, int32_t y, uint32_t) {
  if (!MouseState.captured) return;
  // The distance is measured from the press and added to the positions saved then, so a lost move
  // does no lasting harm. With a saved position of 100, a press at x = 50 and a move to 80, the
  // new position is 100 + 50 - 80 = 70.
  ScrollMapView(kScrollTrack, DragStartH + MouseState.capture_start.x - x, kScrollTrack,
                DragStartV + MouseState.capture_start.y - y);
}

void CDragMode::OnButtonUp(int32_t, int32_t, uint32_t) {
  SetModeCursor(DragCursor);
  if (!MouseState.captured) return;
  EndModeCapture();
  ScrollMapView(kScrollEnd, 0, kScrollEnd, 0);
}

bool CZoomMode::Init() {
  ZoomCursor = ModeHost ? ModeHost->LoadModeCursor(0) : nullptr;
  if (!ZoomBrush && ModeHost) ZoomBrush = ModeHost->MakeSolidBrush(SchemeColors[2]);
  return true;
}

void CZoomMode::Destroy() {
  if (ZoomBrush && ModeHost) ModeHost->DeleteDrawObject(ZoomBrush);
  ZoomBrush = nullptr;
}

void CZoomMode::Activate() { SetModeCursor(ZoomCursor); }

void CZoomMode::OnButtonDown(int32_t x, int32_t y, uint32_t) {
  SetModeCursor(ZoomCursor);
  if (!MouseState.captured) BeginModeCapture(x, y);
}

void CZoomMode::OnMove(int32_t, int32_t, uint32_t) {
  SetModeCursor(ZoomCursor);
  if (MouseState.captured && ModeHost) ModeHost->RepaintNow();
}

void CZoomMode::OnButtonUp(int32_t x, int32_t y, uint32_t) {
  SetModeCursor(ZoomCursor);
  if (!MouseState.captured) return;
  EndModeCapture();
  const screen_point_t start = MouseState.capture_start;
  const int32_t dx = std::abs(x - start.x), dy = std::abs(y - start.y);
  if (dx == 0 && dy == 0) {
    ZoomAround(TheView.scale * kZoomInFactor, x, y, true);
    return;
  }
  point_t middle;
  ScreenToMap((x + start.x) / 2, (y + start.y) / 2, middle);
  CenterViewOn(middle);
  // The larger share wins so that the whole band still fits: a 100 by 60 band in a 400 by 300 view
  // gives 0.25 and 0.2, and the scale is multiplied by 0.25. A flat band has one share of zero,
  // but the tap case above has taken the one where both are.
  const float fx = static_cast<float>(dx) / static_cast<float>(std::max(TheView.client_width, 1));
  const float fy = static_cast<float>(dy) / static_cast<float>(std::max(TheView.client_height, 1));
  ZoomAround(TheView.scale * std::max(fx, fy), TheView.client_width / 2, TheView.client_height / 2, true);
}

void CZoomMode::OnSecondaryButton(int32_t x, int32_t y, uint32_t) {
  MouseState.capture_start = {x, y};
  SetModeCursor(ZoomCursor);
}

void CZoomMode::OnTapAndHold(int32_t x, int32_t y, uint32_t) {
  SetModeCursor(ZoomCursor);
  ZoomAround(TheView.scale * kZoomOutFactor, x, y, true);
}

void CZoomMode::OnEscape() {
  // With the capture ended, the release that follows returns early in OnButtonUp and zooms
  // nothing.
  EndModeCapture();
  if (ModeHost) ModeHost->RepaintNow();
}

void ZoomBandPolyline(screen_point_t a, screen_point_t b, screen_point_t out[5]) {
  const int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int32_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  // Corners may come in either order: (50, 80) and (20, 30) give (21, 31), (50, 31), (50, 80),
  // (21, 80) and (21, 31) again to close the line.
  out[0] = {left + 1, top + 1};
  out[1] = {right, top + 1};
  out[2] = {right, bottom};
  out[3] = {left + 1, bottom};
  out[4] = {left + 1, top + 1};
}

void CZoomMode::OnDraw(void *dc, const mode_rect_t &) {
  if (!MouseState.captured || !ModeHost) return;
  screen_point_t band[5];
  ZoomBandPolyline(MouseState.capture_start, MouseState.capture_current, band);
  ModeHost->DrawPolyline(dc, band, 5, SchemeColors[4]);
}
