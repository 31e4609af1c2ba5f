#pragma once
// What the renderer and the label styles draw on: the decisions (what, where, with which
// drawing-resource variable) are made in portable code; the Win32 canvas turns each call into
// GDI calls, and tests record them.
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/type_set.h"

struct image_t;
struct map_data_t;

// Text alignment of label_draw_context::Text.
enum class text_align : uint8_t { kBaselineCentre, kTopLeft };

struct label_draw_context {
  virtual ~label_draw_context() = default;

  // Fills the pixel rectangle with the background colour and prepares the drawing state.
  virtual void Begin(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t background) = 0;
  // Restores what Begin changed.
  virtual void End() = 0;
  virtual void AttachedImage(const image_t &image, const rect_t &visible) = 0;
  // Pens and brushes are the addresses of drawing-resource variables; a null brush is the
  // background brush of this rendering.
  virtual void Polyline(draw_handle *pen, const screen_point_t *points, size_t count) = 0;
  // A solid pen made for this one line (tracks and routes).
  virtual void PolylineInColor(uint32_t color, int32_t width, const screen_point_t *points, size_t count) = 0;
  virtual void Polygon(draw_handle *pen, draw_handle *brush, const screen_point_t *points, size_t count) = 0;
  // A direction arrow: filled in the arrow brush, outlined in the black pen.
  virtual void Triangle(const screen_point_t corners[3]) = 0;
  // Icon with its top-left corner at (x, y).
  virtual void Icon(draw_handle *icon, int32_t x, int32_t y) = 0;
  // A null font is the UI font.
  virtual void Text(draw_handle *font, uint32_t color, int32_t x, int32_t y, text_align align,
                    const char16_t *text, size_t length) = 0;
  // Baseline-centred in the turned label font of angle (-90..90 degrees).
  virtual void TurnedText(int32_t angle, uint32_t color, int32_t x, int32_t y, const char16_t *text,
                          size_t length) = 0;
  // A highway shield centred at (x, y).
  virtual void Shield(int32_t x, int32_t y, const char16_t *text, size_t length) = 0;

  // Set by the renderer before it draws anything.
  const map_data_t *map = nullptr;
  int32_t client_width = 0;
  int32_t client_height = 0;
  // Valid while rotated is set.
  bool rotated = false;
  rotation_t rotation = {0.0f, 0.0f, 0.0f};
};
