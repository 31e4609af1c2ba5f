#pragma once
// The colour scheme (day and night values) and the drawing-resource variables the renderer
// selects. The variables are plain data, so the core links everywhere; the Win32 view makes the
// handles (CreateGdiObjects, CreateMapDrawingResources).
#include <atomic>
#include <cstdint>

#include "model/type_set.h"

constexpr int kSchemeColorCount = 41;
// COLORREF values 0x00BBGGRR; the day values at start.
extern uint32_t SchemeColors[kSchemeColorCount];
extern const uint32_t kDaySchemeColors[kSchemeColorCount];
extern const uint32_t kNightSchemeColors[kSchemeColorCount];
void ApplyNightColors();
void ApplyDayColors();

// Set while night view is on: the map picture is inverted on its way to the screen.
extern std::atomic<uint8_t> NightView;

// Rebuilds the map drawing set in the scheme's colours (Win32: DeleteMapDrawingResources and
// CreateMapDrawingResources); replaced by tests.
extern void (*RebuildMapDrawingSet)();
// Switches night view: flag, scheme colours and the drawing set change together under MapLock,
// so no rendering on another thread selects a deleted handle. False when nothing changed.
bool SetNightView(bool on);

// Shared objects made by CreateGdiObjects.
extern draw_handle UiFont;        // "Arial" 13
extern draw_handle FixedFont;     // "Courier New" 15: the tap box
extern draw_handle BlackPen;      // solid, 1 pixel
extern draw_handle HoleBrush;     // holes of flat-filled polygons
extern draw_handle ArrowBrush;    // direction arrows
extern draw_handle CompassBrush;  // compass dart, GPS sky view
extern draw_handle BackgroundBrush;
extern draw_handle GreyBrush;     // map window background; black at night
extern draw_handle BlackBrush;    // navigation strip at night
// GPS panel: SNR bars and sky view of the satellites in use and of the others.
extern draw_handle SatelliteUsedBrush;
extern draw_handle SatelliteFreeBrush;
extern draw_handle RedBrush;      // scheme colour 4: the altitude profile's points
// The stock null pen: polygons drawn without an outline.
extern draw_handle NullPen;

// ---- The map drawing set (CreateMapDrawingResources) ---------------------------------------
// 85 pens and brushes in a fixed order; type records point at the variables, so a rebuild in the
// other scheme changes every type's look at once.
constexpr int kMapDrawingObjectCount = 85;
enum map_drawing_kind : uint8_t { kDrawPen, kDrawSolidBrush, kDrawPatternBrush, kDrawTintedBrush };
constexpr int8_t kBlackColor = -1;  // black in both schemes
constexpr int8_t kFixedColor = -2;  // the object's own colour
struct map_drawing_object_t {
  map_drawing_kind kind;
  bool dashed;      // pens: dashed, else solid
  uint8_t width;    // pens
  int8_t scheme;    // scheme colour, kBlackColor or kFixedColor
  uint16_t bitmap;  // pattern bitmap resource of pattern and tinted brushes
  uint32_t fixed;   // COLORREF of a kFixedColor object
  bool operator==(const map_drawing_object_t &) const = default;
};
extern const map_drawing_object_t kMapDrawingObjects[kMapDrawingObjectCount];
extern draw_handle MapDrawingObjects[kMapDrawingObjectCount];
// Object n (1 to 85) of the set.
constexpr draw_handle *MapDrawingObject(int number) { return &MapDrawingObjects[number - 1]; }
// The colour of pens, solid and tinted brushes in the current scheme.
uint32_t MapDrawingObjectColor(const map_drawing_object_t &object);

// The point icons: cursor resources loaded once, in this order; a resource listed twice is
// loaded into two variables.
constexpr int kPointIconCount = 180;
extern const uint16_t kPointIconResources[kPointIconCount];
extern draw_handle PointIcons[kPointIconCount];
constexpr uint16_t kGenericIconResource = 100;  // UnknownPointIcon
constexpr uint16_t kWaypointIconResource = 163;
// Bitmap resources of the pattern brushes (141 to 161, 200 to 203, 210).
constexpr int kPatternBitmapCount = 26;
extern const uint16_t kPatternBitmaps[kPatternBitmapCount];

// The waypoint icon (hotspot 10, 20) and the turned label fonts.
extern draw_handle WaypointIcon;
constexpr int32_t kWaypointHotspotX = 10;
constexpr int32_t kWaypointHotspotY = 20;
constexpr int kLabelFontCount = 181;
// Index a + 90 holds the font turned by a degrees counter-clockwise.
extern draw_handle LabelFonts[kLabelFontCount];
