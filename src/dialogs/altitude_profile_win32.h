#pragma once
// The "Altitude Profile" dialog (593) over a track or a route: the graph control
// ALTITUDE_PROFILE_WND (8844) with its scroll bars, the x zoom slider above it (1212) and the y
// zoom slider to its left (1213).
#include <windows.h>

struct map_object_t;

constexpr wchar_t kAltitudeProfileClass[] = L"ALTITUDE_PROFILE_WND";

// Builds the profile (under MapLock), runs the dialog modally over `owner` (the main window
// when null) and frees the profile. The track and route pages call it with MapLock held.
void ShowAltitudeProfile(HWND owner, const map_object_t *object);

// The graph control's procedure; its user data is the profile of the running dialog.
LRESULT CALLBACK AltitudeProfileWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
