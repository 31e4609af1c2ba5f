#pragma once
// The map window (class "trova_map") and the mini-map (class "mapview_mm").
#include <windows.h>

// Null until CreateMapWindow.
extern HWND MapWindow;
extern HWND MiniMap;
// The rendered map, and what every paint composes from it before it goes to the screen.
extern HDC BackBufferDC;
extern HDC CompositionDC;

// Child of `parent` of the parent's client size; creates the composition buffer and the
// mini-map. False (after an error box) when the window cannot be made.
bool CreateMapWindow(HWND parent, HINSTANCE instance);
// Owned by the map window; true on success. Called by CreateMapWindow.
bool CreateMiniMap(HINSTANCE instance);
// Shut-down: the mini-map's picture and pens, the back buffer, the composition buffer and the
// highlight's pens.
void DeleteMapBuffers();
// Shut-down: the highlight's two pens (made by the first DrawSelection; its pattern brush
// belongs to the map drawing set).
void DeleteSelectionDrawing();
// Shows the popup at the cursor, owned by the main window, tracked with the left button.
void TrackPopupAtCursor(HMENU menu);
