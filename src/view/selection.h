#pragma once
// The selection: the one ordered list of picked map items (whole objects, single elements or
// point items, attached images), the tests and taps that fill it, and point snapping for the
// editing modes. Guarded by MapLock, used on the user-interface thread.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"

struct map_object_t;
struct object_list_t;
struct image_t;
struct type_desc_t;

// One picked item, or one hit of HitTestMap. Empty when both list and image are null.
struct selection_item_t {
  // The per-kind list of TheMap that holds the object; null for an image and the empty item.
  object_list_t *list;
  map_object_t *object;
  // Index of the element (polylines, polygons) or point item (points); -1 the whole object.
  int32_t element;
  // Where a tap met the item; zero for items picked by rectangle.
  point_t position;
  // Set for an image item only.
  image_t *image;
};

// Items with an image are equal when the images are; others when list, object and element
// are. The hit position never counts, so an object and one of its elements are two items.
bool operator==(const selection_item_t &a, const selection_item_t &b);

inline bool IsEmptyItem(const selection_item_t &item) { return !item.list && !item.image; }

extern std::vector<selection_item_t> Selection;
// Pixels the select mode drags the selection by; (0, 0) otherwise.
extern screen_point_t SelectionDragOffset;

bool IsSelectionEmpty();
// Empties a non-empty selection, repaints the map window and refreshes the menus.
void ClearSelection();
std::vector<selection_item_t>::iterator FindInSelection(const selection_item_t &item);
bool IsSelected(const selection_item_t &item);
void SetSelectionDragOffset(int32_t dx, int32_t dy);

// The item under window pixel (x, y), within 6 pixels; the empty item while a load runs.
// The pixel is not turned back by the map's rotation: the modes do that.
selection_item_t HitTestAt(int32_t x, int32_t y, const map_object_t *excluded);
// Picks the item under the pixel (the whole object unless keep_element); with `add` a
// selected item is dropped instead. True when the item is selected afterwards.
bool ClickSelect(int32_t x, int32_t y, bool add, bool keep_element, bool repaint);
// Picks what the map rectangle (degrees) touches: whole objects, or with `elements` single
// elements and point items. Images never. The caller repaints.
void SelectInRect(const rect_t &rect, bool add, bool elements);
// The map point an editing mode takes for a tap: a neighbour's vertex or point when
// OptionStick is on and one is near, then snapped to the grid of `level`; (x, y) move to its
// pixel. True when the point stuck to an object.
bool SnapPoint(int32_t level, int32_t &x, int32_t &y, point_t &point, const map_object_t *excluded);

// One shape of the selection highlight in window pixels, drag offset and rotation applied.
struct highlight_shape_t {
  enum kind_t : uint8_t { kImage, kPolygon, kPolyline, kPointItem } kind = kImage;
  // The object's type record (null for an image): a polygon's fill decides how it is merged.
  const type_desc_t *type = nullptr;
  // Polygon: the ring closed by repeating its first point; polyline: its points; point item:
  // its pixel (the circle goes round it). Empty for an image.
  std::vector<screen_point_t> points;
  // Image: the rectangle to invert.
  int32_t left = 0, top = 0, width = 0, height = 0;
};
// What DrawSelection paints, in selection order: only what is shown and meets the visible
// rectangle. The drag offset moves everything but W/T/R objects. Takes MapLock.
void PlanSelectionHighlight(std::vector<highlight_shape_t> &shapes);

// Paints the highlight of every item into the map window's composition buffer (Win32 map
// window code, after the map and before the GPS cursor and the mode overlay).
void DrawSelection(void *dc);
