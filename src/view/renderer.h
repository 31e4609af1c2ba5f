#pragma once
// The map renderer: background, attached images, polygons, polylines, points, direction arrows,
// waypoints, tracks and routes, then a thinned set of labels, drawn on a label_draw_context.
#include <cstddef>
#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/map_data.h"
#include "view/map_canvas.h"

struct render_options_t {
  bool show_labels = true;
  bool transparent_polygons = false;
  bool transparent_fill = true;
  uint32_t background = 0xFFFFFF;
  // Of tracks and routes without a colour or width of their own (COLORREF, pixels).
  uint32_t track_color = 0x808080;
  uint32_t track_width = 3;
  uint32_t route_color = 0xFF0000;
  uint32_t route_width = 3;
};
// ShowLabels, TransparentPolygons, TransparentPolygonFill, Color_BG and the track and route
// colours and widths, read at every rendering.
render_options_t ReadRenderOptions();

// Draws map as TheView shows it, rect being the unturned visible rectangle. The caller holds
// MapLock.
void RenderMapOn(label_draw_context &canvas, map_data_t &map, const rect_t &rect);
void RenderMapOn(label_draw_context &canvas, map_data_t &map, const rect_t &rect, const render_options_t &options);

// True when anything of the object was drawn. Points are transformed into the render's buffer.
bool DrawMapObject(label_draw_context &canvas, map_object_t &object, const render_options_t &options);
void DrawPolylineArrows(label_draw_context &canvas, const screen_point_t *points, size_t count);

// What culling tests against: rect itself, or with the map turned the map rectangle covering the
// turned window.
rect_t CullingRect(const rect_t &rect, bool rotated, float angle);
// Labels a window of w x h pixels shows at most.
int32_t LabelBudget(int32_t width, int32_t height);
// Points the render's buffer holds; it is kept between renderings and grows with the longest
// element drawn.
size_t RenderPointBufferCapacity();
