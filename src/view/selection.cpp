#include "view/selection.h"

#include "formats/loader_flags.h"
#include "foundation/geometry.h"
#include "model/map_data.h"
#include "model/map_join.h"
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/scales.h"
#include "view/view_services.h"
#include "view/view_state.h"

std::vector<selection_item_t> Selection;
screen_point_t SelectionDragOffset = {0, 0};

bool operator==(const selection_item_t &a, const selection_item_t &b) {
  if (a.image || b.image) return a.image == b.image;
  if (a.list != b.list) return false;
  return !a.list || (a.object == b.object && a.element == b.element);
}

bool IsSelectionEmpty() { return Selection.empty(); }

void ClearSelection() {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (Selection.empty()) return;
    Selection.clear();
  }
  RepaintMapWindow();
  UpdateMenuState();
}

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

void AppendUnlessSelected(const selection_item_t &item) {
  if (!IsSelected(item)) Selection.push_back(item);
}

}  // namespace

void SelectInRect(const rect_t &rect, bool add, bool elements) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if (!add) Selection.clear();
  const bool show_wtr = ShowImagesAndWtr.load() != 0;
  for (int kind : {kKindPolygon, kKindPolyline, kKindPoint}) {
    object_list_t &list = TheMap.lists[kind];
    for (map_object_t &o : list.objects) {
      const bool wtr = IsWtrObject(o);
      if (IsObjectHidden(o) || (wtr && !show_wtr) || !RectsIntersect(o.bbox, rect)) continue;
      bool touched = false;
      for (uint32_t i = 0; i < o.points.size(); ++i) {
        const object_point_t &item = o.points[i];
        if (item.deleted || !LevelShown(o, item.level, wtr) || !RectContainsXY(rect, item.x, item.y)) continue;
        if (elements)
          AppendUnlessSelected({&list, &o, static_cast<int32_t>(i), {0.0f, 0.0f}, nullptr});
        else
          touched = true;
      }
      const bool closed = IsPolygonObject(o);
      for (uint32_t i = 0; i < o.elements.size(); ++i) {
        const object_element_t &e = o.elements[i];
        if (e.deleted || e.points.empty() || !RectsIntersect(e.bbox, rect) || !LevelShown(o, e.level, wtr) ||
            !PolylineTouchesRect(rect, e.points, closed))
          continue;
        if (elements)
          AppendUnlessSelected({&list, &o, static_cast<int32_t>(i), {0.0f, 0.0f}, nullptr});
        else
          touched = true;
      }
      if (touched) AppendUnlessSelected({&list, &o, -1, {0.0f, 0.0f}, nullptr});
    }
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
  if (TheMap.type_set && TheMap.type_set->snap_point) TheMap.type_set->snap_point(TheMap, level, point);
  x = MapXToScreen(point.x);
  y = MapYToScreen(point.y);
  return stuck;
}
