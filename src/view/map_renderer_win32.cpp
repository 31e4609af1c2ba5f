// The renderer's canvas on a GDI device context, and the entry the map window calls.
#include <windows.h>

#include <cmath>

#include "foundation/pstring.h"
#include "model/attachments.h"
#include "view/drawing_resources.h"
#include "view/icon_pixels_win32.h"
#include "view/renderer.h"
#include "view/view_state.h"
#include "view/view_win32.h"

// P reinterprets whole arrays without copying, so a difference in size would misplace the points
// after the first.
static_assert(sizeof(screen_point_t) == sizeof(POINT), "window points are passed to GDI as they are");

namespace {

// Reads the handle at the moment of drawing. A null variable and a variable holding null both give
// null, and each caller picks its own substitute.
HGDIOBJ H(draw_handle *variable) { return variable ? static_cast<HGDIOBJ>(*variable) : nullptr; }
const POINT *P(const screen_point_t *p) { return reinterpret_cast<const POINT *>(p); }

// The renderer sets client_width and client_height, then calls Begin, which prepares the brush,
// clip rectangle and icon target the other calls read. End must follow, as no destructor restores
// the context or frees the brush. The device context is borrowed.
class CGdiCanvas : public label_draw_context {
 public:
  explicit CGdiCanvas(HDC dc) : dc_(dc) {}

  void Begin(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t background) override {
    // Saved before anything is changed, so that End can undo the selections and modes of the whole
    // rendering at once.
    saved_ = SaveDC(dc_);
    background_ = CreateSolidBrush(background);
    RECT r = {left, top, left + width, top + height};
    FillRect(dc_, &r, background_);
    SetROP2(dc_, R2_COPYPEN);
    SetBkMode(dc_, TRANSPARENT);
    SetBkColor(dc_, background);
    if (UiFont) SelectObject(dc_, UiFont);
    // Hatches and patterns stay fixed to the map while it scrolls.
    SetBrushOrgEx(dc_, -TheView.scroll_x, TheView.scroll_y, nullptr);
    clip_ = {0, 0, client_width, client_height};
    // Asked once per rendering, so the answer holds only while the same bitmap stays selected and
    // no clipping region or origin shift is added.
    icons_in_memory_ = GetIconTarget(dc_, target_);
  }
  void End() override {
    // Restoring comes first because it deselects background_; GDI does not delete a brush that is
    // still selected.
    RestoreDC(dc_, saved_);
    if (background_) DeleteObject(background_);
    background_ = nullptr;
  }
  void AttachedImage(const image_t &image, const rect_t &visible) override {
    DrawAttachedImage(image, dc_, GetViewPlacement(), visible, 0, 0);
  }
  void Polyline(draw_handle *pen, const screen_point_t *p, size_t n) override {
    SelectObject(dc_, H(pen) ? H(pen) : BlackPen);
    ::Polyline(dc_, P(p), static_cast<int>(n));
  }
  void PolylineInColor(uint32_t color, int32_t width, const screen_point_t *p, size_t n) override {
    HPEN pen = CreatePen(PS_SOLID, width, color);
    SelectObject(dc_, pen);
    ::Polyline(dc_, P(p), static_cast<int>(n));
    // Deselects the temporary pen so that it can be deleted.
    SelectObject(dc_, BlackPen);
    DeleteObject(pen);
  }
  void Polygon(draw_handle *pen, draw_handle *brush, const screen_point_t *p, size_t n) override {
    // A missing pen means no outline here, whereas Polyline falls back to BlackPen.
    SelectObject(dc_, H(pen) ? H(pen) : GetStockObject(NULL_PEN));
    // Three cases: a null pointer fills with the background, a variable with a handle fills with
    // that brush, and a variable holding null leaves the area unfilled.
    SelectObject(dc_, brush == nullptr ? background_ : H(brush) ? H(brush) : GetStockObject(NULL_BRUSH));
    ::Polygon(dc_, P(p), static_cast<int>(n));
  }
  void Triangle(const screen_point_t c[3]) override {
    SelectObject(dc_, BlackPen);
    SelectObject(dc_, ArrowBrush);
    ::Polygon(dc_, P(c), 3);
  }
  void Icon(draw_handle *icon, int32_t x, int32_t y) override {
    HICON h = static_cast<HICON>(H(icon));
    if (!h) return;
    // The choice is made per icon: one that DrawIconPixels refuses has not been touched, so
    // DrawIconEx draws it in full.
    if (!icons_in_memory_ || !DrawIconPixels(target_, h, x, y)) DrawIconEx(dc_, x, y, h, 0, 0, 0, nullptr, DI_NORMAL);
  }
  void Text(draw_handle *font, uint32_t color, int32_t x, int32_t y, text_align align, const char16_t *t,
            size_t n) override {
    Write(H(font) ? H(font) : UiFont, color, x, y,
          align == text_align::kTopLeft ? TA_TOP | TA_LEFT : TA_BASELINE | TA_CENTER, t, n);
  }
  void TurnedText(int32_t angle, uint32_t color, int32_t x, int32_t y, const char16_t *t, size_t n) override {
    // The array holds one font per degree: -90 is index 0, 0 is index 90 and 90 is index 180. The
    // angle is not checked here.
    Write(LabelFonts[angle + 90], color, x, y, TA_BASELINE | TA_CENTER, t, n);
  }
  void Shield(int32_t x, int32_t y, const char16_t *t, size_t n) override {
    const wchar_t *text = reinterpret_cast<const wchar_t *>(t);
    // Selected before measuring, so the box is sized in the font that the text is drawn in.
    HGDIOBJ old = SelectObject(dc_, UiFont);
    RECT size = {0, 0, 0, 0};
    DrawTextW(dc_, text, static_cast<int>(n), &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // Text 20 wide and 14 high gives b = 12 and h = 14: the box runs from x - 12 to x + 12 and
    // from y - 7 to y + 6.
    const int32_t b = (size.right - size.left + 4) / 2, h = size.bottom - size.top;
    RECT box = {x - b, y - h / 2, x + b, y + h / 2 - 1};
    FillRect(dc_, &box, static_cast<HBRUSH>(BackgroundBrush));
    const POINT outline[5] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom},
                              {box.left, box.bottom}, {box.left, box.top}};
    SelectObject(dc_, BlackPen);
    ::Polyline(dc_, outline, 5);
    SetTextColor(dc_, RGB(0, 0, 0));
    // DrawTextW expects top-left alignment, but Write leaves its last alignment set, which may be
    // baseline-centred.
    const UINT align = SetTextAlign(dc_, TA_TOP | TA_LEFT);
    DrawTextW(dc_, text, static_cast<int>(n), &box, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER);
    SetTextAlign(dc_, align);
    SelectObject(dc_, old);
  }

 private:
  // Clips to the client area. Colour and alignment stay set afterwards, so each text call has to
  // set its own; only the font is put back.
  void Write(HGDIOBJ font, uint32_t color, int32_t x, int32_t y, UINT align, const char16_t *t, size_t n) {
    HGDIOBJ old = SelectObject(dc_, font);
    SetTextColor(dc_, color);
    SetTextAlign(dc_, align);
    ExtTextOutW(dc_, x, y, ETO_CLIPPED, &clip_, reinterpret_cast<const wchar_t *>(t), static_cast<UINT>(n), nullptr);
    SelectObject(dc_, old);
  }

  HDC dc_;
  int saved_ = 0;
  HBRUSH background_ = nullptr;
  RECT clip_ = {0, 0, 0, 0};
  // The picture's own pixels, where icons are written without DrawIconEx.
  bool icons_in_memory_ = false;
  dib_pixels_t target_;
};

}  // namespace

void RenderMap(map_data_t &map, HDC dc, const rect_t &rect) {
  CGdiCanvas canvas(dc);
  RenderMapOn(canvas, map, rect);
}

namespace {
// Halves go up for negative values too: -2.5 gives -2.
int32_t Round(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }
}  // namespace

void DrawDirectionArrow(HDC dc, int32_t x, int32_t y, float angle, int32_t length) {
  // The angle is in radians, clockwise from up. At 0, m = 8 and o = 0: the tip is at (x, y -
  // length), the tails at (x - 8, y + 8) and (x + 8, y + 8), and (x, y) is the notch between them.
  // The outline uses whatever pen dc holds.
  const int32_t m = Round(8 * std::cos(angle)), o = Round(8 * std::sin(angle));
  const POINT dart[4] = {{x, y},
                         {x - o - m, y + m - o},
                         {x + Round(length * std::sin(angle)), y - Round(length * std::cos(angle))},
                         {x + m - o, y + m + o}};
  HGDIOBJ old_brush = SelectObject(dc, CompassBrush);
  ::Polygon(dc, dart, 4);
  SelectObject(dc, old_brush);
}

void DrawHaloText(HDC dc, int32_t x, int32_t y, const char16_t *text, uint32_t color) {
  const auto *t = reinterpret_cast<const wchar_t *>(text);
  const int n = static_cast<int>(TextLength(text));
  RECT clip;
  GetClipBox(dc, &clip);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, SchemeColors[0]);
  // Four copies shifted diagonally by one pixel form the halo, so the text itself must be drawn
  // last, over them. Font and alignment are the caller's, and the text colour and background mode
  // stay changed on return.
  for (const POINT d : {POINT{-1, -1}, POINT{1, -1}, POINT{-1, 1}, POINT{1, 1}})
    ExtTextOutW(dc, x + d.x, y + d.y, ETO_CLIPPED, &clip, t, static_cast<UINT>(n), nullptr);
  SetTextColor(dc, color);
  ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, t, static_cast<UINT>(n), nullptr);
}
