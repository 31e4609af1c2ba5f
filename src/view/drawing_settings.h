#pragma once
// The colour and width settings that the renderer, the create mode and the View and Edit
// options pages share. Each reads its REG_DWORD setting at every call (the store's type and size
// test applies) and gives its default otherwise; a colour's default is a scheme colour read at
// the call, so it follows night view. Stored widths are used as they are; only the pages clamp.
#include <cstdint>

// COLORREF values 0x00BBGGRR; widths in pixels.
uint32_t ReadBackgroundColor();  // Color_BG, scheme colour 0
uint32_t ReadTrackColor();       // TrackColor, scheme colour 2
uint32_t ReadTrackWidth();       // TrackWidth, 3
uint32_t ReadRouteColor();       // RouteColor, scheme colour 8
uint32_t ReadRouteWidth();       // RouteWidth, 3
uint32_t ReadNewObjectColor();   // Color_New, scheme colour 2
uint32_t ReadNewObjectWidth();   // Width_New, 1
