#pragma once
// Drawing objects of the view that the Win32 code of other subsystems uses.
#include <windows.h>

#include "foundation/geometry_types.h"

struct map_data_t;

// The small "Arial" font of height 13 made by CreateGdiObjects (labels, the message log);
// null until then.
extern HFONT SmallFont;

// The shared fonts, pens and brushes: before the main window exists, and at shut-down.
void CreateGdiObjects();
void DeleteGdiObjects();

// Draws map as TheView shows it into dc (the map window's back buffer), rect being
// GetVisibleMapRect. The caller holds MapLock.
void RenderMap(map_data_t &map, HDC dc, const rect_t &rect);
// A dart in the compass brush from (x, y) to the tip length pixels away in direction angle
// (radians clockwise from the top of the window).
void DrawDirectionArrow(HDC dc, int32_t x, int32_t y, float angle, int32_t length);
// Text with a one-pixel halo in the scheme's background colour, clipped to the device context.
void DrawHaloText(HDC dc, int32_t x, int32_t y, const char16_t *text, uint32_t color);
