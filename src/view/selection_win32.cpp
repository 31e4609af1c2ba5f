// The selection highlight in GDI: what PlanSelectionHighlight lists, over the composed map.
#include <windows.h>

#include <vector>

#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/selection.h"
#include "view/view_state.h"

namespace {

// The highlight's line: red (scheme colour 4, the same by day and at night), 4 pixels, dashed.
// A pen made by CreatePen draws solid when it is wider than one pixel, so the map drawing set's
// object 1 cannot show the dashes; this one is geometric. Under it a background pen keeps the
// gaps white. The pattern brush is object 2 of the set.
HPEN SelectionPen = nullptr;
HPEN GapPen = nullptr;

HBRUSH SelectionBrush() { return static_cast<HBRUSH>(*MapDrawingObject(2)); }

bool MakeSelectionDrawing() {
  if (!SelectionPen) {
    const LOGBRUSH red = {BS_SOLID, SchemeColors[4], 0};
    SelectionPen = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, &red, 0, nullptr);
  }
  if (!GapPen) GapPen = CreatePen(PS_SOLID, 4, SchemeColors[0]);
  return SelectionPen && GapPen && SelectionBrush();
}

// A grey solid fill is merged (OR) rather than inverted: XOR would turn it into another grey.
bool HasGreySolidFill(const type_desc_t *type) {
  if (!type || !type->brush || !*type->brush) return false;
  LOGBRUSH lb = {};
  if (!GetObjectW(static_cast<HGDIOBJ>(*type->brush), sizeof lb, &lb)) return false;
  return lb.lbStyle == BS_SOLID && lb.lbColor == SchemeColors[2];
}

std::vector<POINT> ToPoints(const std::vector<screen_point_t> &in) {
  std::vector<POINT> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = {in[i].x, in[i].y};
  return out;
}

// Draws a stroke with the gap pen, then with the dashed selection pen over it: the geometric
// pen leaves its gaps unpainted whatever the background mode.
template <class Stroke>
void StrokeDashedOnWhite(HDC dc, Stroke stroke) {
  SetROP2(dc, R2_COPYPEN);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, SchemeColors[0]);
  SelectObject(dc, GapPen);
  stroke();
  SelectObject(dc, SelectionPen);
  stroke();
}

void DrawShape(HDC dc, const highlight_shape_t &shape) {
  switch (shape.kind) {
    case highlight_shape_t::kImage:
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, SelectionBrush());
      PatBlt(dc, shape.left, shape.top, shape.width, shape.height, PATINVERT);
      break;
    case highlight_shape_t::kPolygon: {
      const std::vector<POINT> ring = ToPoints(shape.points);
      const int n = static_cast<int>(ring.size());
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, SelectionBrush());
      SetROP2(dc, HasGreySolidFill(shape.type) ? R2_MERGEPEN : R2_XORPEN);
      Polygon(dc, ring.data(), n);
      SetROP2(dc, R2_COPYPEN);
      SelectObject(dc, BlackPen ? static_cast<HPEN>(BlackPen) : static_cast<HPEN>(GetStockObject(BLACK_PEN)));
      Polyline(dc, ring.data(), n);
      break;
    }
    case highlight_shape_t::kPolyline: {
      const std::vector<POINT> line = ToPoints(shape.points);
      StrokeDashedOnWhite(dc, [&] { Polyline(dc, line.data(), static_cast<int>(line.size())); });
      break;
    }
    case highlight_shape_t::kPointItem: {
      const POINT p = {shape.points[0].x, shape.points[0].y};
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      StrokeDashedOnWhite(dc, [&] { Ellipse(dc, p.x - 8, p.y - 8, p.x + 9, p.y + 9); });
      SetPixel(dc, p.x, p.y, RGB(0, 0, 0));
      break;
    }
  }
}

}  // namespace

void DrawSelection(void *context) {
  HDC dc = static_cast<HDC>(context);
  if (!dc) return;
  std::vector<highlight_shape_t> shapes;
  PlanSelectionHighlight(shapes);
  if (shapes.empty() || !MakeSelectionDrawing()) return;
  // While a drag pans the old picture, the highlight moves with it.
  const int32_t dx = -TheView.pending_pan_x, dy = TheView.pending_pan_y;
  if (dx || dy)
    for (highlight_shape_t &shape : shapes) {
      shape.left += dx;
      shape.top += dy;
      for (screen_point_t &p : shape.points) p = {p.x + dx, p.y + dy};
    }
  const int saved = SaveDC(dc);
  for (const highlight_shape_t &shape : shapes) DrawShape(dc, shape);
  RestoreDC(dc, saved);
}

void DeleteSelectionDrawing() {
  if (SelectionPen) DeleteObject(SelectionPen);
  if (GapPen) DeleteObject(GapPen);
  SelectionPen = GapPen = nullptr;
}
