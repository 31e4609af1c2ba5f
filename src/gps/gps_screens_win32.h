#pragma once
// The GPS screens' windows: the "GPS Tracking" panel, the navigation strip and the GPS cursor.
// User-interface thread; the port threads only post (UpdateGpsPanel, gps_services.h).
#include <windows.h>

#include "gps/gps_fix.h"

// ---- The GPS panel (dialog 504) --------------------------------------------------------------

// Null while the panel is closed.
extern HWND GpsPanel;
// Command 34189: the panel is created when it is not open, shown and refreshed.
void ShowGpsPanel();
// The panel, modeless over the map window; false after the box "Could not create GPS panel.".
bool CreateGpsPanel();
// The two charts into `dc` within `box` (client pixels).
void DrawSnrBars(HDC dc, const gps_sat_table_t &table, const RECT &box);
void DrawSkyView(HDC dc, const gps_sat_table_t &table, const RECT &box);

// What UpdateGpsPanel leaves to the user-interface thread: the map's turn, the cursor's repaint,
// the keep-in-view move and the strip's repaint.
void OnGpsPanelUpdate();

// ---- The navigation strip (dialog 672) -------------------------------------------------------

// Null while the strip does not exist.
extern HWND NaviBar;
// Command 34165 and the device button: the strip is made when missing and shown along the bottom
// of the screen; "Could not create window." when it cannot be made.
void ShowNaviBar();
// The strip at the map window's client width, 50 pixels high, hidden; false when it cannot be made.
bool CreateNaviBar();
// The strip, its picture and its fonts go.
void DestroyNaviBar();
inline bool NaviBarExists() { return NaviBar != nullptr; }
// Repaints the strip now, without erasing.
void RepaintNaviBar();

// ---- The GPS cursor --------------------------------------------------------------------------

// The map window's paint while the link runs, after the selection highlight.
void DrawGpsCursor(HDC dc);
