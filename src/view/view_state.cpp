/*
 * Keeps the window's position over the map in two linked forms, a float origin in degrees and
 * whole scroll pixels, and converts points between the two spaces. After a change of scale
 * UpdateViewTransform comes first, because the other functions multiply or divide by the densities
 * it computes. Scrolling sets the pixels and derives the origin from them; placing a point sets
 * the origin and rounds the pixels from it.
 */
#include "view/view_state.h"

#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "model/map_data.h"
#include "view/view_services.h"

view_state_t TheView;

namespace {

// Scroll bars and scrolling stop this far beyond the map on either side.
constexpr int32_t kScrollMargin = 10;

// A map smaller than the window is left unclamped. Otherwise an extent of 1000 and a client of 300
// allow -10 to 710, so either map edge can be brought 10 pixels inside the window.
int32_t ClampScroll(int32_t value, int32_t extent, int32_t client) {
  if (extent < client) return value;
  const int32_t high = extent - client + kScrollMargin;
  if (value < -kScrollMargin) return -kScrollMargin;
  return value > high ? high : value;
}

// Truncation towards zero, saturating (a zero scale or huge origin must not be undefined).
int32_t TruncToInt(float v) {
  // FloorToInt(-2.5f) gives -3, which is raised to -2; a whole -3.0f compares equal and stays -3.
  const int32_t f = FloorToInt(v);
  return v < 0.0f && static_cast<float>(f) != v ? f + 1 : f;
}

}  // namespace

view_placement_t GetViewPlacement() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  return {TheView.pixels_per_degree_x, TheView.pixels_per_degree_y, TheView.origin_x + TheMap.bounds.x0,
          TheView.origin_y + TheMap.bounds.y0, TheView.client_height};
}

void UpdateViewTransform() {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  view_state_t &v = TheView;
  const rect_t &b = TheMap.bounds;
  // The x density derives from the y density, so y comes first. At scale 444.444 a degree of
  // latitude takes about 250.5 pixels; a cos_mid_lat of 0.5 then gives about 125.2 for longitude.
  v.pixels_per_degree_y = kMetresPerDegree / v.scale;
  v.pixels_per_degree_x = v.pixels_per_degree_y * TheMap.cos_mid_lat;
  v.scroll_x = TruncToInt(v.origin_x * v.pixels_per_degree_x);
  v.scroll_y = TruncToInt(v.origin_y * v.pixels_per_degree_y);
  v.extent_width = b.x1 > b.x0 ? TruncToInt((b.x1 - b.x0) * v.pixels_per_degree_x) : v.client_width;
  v.extent_height = b.y1 > b.y0 ? TruncToInt((b.y1 - b.y0) * v.pixels_per_degree_y) : v.client_height;
}

int32_t MapXToScreen(float x) {
  return FloorToInt((x - TheMap.bounds.x0 - TheView.origin_x) * TheView.pixels_per_degree_x + 0.5f);
}

// With origin 0 the map's south edge falls on the bottom pixel row: a client height of 300 gives
// 299 - 0. ScreenToMap undoes the same flip.
int32_t MapYToScreen(float y) {
  return TheView.client_height - 1 -
         FloorToInt((y - TheMap.bounds.y0 - TheView.origin_y) * TheView.pixels_per_degree_y + 0.5f);
}

void ScreenToMap(int32_t x, int32_t y, point_t &point) {
  point.x = static_cast<float>(x) / TheView.pixels_per_degree_x + TheView.origin_x + TheMap.bounds.x0;
  point.y = static_cast<float>(TheView.client_height - y - 1) / TheView.pixels_per_degree_y + TheView.origin_y +
            TheMap.bounds.y0;
}

void SetScrollPosition(int32_t x, int32_t y) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  view_state_t &v = TheView;
  // An axis already at the requested pixel is skipped, which keeps the fraction of a pixel its
  // origin may hold.
  if (x != v.scroll_x) {
    v.scroll_x = ClampScroll(x, v.extent_width, v.client_width);
    v.origin_x = static_cast<float>(v.scroll_x) / v.pixels_per_degree_x;
  }
  if (y != v.scroll_y) {
    v.scroll_y = ClampScroll(y, v.extent_height, v.client_height);
    v.origin_y = static_cast<float>(v.scroll_y) / v.pixels_per_degree_y;
  }
}

namespace {

// Origin such that the map point lies a pixels right of the left edge and b pixels above the
// bottom edge; the scroll position rounds to it.
void PlacePoint(const point_t &p, float a, float b) {
  // Applies no ClampScroll, so a point near the map's border can still be centred.
  view_state_t &v = TheView;
  v.origin_x = (p.x - TheMap.bounds.x0) - a / v.pixels_per_degree_x;
  v.origin_y = (p.y - TheMap.bounds.y0) - b / v.pixels_per_degree_y;
  v.scroll_x = FloorToInt(v.pixels_per_degree_x * v.origin_x + 0.5f);
  v.scroll_y = FloorToInt(v.pixels_per_degree_y * v.origin_y + 0.5f);
}

}  // namespace

void CenterViewOn(const point_t &point) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  PlacePoint(point, static_cast<float>(TheView.client_width) * 0.5f, static_cast<float>(TheView.client_height) * 0.5f);
}

void CenterViewLookAhead(const point_t &point) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const view_state_t &v = TheView;
  // For a 240 x 300 client this is 120 right and 60 up. A half turn about the centre (120, 150)
  // takes it to (120, 240).
  int32_t a = TruncToInt(static_cast<float>(v.client_width) * 0.5f);
  int32_t b = TruncToInt(static_cast<float>(v.client_height) * 0.2f);
  if (v.rotate) {
    const rotation_t turn = {TheMap.rotation_angle, static_cast<float>(v.client_width / 2),
                             static_cast<float>(v.client_height / 2)};
    RotateXY(turn, a, b);
  }
  PlacePoint(point, static_cast<float>(a), static_cast<float>(b));
}

void GetVisibleMapRect(rect_t &rect) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const view_state_t &v = TheView;
  rect.x0 = v.origin_x + TheMap.bounds.x0;
  rect.y0 = v.origin_y + TheMap.bounds.y0;
  rect.x1 = static_cast<float>(v.client_width) / v.pixels_per_degree_x + rect.x0;
  rect.y1 = static_cast<float>(v.client_height) / v.pixels_per_degree_y + rect.y0;
}

void Rotate90() {
  // Four quarter turns of 1.57 sum to 6.28 exactly, which is a full turn: the comparison allows
  // for the rounding of the float angle, so that the fourth press gives north up.
  constexpr double kQuarterTurn = 1.57, kFullTurn = 6.28, kRounding = 1e-3;
  {
    // The inner block ends the guard before RedrawMap, which enters MapLock itself.
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    TheView.rotate = 1;
    const double angle = static_cast<double>(TheMap.rotation_angle) + kQuarterTurn;
    TheMap.rotation_angle = angle > kFullTurn - kRounding ? 0.0f : static_cast<float>(angle);
  }
  RedrawMap();
}
