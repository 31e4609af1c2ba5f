#pragma once
// Type sets: what a 16-bit type code of a given kind means, what it is called and how it is drawn.
// The sets are static records, registered before the program starts and filled once at start-up,
// so pointers to type records stay valid for the whole run and map objects store them freely.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/map_object.h"

struct map_data_t;
struct map_object_t;
struct type_set_t;
struct label_draw_context;  // the renderer's, for label drawing operations

// A drawing object of the drawing resources (pen, brush, font, icon, image list), opaque to the core.
using draw_handle = void *;

// Sets the object's label anchor, angle, width and height, and object flag 0x04.
using label_place_fn = void (*)(map_object_t &object);
using label_draw_fn = void (*)(label_draw_context &context, map_object_t &object);

struct type_desc_t {
  uint16_t code = 0;
  uint16_t kind = 0;
  // Last key the record covers: code + kind * 0x10000 for a single type, more for a run of sub-types.
  uint32_t key_end = 0;
  // Static text; "Unknown" for the generic record.
  const char16_t *name = nullptr;
  // Addresses of drawing-resource variables (not the handles, which are made at start-up).
  draw_handle *brush = nullptr;       // polygon fill
  draw_handle *pen = nullptr;         // polyline line, polygon outline
  draw_handle *second_pen = nullptr;  // drawn over the first along polylines
  draw_handle *label_font = nullptr;
  uint32_t label_color = 0;  // COLORREF
  draw_handle *icon = nullptr;
  label_place_fn place_label = nullptr;
  label_draw_fn draw_label = nullptr;
  // Top-left corner of the icon relative to the point's pixel (6, 7 for records with an icon).
  int32_t icon_dx = 0;
  int32_t icon_dy = 0;
  // Owned by the record (or shared stock objects) for polygon records and the generic one.
  draw_handle plain_pen = nullptr;
  draw_handle plain_brush = nullptr;
  // Position of the record's picture in its set's image list of its kind.
  int32_t image_index = 0;
  // 1 for record 0 of a set: there the object's own kind counts instead of the record's.
  uint8_t generic = 0;
  type_set_t *owner = nullptr;
  uint32_t index = 0;

  uint32_t key() const { return code + kind * 0x10000u; }
};

using grid_cell_fn = float (*)(const map_data_t &map, int level);
using snap_point_fn = void (*)(const map_data_t &map, int level, point_t &point);
using snap_points_fn = void (*)(const map_data_t &map, int level, std::vector<point_t> &points);
using snap_rect_fn = void (*)(const map_data_t &map, int level, rect_t &rect);
using object_test_fn = bool (*)(const map_object_t &object);

// Capability flags of a type set.
enum : uint32_t { kTypeSetCopyrightEditable = 1, kTypeSetElevationUnit = 2 };

struct type_set_t {
  // Record 0 is the generic record; records 1.. are sorted by key, ranges not overlapping.
  type_desc_t *records = nullptr;
  uint32_t count = 0;
  // 16x16 pictures per kind (point, polyline, polygon).
  draw_handle image_lists[3] = {nullptr, nullptr, nullptr};
  // Compared without regard to case.
  const char16_t *name = nullptr;
  const char16_t *display_name = nullptr;
  void (*init)() = nullptr;
  void (*destroy)(type_set_t &set) = nullptr;
  type_set_t *next = nullptr;
  grid_cell_fn grid_cell_size = nullptr;
  snap_point_fn snap_point = nullptr;
  snap_points_fn snap_points = nullptr;
  snap_rect_fn snap_rect = nullptr;
  object_test_fn is_city_point = nullptr;
  object_test_fn is_road_polyline = nullptr;
  object_test_fn is_exit_point = nullptr;
  object_test_fn is_background_polygon = nullptr;
  object_test_fn is_indexed_point = nullptr;
  uint32_t capabilities = 0;
};

struct type_conversion_t {
  type_set_t *source;
  type_set_t *target;
  uint16_t (*convert)(unsigned kind, unsigned code);
  type_conversion_t *next;
};

// Most recently registered first: "Null", then "Garmin".
extern type_set_t *TypeSetList;
extern type_set_t NullTypeSet;
// Its table and callbacks are filled by the Garmin type-set module.
extern type_set_t GarminTypeSet;
// Template of every set's record 0.
extern const type_desc_t GenericTypeDesc;
// Empty: no conversion between sets is registered.
extern type_conversion_t *TypeConversionList;
// "point", "polyline", "polygon" in the current language, loaded by InitTypeSets.
extern const char16_t *TypeKindNames[3];

void RegisterTypeSet(type_set_t &set, void (*init)(), void (*destroy)(type_set_t &));
// The first set whose name equals name without regard to case; the "Null" set when none does.
type_set_t *FindTypeSet(const char16_t *name);
// The record covering code and kind, else the generic record 0; null only for a set without records.
type_desc_t *FindTypeDesc(const type_set_t *set, unsigned code, unsigned kind);
uint16_t (*FindTypeConversion(const type_set_t *source, const type_set_t *target))(unsigned, unsigned);

// Start-up and shut-down of every set with its drawing objects.
void InitTypeSets();
void FreeTypeSets();
// The portable half of a set's resources: generic flag, owner, index and icon offsets of every record,
// then the drawing half (pens, brushes, pictures) from the drawing-resource services.
void CreateTypeSetResources(type_set_t &set);
void FreeTypeSetResources(type_set_t &set);
