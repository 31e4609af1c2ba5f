/*
 * Takes the place of a real drawing surface, so that a test can run the renderer and then ask what
 * was drawn without looking at pixels. The drawing methods append one drawn_t per call, in call
 * order, while Begin and End only count themselves and Begin keeps the fill size. Tests read the
 * list directly when order matters, or filter it by operation with Of.
 */
#pragma once
// A label_draw_context that writes down every drawing call, with the drawing-resource variable
// each one selects.
#include <string>
#include <vector>

#include "view/map_canvas.h"

// Kept outside view_test because std::vector's comparison looks the operator up in the namespace
// of screen_point_t.
inline bool operator==(const screen_point_t &a, const screen_point_t &b) { return a.x == b.x && a.y == b.y; }

namespace view_test {

struct drawn_t {
  std::string op;  // "polyline", "line", "polygon", "triangle", "icon", "text", "turned", "shield", "image"
  // Address of the handle variable, not the handle's value; "icon" and "text" keep their icon and
  // font here too.
  const void *pen = nullptr;
  const void *brush = nullptr;
  uint32_t color = 0;
  // For "text" it is 1 when the alignment is kTopLeft, else 0.
  int32_t width = 0;  // pen width of "line"; angle of "turned"
  std::vector<screen_point_t> points;
  std::u16string text;
};

class CRecordingCanvas : public label_draw_context {
 public:
  std::vector<drawn_t> calls;
  int begins = 0, ends = 0;
  int32_t fill_w = 0, fill_h = 0;

  std::vector<drawn_t> Of(const std::string &op) const {
    std::vector<drawn_t> r;
    for (const drawn_t &d : calls)
      if (d.op == op) r.push_back(d);
    return r;
  }

  void Begin(int32_t, int32_t, int32_t w, int32_t h, uint32_t) override {
    ++begins;
    fill_w = w;
    fill_h = h;
  }
  void End() override { ++ends; }
  void AttachedImage(const image_t &, const rect_t &) override { calls.push_back({"image", nullptr, nullptr, 0, 0, {}, {}}); }
  void Polyline(draw_handle *pen, const screen_point_t *p, size_t n) override {
    // The points are copied, so a record stays valid when the caller reuses its buffer.
    calls.push_back({"polyline", pen, nullptr, 0, 0, {p, p + n}, {}});
  }
  void PolylineInColor(uint32_t color, int32_t width, const screen_point_t *p, size_t n) override {
    calls.push_back({"line", nullptr, nullptr, color, width, {p, p + n}, {}});
  }
  void Polygon(draw_handle *pen, draw_handle *brush, const screen_point_t *p, size_t n) override {
    calls.push_back({"polygon", pen, brush, 0, 0, {p, p + n}, {}});
  }
  void Triangle(const screen_point_t c[3]) override { calls.push_back({"triangle", nullptr, nullptr, 0, 0, {c, c + 3}, {}}); }
  void Icon(draw_handle *icon, int32_t x, int32_t y) override {
    calls.push_back({"icon", icon, nullptr, 0, 0, {{x, y}}, {}});
  }
  void Text(draw_handle *font, uint32_t color, int32_t x, int32_t y, text_align align, const char16_t *t,
            size_t n) override {
    calls.push_back({"text", font, nullptr, color, align == text_align::kTopLeft ? 1 : 0, {{x, y}}, {t, n}});
  }
  void TurnedText(int32_t angle, uint32_t color, int32_t x, int32_t y, const char16_t *t, size_t n) override {
    calls.push_back({"turned", nullptr, nullptr, color, angle, {{x, y}}, {t, n}});
  }
  void Shield(int32_t x, int32_t y, const char16_t *t, size_t n) override {
    calls.push_back({"shield", nullptr, nullptr, 0, 0, {{x, y}}, {t, n}});
  }
};

}  // namespace view_test
