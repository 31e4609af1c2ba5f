#pragma once
// "Go to Position" (one point) and "Rectangle Properties" (the mask rectangle), both in the
// user's position format; OK stays grey until every field reads as a coordinate.
#include <windows.h>

#include "foundation/geometry_types.h"

// 1 when confirmed, `point` then holding the values read; 0 otherwise.
int GoToPositionDialog(HWND owner, point_t &point);
// 1 when confirmed, MaskRect then holding the values read (west below east, south below north);
// 0 otherwise.
int RectanglePropertiesDialog(HWND owner);
