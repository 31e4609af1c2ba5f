#pragma once
// The Win32 half of the map drawing set, for the start-up code and the tests.
#include <windows.h>

#include <cstdint>

// A pattern brush of bitmap resource `bitmap` whose white parts take `color` (black stays black).
HBRUSH CreateTintedPatternBrush(uint16_t bitmap, COLORREF color);
// A pattern brush of bitmap resource `bitmap` in the bitmap's own colours.
HBRUSH CreatePatternBrushOf(uint16_t bitmap);
// Loads the generic icon, the 180 point icons and the waypoint icon from the program's cursor
// resources; only the first call loads, later ones keep the handles.
void LoadPointIcons();
