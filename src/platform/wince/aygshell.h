#pragma once
// Windows CE shell functions that desktop Win32 lacks, built on desktop Win32.
#include <windows.h>

#ifndef SHRG_RETURNCMD
struct SHRGINFO {
  DWORD cbSize;
  HWND hwndClient;
  POINT ptDown;
  DWORD dwFlags;
};
using PSHRGINFO = SHRGINFO *;
constexpr DWORD SHRG_RETURNCMD = 0x00000001;
constexpr DWORD SHRG_LONGDELAY = 0x00000008;
constexpr DWORD GN_CONTEXTMENU = 1000;
#endif

// Milliseconds the stylus must stay down and still to be a tap-and-hold.
constexpr DWORD kTapAndHoldMs = 500;

// Called on a button-down in hwndClient: waits while the stylus stays down within the drag
// distance of ptDown: GN_CONTEXTMENU when it was held for the hold time,
// 0 when it came up or moved first (those messages stay queued for the window).
DWORD SHRecognizeGesture(SHRGINFO *info);
