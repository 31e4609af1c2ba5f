#pragma once
// The GPS link's side of the main window: command 34007, start-up and closing, and the power
// keeper the options pages switch.
class SuspendKiller;

// Made at start-up, deleted when the main window closes; null before and after.
extern SuspendKiller *PowerKeeper;

// Start-up: the window the port threads post to, and the power keeper, switched on when
// Backlight (default 1) is set.
void StartGpsServices();
// Closing the main window: the link stops before the track file closes; then the keeper is
// switched off and deleted. Safe to call more than once.
void CloseGpsServices();
// Command 34007 "GPS Tracking": switches the link, the map's 300 ms repaint timer and the
// track file on or off.
void ToggleGpsTracking();
// The menu bar's GPS button (command 34007) pressed or released.
void CheckGpsButton(bool checked);
