#pragma once
// The "Attached Objects" dialog (590): the map's waypoints, tracks and routes on three tabs. The
// tab shown last is kept in the setting WTR_tab.
#include <windows.h>

// Runs the dialog modally over the main window.
void AttachedObjectsDialog();
INT_PTR CALLBACK AttachedObjectsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
