/*
 * Keeps the picked map items in one vector and turns it into screen shapes for the highlight. Taps
 * go from a window pixel through HitTestAt to an item that ClickSelect adds, keeps or drops, while
 * SelectInRect walks the map's object lists and appends what the rectangle meets. SnapPoint uses
 * the same hit test but leaves the selection alone and only moves a point. PlanSelectionHighlight
 * reads the selection back together with the drag offset, the view and the level filter. Picking
 * and planning share LevelShown, so an element filtered out by its level is neither picked by a
 * rectangle nor outlined.
 */
#include "view/selection.h"

#include <unordered_set>
#include <utility>

#include "formats/loader_flags.h"
#include "foundation/geometry.h"
#include "foundation/numeric.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/scales.h"
#include "view/view_services.h"
#include "view/view_state.h"

// Items hold raw pointers to objects, lists and images, so an item must leave the vector before
// what it points to is destroyed.
std::vector<selection_item_t> Selection;
screen_point_t SelectionDragOffset = {0, 0};

bool operator==(const selection_item_t &a, const selection_item_t &b) {
  if (a.image || b.image) return a.image == b.image;
  if (a.list != b.list) return false;
  // Two items without list or image are equal whatever their object and element fields hold.
  return !a.list || (a.object == b.object && a.element == b.element);
}

bool IsSelectionEmpty() { return Selection.empty(); }

void ClearSelection() {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    // Leaves the whole function, so clearing an empty selection causes neither a repaint nor a
    // menu update.
    if (Selection.empty()) return;
    Selection.clear();
  }
  RepaintMapWindow();
  UpdateMenuState();
}

// Linear search that takes no lock of its own. The iterator is good only until the selection next
// grows or shrinks, so use it before any such change.
std::vector<selection_item_t>::iterator FindInSelection(const selection_item_t &item) {
  auto it = Selection.begin();
  while (it != Selection.end() && !(*it == item)) ++it;
  return it;
}

bool IsSelected(const selection_item_t &item) { return FindInSelection(item) != Selection.end(); }

void SetSelectionDragOffset(int32_t dx, int32_t dy) { SelectionDragOffset = {dx, dy}; }

namespace {

bool LevelShown(const map_object_t &o, uint8_t level, bool wtr) {
  return wtr || IsElementLevelShown(level, o.end_level);
}

// The object items of the selection, so that a rectangle over a large map does not search the
// whole selection for every item it meets.
class selected_objects_t {
 public:
  selected_objects_t() {
    // The keys are a snapshot of the selection at construction. Build this after any clearing, and
    // add items only through AppendUnlessSelected while it lives, or the two drift apart.
    for (const selection_item_t &item : Selection)
      if (!item.image && item.list) keys_.insert({item.object, item.element});
  }
  void AppendUnlessSelected(const selection_item_t &item) {
    // One insert both tests and records the key. The element is part of it, so (object, -1) and
    // (object, 0) can stand side by side.
    if (keys_.insert({item.object, item.element}).second) Selection.push_back(item);
  }

 private:
  using key_t = std::pair<const map_object_t *, int32_t>;
  struct hash_t {
    size_t operator()(const key_t &k) const {
      return std::hash<const void *>()(k.first) * 31u + static_cast<size_t>(static_cast<uint32_t>(k.second));
    }
  };
  std::unordered_set<key_t, hash_t> keys_;
};

}  // namespace

void SelectInRect(const rect_t &rect, bool add, bool elements) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  // Must come before the key set is built: stale keys would keep items that were just cleared from
  // being picked again.
  if (!add) Selection.clear();
  selected_objects_t selected;
  const bool show_wtr = ShowImagesAndWtr.load() != 0;
  for (int kind : {kKindPolygon, kKindPolyline, kKindPoint}) {
    object_list_t &list = TheMap.lists[kind];
    ForEachObjectInRect(TheMap, kind, rect, [&](map_object_t &o) {
      const bool wtr = IsWtrObject(o);
      if (IsObjectHidden(o) || (wtr && !show_wtr)) return true;
      bool touched = false;
      for (uint32_t i = 0; i < o.points.size(); ++i) {
        const object_point_t &item = o.points[i];
        // Point items are tested by position alone, so the rectangle has to contain the map point
        // itself, not merely part of its drawn symbol.
        if (item.deleted || !LevelShown(o, item.level, wtr) || !RectContainsXY(rect, item.x, item.y)) continue;
        if (elements)
          selected.AppendUnlessSelected({&list, &o, static_cast<int32_t>(i), {0.0f, 0.0f}, nullptr});
        else
          touched = true;
      }
      const bool closed = IsPolygonObject(o);
      for (uint32_t i = 0; i < o.elements.size(); ++i) {
        const object_element_t &e = o.elements[i];
        // The cheap tests come first, and the bounding box spares most distant elements the walk
        // along their points. Boxes can overlap where the line itself misses the rectangle, so the
        // exact test still decides.
        if (e.deleted || e.points.empty() || !RectsIntersect(e.bbox, rect) || !LevelShown(o, e.level, wtr) ||
            !PolylineTouchesRect(rect, e.points, closed))
          continue;
        if (elements)
          selected.AppendUnlessSelected({&list, &o, static_cast<int32_t>(i), {0.0f, 0.0f}, nullptr});
        else
          touched = true;
      }
      // Added after both loops, so an object with five touched elements gives one item with
      // element -1.
      if (touched) selected.AppendUnlessSelected({&list, &o, -1, {0.0f, 0.0f}, nullptr});
      return true;
    });
  }
}

namespace {

// The map point HitTestAt tests: counted from the window's bottom edge, one pixel higher than
// ScreenToMap's.
point_t TapPoint(int32_t x, int32_t y) {
  const view_state_t &v = TheView;
  return {static_cast<float>(x) / v.pixels_per_degree_x + v.origin_x + TheMap.bounds.x0,
          static_cast<float>(v.client_height - y) / v.pixels_per_degree_y + v.origin_y + TheMap.bounds.y0};
}

}  // namespace

selection_item_t HitTestAt(int32_t x, int32_t y, const map_object_t *excluded) {
  selection_item_t item = {nullptr, nullptr, -1, {0.0f, 0.0f}, nullptr};
  if (LoaderBusy.load()) return item;
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  HitTestMap(TheMap, item, TapPoint(x, y), excluded);
  return item;
}

bool ClickSelect(int32_t x, int32_t y, bool add, bool keep_element, bool repaint) {
  selection_item_t item = HitTestAt(x, y, nullptr);
  // Done before the lookup: a tap on element 3 must match the stored whole-object item, whose
  // element is -1. With keep_element the 3 stays, and the whole object counts as a different item.
  if (item.list && !keep_element) item.element = -1;
  bool selected;
  bool changed = true;
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (!IsEmptyItem(item)) {
      const auto found = FindInSelection(item);
      if (found == Selection.end()) {
        if (!add) Selection.clear();
        Selection.push_back(item);
        selected = true;
      } else if (add) {
        Selection.erase(found);
        selected = false;
      } else {
        // A plain tap on a selected item keeps the other items too, so a group of three stays a
        // group of three.
        selected = true;
        changed = false;
      }
    } else {
      selected = false;
      if (add)
        changed = false;
      else
        Selection.clear();
    }
  }
  if (changed && repaint) {
    RepaintMapWindow();
    UpdateMenuState();
  }
  return selected;
}

bool SnapPoint(int32_t level, int32_t &x, int32_t &y, point_t &point, const map_object_t *excluded) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  bool stuck = false;
  if (OptionStick.load()) {
    const selection_item_t item = HitTestAt(x, y, excluded);
    if (item.object && item.element >= 0) {
      const map_object_t &o = *item.object;
      if (IsPolylineObject(o) || IsPolygonObject(o)) {
        if (static_cast<uint32_t>(item.element) < o.elements.size()) {
          const point_vector &points = o.elements[static_cast<uint32_t>(item.element)].points;
          // Converts 6 pixels to degrees of latitude: at 1200 pixels per degree the reach is
          // 0.005. A hit in the middle of a long segment may find no vertex in reach; the point
          // then stays unstuck.
          const int near = FindNearVertex(points, TapPoint(x, y), 6.0f / TheView.pixels_per_degree_y, TheMap.cos_mid_lat);
          if (near >= 0) {
            point = points[static_cast<size_t>(near)];
            stuck = true;
          }
        }
      } else {
        point = item.position;
        stuck = true;
      }
    }
  }
  if (!stuck) ScreenToMap(x, y, point);
  // Runs for stuck points as well, so a true result does not promise that the point still equals
  // the neighbour's vertex.
  if (TheMap.type_set && TheMap.type_set->snap_point) TheMap.type_set->snap_point(TheMap, level, point);
  // The pixel is derived from the final point, so the caller's x and y agree with any sticking and
  // snapping above.
  x = MapXToScreen(point.x);
  y = MapYToScreen(point.y);
  return stuck;
}

namespace {

// Window pixel of a map point as the renderer draws it: offset, then turned with the map.
screen_point_t HighlightPixel(float x, float y, const screen_point_t &offset, const rotation_t *turn) {
  // The offset is added before the turn, so it is in pixels of the unturned map: with a 90-degree
  // turn, a sideways offset of 10 shows as a vertical one.
  screen_point_t p = {MapXToScreen(x) + offset.x, MapYToScreen(y) + offset.y};
  if (turn) RotatePoint(*turn, p);
  return p;
}

void PlanObjectHighlight(const selection_item_t &item, const rect_t &visible, const rotation_t *turn,
                         bool show_wtr, std::vector<highlight_shape_t> &shapes) {
  const map_object_t &o = *item.object;
  const bool wtr = IsWtrObject(o);
  if (IsObjectHidden(o) || (wtr && !show_wtr) || !RectsIntersect(o.bbox, visible)) return;
  const type_desc_t *type = GetTypeDesc(o);
  if (!type) return;
  const screen_point_t offset = wtr ? screen_point_t{0, 0} : SelectionDragOffset;
  const bool polygon = IsPolygonObject(o);
  for (uint32_t i = 0; i < o.elements.size(); ++i) {
    const object_element_t &e = o.elements[i];
    if (e.deleted || e.points.empty() || (item.element >= 0 && static_cast<uint32_t>(item.element) != i) ||
        !LevelShown(o, e.level, wtr) || !RectsIntersect(e.bbox, visible))
      continue;
    highlight_shape_t shape;
    shape.kind = polygon ? highlight_shape_t::kPolygon : highlight_shape_t::kPolyline;
    shape.type = type;
    // One extra place for the closing point: a triangle's ring has 4 entries.
    shape.points.reserve(e.points.size() + 1);
    for (const point_t &p : e.points) shape.points.push_back(HighlightPixel(p.x, p.y, offset, turn));
    // Only a ring closes; a line drawn back to its start would show a segment it lacks.
    if (polygon) shape.points.push_back(shape.points.front());
    shapes.push_back(std::move(shape));
  }
  // Point items are outlined only for types with an icon; elements above do not depend on it.
  if (!type->icon) return;
  for (uint32_t i = 0; i < o.points.size(); ++i) {
    const object_point_t &p = o.points[i];
    if (p.deleted || (item.element >= 0 && static_cast<uint32_t>(item.element) != i) || !LevelShown(o, p.level, wtr) ||
        !RectContainsXY(visible, p.x, p.y))
      continue;
    highlight_shape_t shape;
    shape.kind = highlight_shape_t::kPointItem;
    shape.type = type;
    shape.points.push_back(HighlightPixel(p.x, p.y, offset, turn));
    shapes.push_back(std::move(shape));
  }
}

}  // namespace

void PlanSelectionHighlight(std::vector<highlight_shape_t> &shapes) {
  shapes.clear();
  if (Selection.empty()) return;
  rect_t visible;
  GetVisibleMapRect(visible);
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const view_state_t &v = TheView;
  const bool show_wtr = ShowImagesAndWtr.load() != 0;
  // The pivot is the window centre in whole pixels: a width of 801 gives 400.
  const rotation_t turn = {TheMap.rotation_angle, static_cast<float>(v.client_width / 2),
                           static_cast<float>(v.client_height / 2)};
  for (const selection_item_t &item : Selection) {
    if (item.image) {
      const image_t &image = *item.image;
      if (!show_wtr || image.detached || !RectsIntersect(image.bounds, visible)) continue;
      highlight_shape_t shape;
      shape.kind = highlight_shape_t::kImage;
      shape.left = MapXToScreen(image.bounds.x0) + SelectionDragOffset.x;
      // The top edge comes from y1, the larger latitude, because screen y grows downwards while
      // latitude grows upwards.
      shape.top = MapYToScreen(image.bounds.y1) + SelectionDragOffset.y;
      // Adding a half before the floor rounds to the nearest pixel: 120.6 becomes 121, 120.4
      // becomes 120.
      shape.width = FloorToInt(RectWidth(image.bounds) * v.pixels_per_degree_x + 0.5f);
      shape.height = FloorToInt(RectHeight(image.bounds) * v.pixels_per_degree_y + 0.5f);
      shapes.push_back(std::move(shape));
    } else if (item.object) {
      PlanObjectHighlight(item, visible, v.rotate ? &turn : nullptr, show_wtr, shapes);
    }
  }
}
