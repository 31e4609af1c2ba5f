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
