// The selection highlight in GDI: what PlanSelectionHighlight lists, over the composed map.
#include <windows.h>

#include <vector>

#include "view/drawing_resources.h"
#include "view/map_window_win32.h"
#include "view/selection.h"
#include "view/view_state.h"

namespace {

// The highlight pen (dashed, 4 pixels, scheme colour 4) and the pattern that polygons and images
// are inverted with. Scheme colour 4 is the same by day and at night, so they are made once.
HPEN SelectionPen = nullptr;
HPEN GapPen = nullptr;  // under the dashes, so that the gaps show white
HBRUSH SelectionBrush = nullptr;

// Diagonal hatching, one byte per row, bit 7 leftmost: set bits are white, so XOR inverts them
// and leaves the others; the highlight shows over light and dark fills alike.
constexpr uint8_t kSelectionPattern[8] = {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11};

HBRUSH MakeSelectionBrush() {
  struct {
    BITMAPINFOHEADER header;
    uint32_t pixels[64];
  } dib = {};
  dib.header.biSize = sizeof dib.header;
  dib.header.biWidth = 8;
  dib.header.biHeight = -8;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 32;
  dib.header.biCompression = BI_RGB;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) dib.pixels[y * 8 + x] = (kSelectionPattern[y] & (0x80 >> x)) ? 0xFFFFFF : 0;
  return CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
}

bool MakeSelectionDrawing() {
  if (!SelectionPen) {
    const LOGBRUSH red = {BS_SOLID, SchemeColors[4], 0};
    SelectionPen = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, &red, 0, nullptr);
  }
  if (!GapPen) GapPen = CreatePen(PS_SOLID, 4, SchemeColors[0]);
  if (!SelectionBrush) SelectionBrush = MakeSelectionBrush();
  return SelectionPen && GapPen && SelectionBrush;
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

void DrawShape(HDC dc, const highlight_shape_t &shape) {
  switch (shape.kind) {
    case highlight_shape_t::kImage:
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, SelectionBrush);
      PatBlt(dc, shape.left, shape.top, shape.width, shape.height, PATINVERT);
      break;
    case highlight_shape_t::kPolygon: {
      const std::vector<POINT> ring = ToPoints(shape.points);
      const int n = static_cast<int>(ring.size());
      SelectObject(dc, GetStockObject(NULL_PEN));
      SelectObject(dc, SelectionBrush);
      SetROP2(dc, HasGreySolidFill(shape.type) ? R2_MERGEPEN : R2_XORPEN);
      Polygon(dc, ring.data(), n);
      SetROP2(dc, R2_COPYPEN);
      SelectObject(dc, BlackPen ? static_cast<HPEN>(BlackPen) : static_cast<HPEN>(GetStockObject(BLACK_PEN)));
      Polyline(dc, ring.data(), n);
      break;
    }
    case highlight_shape_t::kPolyline: {
      const std::vector<POINT> line = ToPoints(shape.points);
      const int n = static_cast<int>(line.size());
      SetROP2(dc, R2_COPYPEN);
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, SchemeColors[0]);
      SelectObject(dc, GapPen);
      Polyline(dc, line.data(), n);
      SelectObject(dc, SelectionPen);
      Polyline(dc, line.data(), n);
      break;
    }
    case highlight_shape_t::kPointItem: {
      const POINT p = {shape.points[0].x, shape.points[0].y};
      SetROP2(dc, R2_COPYPEN);
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, SchemeColors[0]);
      SelectObject(dc, SelectionPen);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, p.x - 8, p.y - 8, p.x + 9, p.y + 9);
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
  if (SelectionBrush) DeleteObject(SelectionBrush);
  SelectionPen = GapPen = nullptr;
  SelectionBrush = nullptr;
}
