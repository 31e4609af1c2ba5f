#pragma once
// Geometry of the map window's overlays (grid, scale ruler, compass) and of the mini-map
// frame and taps, in window pixels. The Win32 code draws what these plan.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"

// The smallest grid step in degrees that is at least the span.
double GridStep(double span);
// "12°" for steps of a degree or more, else "12° 30'"; no hemisphere.
void FormatGridLabel(double value, double step, char16_t *text, size_t units);

struct grid_line_t {
  bool vertical;  // a meridian at x = pos, else a parallel at y = pos
  int32_t pos;
  char16_t label[16];
};
// The grid lines inside the window for TheView over TheMap; none when the bounds are empty.
std::vector<grid_line_t> PlanGrid();

struct ruler_plan_t {
  int32_t x0, x1, y;       // the bracket: (x0, y - 5) down, across to x1, up to (x1, y - 5)
  int32_t text_x;          // bottom-centre of the text at (text_x, y)
  char16_t text[32];
};
// The ruler at (x0, y) for the current scale; false when the bounds are empty.
bool PlanScaleRuler(int32_t x0, int32_t y, ruler_plan_t &plan);

// Direction of the compass dart in radians: north up unless the map is drawn turned.
float CompassAngle();

// The mini-map picture's size: a quarter of the map window's client size.
void MiniMapSize(int32_t &w, int32_t &h);
// The frame around the part of the map the window shows; false when the map has no extent.
bool MiniMapFrame(int32_t w, int32_t h, screen_point_t &top_left, screen_point_t &bottom_right);
// The scroll position a tap at (x, y) on a w x h mini-map asks for; false when the tap moves
// nothing (the map fits the window, or the mini-map has no size).
bool MiniMapTapScroll(int32_t x, int32_t y, int32_t w, int32_t h, int32_t &scroll_x, int32_t &scroll_y);
