/*
 * Plans where the grid lines, scale ruler, compass dart and mini-map frame go, reading the shared
 * TheView and TheMap and changing neither. For the grid, the visible map rectangle gives a step
 * per axis, and each multiple of it becomes a pixel position with a label. The two mini-map
 * calculations run in opposite directions: one scales the scroll state down to a frame, the other
 * scales a tap up to a scroll position. Both count scroll_y from the bottom of the map, so y is
 * flipped.
 */
#include "view/overlays.h"

#include <algorithm>
#include <cmath>

#include "foundation/format_text.h"
#include "model/map_data.h"
#include "view/scales.h"
#include "view/view_state.h"

double GridStep(double span) {
  static const double kSteps[15] = {180, 90, 60, 45, 20, 10, 5, 2, 1, 1.0 / 2, 1.0 / 3, 1.0 / 6, 1.0 / 12, 1.0 / 30, 1.0 / 60};
  if (span > 180) return 180;
  // The first step smaller than the span ends the search and the one before it is the answer: a
  // span of 3 exceeds 2, so the step is 5.
  for (int i = 1; i < 15; ++i)
    if (span > kSteps[i]) return kSteps[i - 1];
  return 1.0 / 60;
}

void FormatGridLabel(double value, double step, char16_t *text, size_t units) {
  const double a = std::fabs(value);
  // Half a minute is added before the floor, so 11.9999 gives 12 degrees 00 minutes and not 11
  // degrees 60.
  const int d = static_cast<int>(std::floor(a + 1.0 / 120));
  if (step >= 1)
    FormatText(text, units, "%d\xC2\xB0", d);
  else
    FormatText(text, units, "%d\xC2\xB0 %02d'", d, static_cast<int>(std::floor((a - d) * 60 + 0.5)));
}

namespace {

bool BoundsEmpty() {
  const rect_t &b = TheMap.bounds;
  return b.x1 < b.x0 || b.y1 < b.y0;
}

void PlanAxis(bool vertical, double low, double high, int32_t client, float pixels_per_degree,
              std::vector<grid_line_t> &lines) {
  if (pixels_per_degree <= 0) return;
  // The span is what 100 pixels cover, or half the window if that is less; lines closer than this
  // would crowd their labels.
  const double span = std::min(client / 2, 100) / static_cast<double>(pixels_per_degree);
  const double step = GridStep(span);
  const double last = std::floor(high / step + 0.5) * step + 0.000001;
  // Counting in whole steps keeps rounding errors from adding up; lines just outside the window
  // fall to the pixel test.
  for (double k = std::ceil(low / step - 0.5); k * step <= last; k += 1) {
    const double v = k * step;
    const int32_t pos = vertical ? MapXToScreen(static_cast<float>(v)) : MapYToScreen(static_cast<float>(v));
    if (pos < 0 || pos >= client) continue;
    grid_line_t line{vertical, pos, {}};
    FormatGridLabel(v, step, line.label, 16);
    lines.push_back(line);
  }
}

}  // namespace

std::vector<grid_line_t> PlanGrid() {
  std::vector<grid_line_t> lines;
  if (BoundsEmpty()) return lines;
  rect_t r;
  GetVisibleMapRect(r);
  const view_state_t &v = TheView;
  PlanAxis(true, r.x0, r.x1, v.client_width, v.pixels_per_degree_x, lines);
  PlanAxis(false, r.y0, r.y1, v.client_height, v.pixels_per_degree_y, lines);
  return lines;
}

bool PlanScaleRuler(int32_t x0, int32_t y, ruler_plan_t &plan) {
  if (BoundsEmpty()) return false;
  const float length = FormatRulerDistance(TheView.scale, plan.text, 32);
  plan.x0 = x0;
  plan.x1 = x0 + static_cast<int32_t>(std::floor(length + 0.5f));
  plan.y = y;
  plan.text_x = x0 + static_cast<int32_t>(std::floor(length * 0.5f));
  return true;
}

float CompassAngle() {
  // The map is drawn turned only with the rotation flag; otherwise north is up.
  return TheView.rotate ? TheMap.rotation_angle : 0.0f;
}

void MiniMapSize(int32_t &w, int32_t &h) {
  w = TheView.client_width / 4;
  h = TheView.client_height / 4;
}

bool MiniMapFrame(int32_t w, int32_t h, screen_point_t &top_left, screen_point_t &bottom_right) {
  const view_state_t &v = TheView;
  const int32_t e = v.extent_width, f = v.extent_height;
  if (e <= 0 || f <= 0) return false;
  const int32_t sx = v.scroll_x * w / e, d = v.client_width * w / e;
  const int32_t sy = v.scroll_y * h / f, g = v.client_height * h / f;
  top_left = {sx - 2, h - sy - g - 2};
  bottom_right = {sx + d + 2, h + 2 - sy};
  return true;
}

bool MiniMapTapScroll(int32_t x, int32_t y, int32_t w, int32_t h, int32_t &scroll_x, int32_t &scroll_y) {
  const view_state_t &v = TheView;
  const int32_t e = v.extent_width, f = v.extent_height;
  // A mini-map of a window under 4 pixels has no size to scale by.
  if (w <= 0 || h <= 0) return false;
  const bool wide = e > v.client_width, tall = f > v.client_height;
  if (!wide && !tall) return false;
  // The tapped point becomes the window's centre: x = 51 on a 100 pixel mini-map of a 2000 pixel
  // extent is 1000, and less half of a 400 pixel window that gives 800.
  scroll_x = wide ? static_cast<int32_t>(static_cast<int64_t>(x - 1) * e / w) - v.client_width / 2 : v.scroll_x;
  scroll_y = tall ? static_cast<int32_t>(static_cast<int64_t>(h - y + 1) * f / h) - v.client_height / 2 : v.scroll_y;
  return true;
}
