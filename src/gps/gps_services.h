#pragma once
// What the core needs of the GPS link and the track recorder. The GPS subsystem defines these;
// native tests link the recording fake of tests/support.
#include "gps/gps_fix.h"

// Drops the road the GPS cursor is snapped to (road pointer and element to 0), so that the
// cursor looks for a road anew; CloseMap calls it before the map is cleared.
void ClearGpsRoadLock();
// Sizes the navigation strip to 0 x 0 without moving it; nothing when it does not exist.
void CollapseNaviBar();
// True while a GPS link started from the menu runs: the map window keeps its 300 ms repaint
// timer (timer 101) only then.
bool GpsLinkRunning();
// A copy of the current fix, taken under GpsLock; flags 0 while there is none.
void GetGpsFix(gps_fix_t &fix);
