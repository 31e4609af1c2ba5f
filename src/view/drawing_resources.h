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
extern draw_handle BlackPen;      // solid, 1 pixel
extern draw_handle HoleBrush;     // holes of flat-filled polygons
extern draw_handle ArrowBrush;    // direction arrows
extern draw_handle CompassBrush;  // compass dart, GPS sky view
extern draw_handle BackgroundBrush;
extern draw_handle GreyBrush;     // map window background; black at night
// Map drawing set: the waypoint icon (hotspot 10, 20) and the turned label fonts.
extern draw_handle WaypointIcon;
constexpr int32_t kWaypointHotspotX = 10;
constexpr int32_t kWaypointHotspotY = 20;
constexpr int kLabelFontCount = 181;
// Index a + 90 holds the font turned by a degrees counter-clockwise.
extern draw_handle LabelFonts[kLabelFontCount];
