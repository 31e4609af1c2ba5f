#pragma once
// Drawing objects of the view that the Win32 code of other subsystems uses.
#include <windows.h>

// The small "Arial" font of height 13 made by CreateGdiObjects (labels, the message log);
// null until then.
extern HFONT SmallFont;
