/*
 * Tells a tap-and-hold from a tap or drag by watching the window's mouse messages until the hold
 * time passes. It blocks the calling thread meanwhile.
 */
#include "platform/wince/aygshell.h"

#include <cstdlib>

DWORD SHRecognizeGesture(SHRGINFO *info) {
  if (!info || info->cbSize < sizeof(SHRGINFO) || !info->hwndClient) return 0;
  const HWND hwnd = info->hwndClient;
  const int slop_x = GetSystemMetrics(SM_CXDRAG), slop_y = GetSystemMetrics(SM_CYDRAG);
  const DWORD hold = (info->dwFlags & SHRG_LONGDELAY) ? kTapAndHoldMs * 2 : kTapAndHoldMs;
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    // Only peeked, so the release or press that ends the wait stays queued for the window.
    while (PeekMessageW(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
      if (msg.message != WM_MOUSEMOVE) return 0;  // released, or another press
      // Signed casts keep coordinates left of or above the client area negative.
      POINT p = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      if (std::abs(p.x - info->ptDown.x) > slop_x || std::abs(p.y - info->ptDown.y) > slop_y) return 0;
      // Jitter within the drag distance does not end the hold.
      PeekMessageW(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    }
    // Unsigned subtraction stays right when the tick count wraps.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= hold) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, hold - elapsed, QS_MOUSE);
  }
  return GN_CONTEXTMENU;
}
