/*
 * Draws the map on a canvas in one pass under MapLock: background, attached images, then polygons,
 * polylines and points, with the labels on top. Each element's coordinates become window pixels in
 * one shared buffer, are rotated there if the map is turned, and go to the canvas. Objects that
 * drew something and carry a label are gathered on the way, and a thinned share of them is
 * labelled afterwards. LoadInterrupt is polled during the pass, and when a walk over the objects
 * stops for it, the rendering ends without labels.
 */
#include "view/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formats/loader_flags.h"
#include "foundation/geometry.h"
#include "foundation/settings.h"
#include "model/object_extra.h"
#include "model/type_set.h"
#include "model/wtr_records.h"
#include "view/drawing_resources.h"
#include "view/drawing_settings.h"
#include "view/label_styles.h"
#include "view/scales.h"
#include "view/view_services.h"

namespace {

// Guarded by MapLock like the rendering itself; kept so that no rendering allocates per object.
std::vector<screen_point_t> PointBuffer;
// Raw pointers into the map, good only while MapLock is held; each rendering clears the list
// before filling it.
std::vector<map_object_t *> LabelList;

bool Interrupted() { return LoadInterrupt.load(std::memory_order_relaxed) != 0; }

// Grows but never shrinks. A later call with a larger count can move the storage, so a returned
// pointer must not be kept across calls.
screen_point_t *BufferFor(size_t count) {
  if (PointBuffer.size() < count) PointBuffer.resize(count);
  return PointBuffer.data();
}

// The kind test is what makes the downcast valid. Null means no track record, and the caller then
// falls back to the options.
const track_info_t *TrackInfo(const map_object_t &o) {
  return o.extra && o.extra->wtr && o.extra->wtr->kind == kWtrTrack ? static_cast<const track_info_t *>(o.extra->wtr)
                                                                     : nullptr;
}
const route_info_t *RouteInfo(const map_object_t &o) {
  return o.extra && o.extra->wtr && o.extra->wtr->kind == kWtrRoute ? static_cast<const route_info_t *>(o.extra->wtr)
                                                                     : nullptr;
}

void DrawTrackOrRoute(label_draw_context &canvas, const map_object_t &object, const screen_point_t *pts, size_t n,
                      const render_options_t &options) {
  if (IsTrackObject(object)) {
    const track_info_t *info = TrackInfo(object);
    const uint32_t color = info && (info->flags & kTrackColor) ? info->color : options.track_color;
    const uint32_t width = info && (info->flags & kTrackWidth) ? info->width : options.track_width;
    canvas.PolylineInColor(color, static_cast<int32_t>(width), pts, n);
  } else {
    const route_info_t *info = RouteInfo(object);
    uint32_t color = info && (info->flags & kRouteColor) ? info->color : options.route_color;
    // The whole picture is inverted at night; so the route shows in its own colour.
    if (NightView.load()) color = 0xFFFFFF - (color & 0xFFFFFF);
    canvas.PolylineInColor(color, static_cast<int32_t>(options.route_width), pts, n);
  }
}

int32_t RoundHalfUp(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

}  // namespace

render_options_t ReadRenderOptions() {
  render_options_t o;
  o.show_labels = ReadSettingDword(u"ShowLabels", 1) != 0;
  o.transparent_polygons = ReadSettingDword(u"TransparentPolygons", 0) != 0;
  o.transparent_fill = ReadSettingDword(u"TransparentPolygonFill", 1) != 0;
  o.background = ReadBackgroundColor();
  o.track_color = ReadTrackColor();
  o.track_width = ReadTrackWidth();
  o.route_color = ReadRouteColor();
  o.route_width = ReadRouteWidth();
  return o;
}

int32_t LabelBudget(int32_t width, int32_t height) {
  // One label per 2000 pixels of area: 800 x 600 gives 240, and an area under 2000 pixels gives 0.
  // The product is formed in double, so it cannot overflow int32_t.
  return static_cast<int32_t>(static_cast<double>(width) * height * 0.0005);
}

size_t RenderPointBufferCapacity() { return PointBuffer.size(); }

rect_t CullingRect(const rect_t &rect, bool rotated, float angle) {
  if (!rotated || angle == 0.0f) return rect;
  const float w = static_cast<float>(TheView.client_width), h = static_cast<float>(TheView.client_height);
  const float c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  // Half the size of the upright box around the turned window: 800 x 600 turned by a quarter gives
  // hx = 300 and hy = 400, so the box reaches 100 pixels above and below the window.
  const float hx = (w * c + h * s) / 2, hy = (w * s + h * c) / 2;
  const float cx = w / 2, cy = h / 2;
  point_t a, b;
  ScreenToMap(static_cast<int32_t>(std::floor(cx - hx)) - 1, static_cast<int32_t>(std::ceil(cy + hy)) + 1, a);
  ScreenToMap(static_cast<int32_t>(std::ceil(cx + hx)) + 1, static_cast<int32_t>(std::floor(cy - hy)) - 1, b);
  rect_t r = rect;
  r.x0 = std::min({r.x0, a.x, b.x});
  r.x1 = std::max({r.x1, a.x, b.x});
  r.y0 = std::min({r.y0, a.y, b.y});
  r.y1 = std::max({r.y1, a.y, b.y});
  return r;
}

void DrawPolylineArrows(label_draw_context &canvas, const screen_point_t *p, size_t n) {
  // Starting at the full 70 lets the last segment carry an arrow at once if it is long enough.
  float acc = 70.0f;
  for (size_t k = n; k-- > 1;) {
    const int32_t dx = p[k].x - p[k - 1].x, dy = p[k].y - p[k - 1].y;
    float len;
    // Below this bound the sum of squares is at most 1.024e9 and fits int32_t; longer segments go
    // through hypot.
    if (std::abs(dx) + std::abs(dy) < 32000)
      len = static_cast<float>(static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
    else
      len = static_cast<float>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
    // Segments passed over add their length to acc, so the next arrow needs 70 pixels of them
    // since the last one. The 17 pixel minimum leaves room for an arrow whose base lies 16 pixels
    // back from the end point.
    if (acc < 70.0f || len < 17.0f) {
      acc += len;
      continue;
    }
    acc = 0.0f;
    const float ux = static_cast<float>(dx) / len, uy = static_cast<float>(dy) / len;
    // The tip lies 8 pixels before the end point and the base 8 further back: a segment from (0,
    // 0) to (100, 0) gives the tip (92, 0) and the corners (84, -3) and (84, 3).
    const screen_point_t tip = {RoundHalfUp(static_cast<float>(p[k].x) - 8 * ux),
                                RoundHalfUp(static_cast<float>(p[k].y) - 8 * uy)};
    // acc is already 0 here, so an arrow outside the window still counts for the spacing.
    if (tip.x < 0 || tip.y < 0 || tip.x > canvas.client_width || tip.y > canvas.client_height) continue;
    const float bx = static_cast<float>(tip.x) - 8 * ux, by = static_cast<float>(tip.y) - 8 * uy;
    const screen_point_t corners[3] = {tip, {RoundHalfUp(bx + 3 * uy), RoundHalfUp(by - 3 * ux)},
                                       {RoundHalfUp(bx - 3 * uy), RoundHalfUp(by + 3 * ux)}};
    canvas.Triangle(corners);
  }
}

bool DrawMapObject(label_draw_context &canvas, map_object_t &object, const render_options_t &options) {
  type_desc_t *type = GetTypeDesc(object);
  if (!type) return false;
  const bool wtr = IsWtrObject(object);
  const bool polyline = IsPolylineObject(object), polygon = IsPolygonObject(object);
  const float ppx = TheView.pixels_per_degree_x, ppy = TheView.pixels_per_degree_y;
  bool drawn = false;
  for (const object_element_t &e : object.elements) {
    const size_t n = e.points.size();
    if (e.deleted || n == 0) continue;
    if (!wtr && !IsElementLevelShown(e.level, object.end_level)) continue;
    screen_point_t *pts = BufferFor(n);
    for (size_t i = 0; i < n; ++i) {
      pts[i] = {MapXToScreen(e.points[i].x), MapYToScreen(e.points[i].y)};
      if (canvas.rotated) RotatePoint(canvas.rotation, pts[i]);
      if (Interrupted()) return false;
    }
    const float bw = (e.bbox.x1 - e.bbox.x0) * ppx, bh = (e.bbox.y1 - e.bbox.y0) * ppy;
    if (polyline) {
      // A line is dropped only when tiny in both directions, as a long flat one is still visible;
      // a polygon, below, goes when either side is under 2 pixels.
      if (bw < 2.0f && bh < 2.0f) continue;
      if (IsTrackObject(object) || IsRouteObject(object)) {
        DrawTrackOrRoute(canvas, object, pts, n, options);
      } else {
        canvas.Polyline(type->pen, pts, n);
        if (type->second_pen) canvas.Polyline(type->second_pen, pts, n);
        if (object.flags & kObjDirIndicator) DrawPolylineArrows(canvas, pts, n);
      }
      drawn = true;
    } else if (polygon) {
      if (bw < 2.0f || bh < 2.0f) continue;
      if (options.transparent_polygons) {
        draw_handle *brush = !options.transparent_fill ? &HollowBrush : e.hole ? &HoleBrush : &type->plain_brush;
        canvas.Polygon(&type->plain_pen, brush, pts, n);
      } else {
        canvas.Polygon(type->pen, e.hole ? nullptr : type->brush, pts, n);
      }
      drawn = true;
    }
  }
  if (type->icon) {
    const bool waypoint = IsWaypointObject(object);
    for (const object_point_t &p : object.points) {
      if (p.deleted || !(waypoint || IsElementLevelShown(p.level, object.end_level))) continue;
      int32_t x = MapXToScreen(p.x), y = MapYToScreen(p.y);
      if (canvas.rotated) RotateXY(canvas.rotation, x, y);
      if (waypoint)
        canvas.Icon(&WaypointIcon, x - kWaypointHotspotX, y - kWaypointHotspotY);
      else
        canvas.Icon(type->icon, x - type->icon_dx, y - type->icon_dy);
      drawn = true;
    }
  }
  return drawn;
}

void RenderMapOn(label_draw_context &canvas, map_data_t &map, const rect_t &rect) {
  RenderMapOn(canvas, map, rect, ReadRenderOptions());
}

void RenderMapOn(label_draw_context &canvas, map_data_t &map, const rect_t &rect, const render_options_t &options) {
  // The top edge comes from y1, since map y grows upwards and screen y downwards; the + 1 takes in
  // the last pixel column and row.
  const int32_t left = MapXToScreen(rect.x0), right = MapXToScreen(rect.x1) + 1;
  const int32_t top = MapYToScreen(rect.y1), bottom = MapYToScreen(rect.y0) + 1;
  const int32_t w = right - left, h = bottom - top;
  canvas.map = &map;
  canvas.client_width = TheView.client_width;
  canvas.client_height = TheView.client_height;
  canvas.rotated = TheView.rotate != 0 && map.rotation_angle != 0.0f;
  canvas.rotation = {map.rotation_angle, static_cast<float>(TheView.client_width / 2),
                     static_cast<float>(TheView.client_height / 2)};
  canvas.Begin(left, top, w, h, options.background);
  BufferFor(map.largest_element);
  LabelList.clear();
  const bool show_wtr = ShowImagesAndWtr.load() != 0;
  // Images are stretched, not turned: a turned map leaves them out. One outside the rectangle
  // would draw nothing.
  if (show_wtr && !canvas.rotated)
    ForEachImageInRect(map, rect, [&](const image_t &image) {
      if (!image.detached) canvas.AttachedImage(image, rect);
      return true;
    });
  const rect_t cull = CullingRect(rect, canvas.rotated, map.rotation_angle);
  for (int kind : {kKindPolygon, kKindPolyline, kKindPoint}) {
    const bool finished = ForEachObjectInRect(map, kind, cull, [&](map_object_t &o) {
      if (Interrupted()) return false;
      if (IsObjectHidden(o) || (!show_wtr && IsWtrObject(o))) return true;
      if (!DrawMapObject(canvas, o, options) || o.label.empty() || !options.show_labels) return true;
      // Extent and label position are worked out only for a drawn, labelled object whose placed
      // flag is clear; the size test below needs the extent.
      if (!(o.flags & kObjLabelPlaced)) {
        o.extent_hint = EstimateObjectExtent(o);
        const type_desc_t *type = GetTypeDesc(o);
        (type && type->place_label ? type->place_label : PlaceLabelAtPoint)(o);
      }
      const float lw = ShownLabelWidth(o, map);
      // The label is left out when 8 times its width reaches the square root of the extent in
      // pixels. With lw = 10 and 100 pixels per degree, an extent of 0.49 is left out (6400 >=
      // 4900) and one of 1 is kept (6400 < 10000). A zero width or extent skips the test.
      if (lw != 0 && o.extent_hint != 0 && lw * lw * 64 >= o.extent_hint * TheView.pixels_per_degree_y *
                                                           TheView.pixels_per_degree_y)
        return true;
      LabelList.push_back(&o);
      return true;
    });
    if (!finished) {
      canvas.End();
      return;
    }
  }
  if (options.show_labels) {
    const int32_t budget = LabelBudget(w, h);
    if (budget > 0) {
      // With 500 labels and a budget of 240 the step is 2, and only keys divisible by 3 are drawn;
      // with fewer labels than the budget the step is 0 and no key is dropped. The budget test
      // above keeps the divisor from being zero.
      const uint32_t step = static_cast<uint32_t>(LabelList.size() / static_cast<size_t>(budget));
      for (map_object_t *o : LabelList) {
        if (o->thinning_key % (step + 1) != 0) continue;
        const type_desc_t *type = GetTypeDesc(*o);
        if (!type) continue;
        (type->draw_label ? type->draw_label : DrawLabelLeftAtFirstPoint)(canvas, *o);
      }
    }
  }
  LabelList.clear();
  canvas.End();
}
