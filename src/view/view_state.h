#pragma once
// The one map view: which part of TheMap lies in the map window and at what scale, and the
// transform between map degrees (x longitude, y latitude) and window pixels (y down).
// The view is guarded by MapLock. The functions that change it take the lock themselves;
// MapXToScreen, MapYToScreen and ScreenToMap read it without a lock, on the user-interface
// thread or under the caller's lock.
#include <cstdint>

#include "foundation/geometry_types.h"

// Metres per degree of latitude.
constexpr float kMetresPerDegree = 111319.49f;
// Scale at start-up: 20 km over the 45-pixel metric ruler.
constexpr float kInitialScale = 444.444f;

struct view_state_t {
  // Size of the map window's client area, set by the map window.
  int32_t client_width = 0;
  int32_t client_height = 0;
  // Metres per pixel.
  float scale = kInitialScale;
  // Derived from the scale by UpdateViewTransform.
  float pixels_per_degree_x = 0.0f;
  float pixels_per_degree_y = 0.0f;
  // Degrees from the map's south-west corner (west, south of the bounds) to the window's
  // lower-left corner.
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  // The origin in pixels.
  int32_t scroll_x = 0;
  int32_t scroll_y = 0;
  // Size of the map bounds in pixels; the client size in an axis where the map has no size.
  int32_t extent_width = 0;
  int32_t extent_height = 0;
  // 1: the map is drawn turned about the window centre by TheMap.rotation_angle.
  uint8_t rotate = 1;
  // -1 automatic (the level follows the scale), else a level index of the map.
  int32_t shown_level = -1;
  // Pixels the map window has been dragged by and not yet redrawn for.
  int32_t pending_pan_x = 0;
  int32_t pending_pan_y = 0;
};
extern view_state_t TheView;

// Where drawing code puts map points: pixels per degree, the degrees at the window's left and
// bottom edges, and the client height.
struct view_placement_t {
  float pixels_per_degree_x;
  float pixels_per_degree_y;
  float left;
  float bottom;
  int32_t client_height;
};
// TheView over TheMap's bounds. Takes MapLock.
view_placement_t GetViewPlacement();

// Pixels per degree, scroll position and map extents from the scale and the origin. Takes MapLock.
void UpdateViewTransform();
// Window x of a longitude, y of a latitude; no rotation.
int32_t MapXToScreen(float x);
int32_t MapYToScreen(float y);
// Map point of a window pixel; no rotation.
void ScreenToMap(int32_t x, int32_t y, point_t &point);
// Scrolls each axis whose value differs, kept within 10 pixels beyond the map's extent when the
// map is larger than the window; the origin follows. Takes MapLock.
void SetScrollPosition(int32_t x, int32_t y);
// Puts the point at the window centre. Takes MapLock.
void CenterViewOn(const point_t &point);
// Puts the point mid-width, a fifth of the height above the bottom, turned with the map (the
// GPS cursor sees ahead of its travel). Takes MapLock.
void CenterViewLookAhead(const point_t &point);
// The map rectangle the unturned window covers. Takes MapLock.
void GetVisibleMapRect(rect_t &rect);
// The rotate command: rotation on, the map turned 1.57 radians further, a full turn back to north
// up; then RedrawMap. Takes MapLock for the change.
void Rotate90();
