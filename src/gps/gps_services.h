#pragma once
// What the rest of the program and the GPS core need of each other across the window boundary.
//
// The first group is defined by the GPS core (src/gps) and used by the map, loading and the view.
// The second group is what the GPS core needs of the user interface: the Win32 build defines it
// in src/gps/*_win32.cpp, native tests link the recording fake of tests/support. These run on
// GPS port threads too: they never wait for a window or for MapLock (they post to the
// user-interface thread).
#include <cstdint>

#include "gps/gps_fix.h"

// ---- Defined by the GPS core ----------------------------------------------------------------

// A copy of the current fix, taken under GpsLock; flags 0 while there is none.
void GetGpsFix(gps_fix_t &fix);
// True while the GPS link runs: the map window keeps its 300 ms repaint timer (timer 101)
// only then.
bool GpsLinkRunning();
// Forgets the live track object (and the points still waiting for it) because its map is being
// cleared or exchanged; the next recorded position starts a new one in TheMap. The caller
// holds MapLock, in the same hold that clears or exchanges the map.
void DropLiveTrack();

// ---- Defined by the user interface ----------------------------------------------------------

// Drops the road the GPS cursor is snapped to (road pointer and element to 0), so that the
// cursor looks for a road anew; CloseMap calls it before the map is cleared.
void ClearGpsRoadLock();
// Sizes the navigation strip to 0 x 0 without moving it; nothing when it does not exist.
void CollapseNaviBar();

// After every change of the GPS status text and every published fix: the GPS text fields and
// the views that follow the fix (panel, map rotation, map repaint, keep-in-view, navigation
// strip) catch up. Runs on the thread that made the change, normally a port thread.
void UpdateGpsPanel();

// A port thread made the link of StartGps number `generation` (GpsLinkGeneration): command
// 34007 is checked and, with ZoomInGps, the map zooms in about the window centre.
void GpsLinkMade(uint32_t generation);

enum class gps_link_end_t {
  // The linked receiver went silent or sent what its protocol cannot read.
  kLost,
  // No port of the link could be opened.
  kNoPort,
};
// The link of StartGps number `generation` ended by itself; the port threads are ending. The
// user-interface thread unchecks command 34007, calls StopGps and shows "No GPS Link" once
// (titled "Info" for kLost, "Error" for kNoPort). Ignored when a later start replaced the link.
void GpsLinkEnded(gps_link_end_t why, uint32_t generation);

// The track file at `path` could not be created: "Can't create file to write tracks:\n %s",
// shown by the user-interface thread.
void ReportTrackFileFailure(const char16_t *path);

// The power manager, for SuspendKiller: the battery time-outs under HKEY_LOCAL_MACHINE and
// the backlight. A key is null when it cannot be opened.
void *OpenPowerTimeoutsKey(const char16_t *path);
// False when the value is missing or not 4 bytes.
bool QueryPowerTimeout(void *key, const char16_t *name, uint32_t *seconds);
void WritePowerTimeout(void *key, const char16_t *name, uint32_t seconds);
void ClosePowerTimeoutsKey(void *key);
// Keeps the display on and the device awake until released; null when refused.
void *HoldBacklight();
void ReleaseBacklight(void *requirement);
// Tells the power manager to read its time-outs again; false when it cannot be told.
bool ReloadPowerTimeouts();
