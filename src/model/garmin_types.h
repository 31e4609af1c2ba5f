#pragma once
// The "Garmin" type set: the types of maps made for Garmin receivers, their names, drawing
// resources and label styles, the type-class tests and the level grid edits snap to.
#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/type_set.h"

// One label style: the words a type record copies (font variable, COLORREF, operations).
struct label_style_t {
  draw_handle *font;
  uint32_t color;
  label_place_fn place;
  label_draw_fn draw;
};
constexpr int kLabelStyleCount = 16;
// Fonts and colours are fixed here; the renderer stores the placement and drawing operations
// in CreateMapDrawingResources, before the type sets copy them.
extern label_style_t LabelStyles[kLabelStyleCount];
// Styles used when a row names none.
constexpr int kDefaultPointStyle = 9;
constexpr int kDefaultPolylineStyle = 9;
constexpr int kDefaultPolygonStyle = 0;

// The point icons the Garmin rows use, by position in the drawing set's point-icon list
// (PointIcons, view/drawing_resources.h): position i shows theme i.
enum garmin_icon : int {
  kIconLargeCity, kIconMediumCity, kIconSmallCity, kIconSettlement, kIconNameLabel, kIconMarina,
  kIconObstruction, kIconWreck, kIconRock, kIconSounding, kIconTide, kIconExit, kIconBusiness,
  kIconDining, kIconLodging, kIconAttraction, kIconEntertainment, kIconShopping, kIconServices,
  kIconFuel, kIconAirport, kIconPostOffice, kIconBank, kIconParking, kIconInformation, kIconEmergency,
  kIconHospital, kIconGolf, kIconFishing, kIconBoatRamp, kIconCamping, kIconPark, kIconPicnic,
  kIconFirstAid, kIconRestroom, kIconShower, kIconDrinkingWater, kIconTelephone, kIconScenic,
  kIconSkiing, kIconSwimming, kIconDam, kIconDanger, kIconMileMarker, kIconBell, kIconDiving,
  kIconDaymarkGreen, kIconDaymarkRed, kIconDaymarkWhite, kIconHorn, kIconRadioBeacon, kIconNavaid,
  kIconUnlitNavaid, kIconHouse, kIconDepthSpot, kIconElevationSpot, kIconManMade, kIconWaterFeature,
  kIconLandFeature,
  kGarminIconThemeCount
};
// Label fonts: the small "Arial" of height 13 and the bold map fonts of heights 18 and 14.
extern draw_handle LabelFontArial;
extern draw_handle MapFontBold18;
extern draw_handle MapFontBold14;

// The set's table, held by value; GarminTypeSet points at its first record. Built once and never
// changed after, so record pointers stay valid for the whole run.
extern std::vector<type_desc_t> GarminTypeTable;

// Init callback of the set: builds the table once and fills the set's fields.
void RegisterGarminTypeSet();
// Record 0 the generic record, then every row, sorted by key, nested ranges split.
void BuildGarminTypeTable();

// Type-class tests of the set's objects.
bool IsCityPointType(const map_object_t &object);
bool IsRoadPolylineType(const map_object_t &object);
bool IsExitPointType(const map_object_t &object);
bool IsBackgroundPolygonType(const map_object_t &object);
bool IsIndexedPointType(const map_object_t &object);
// The same on a bare code.
bool IsRoadCode(unsigned code);
bool IsBackgroundCode(unsigned code);
bool IsExitCode(unsigned code);
bool IsIndexedPointCode(unsigned code);
bool IsCityCode(unsigned code);

// The level grid: 40000000 / 2^bits metres; 0 for a level outside the table.
float GetGridCellSize(const map_data_t &map, int level);
// Round to the level's grid of 360 / 2^bits degrees while OptionSnapToGrid is set and the level
// has fewer than 25 bits; SnapPointsToGrid also drops points that round onto their predecessor.
void SnapPointToGrid(const map_data_t &map, int level, point_t &point);
void SnapRectToGrid(const map_data_t &map, int level, rect_t &rect);
void SnapPointsToGrid(const map_data_t &map, int level, std::vector<point_t> &points);
