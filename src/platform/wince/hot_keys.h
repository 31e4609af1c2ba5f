#pragma once
// Hot keys as the handheld has them, on desktop Win32.
//
// On the handheld a hot key registered with MOD_KEYUP reports its release too: a second
// WM_HOTKEY whose lParam low word holds MOD_KEYUP, sent to the registering window whichever
// window has the focus. The desktop (Wine included) reports only the press as WM_HOTKEY and
// the release as a WM_KEYUP to the focus window; a message hook of the registering thread turns
// that WM_KEYUP back into the handheld's release. The application buttons 0xC1 to 0xC5, which
// no PC keyboard has, are also reached by F1 to F5. On the desktop neither needs the Windows key.
#include <windows.h>

constexpr UINT MOD_KEYUP_CE = 0x1000;
// The application buttons 1 to 5.
constexpr UINT kVkApplication1 = 0xC1;
constexpr UINT kVkApplication5 = 0xC5;

// As RegisterHotKey on the handheld: the registration of `id` for `virtual_key` with the
// handheld's modifiers. FALSE when the desktop refused the key (taken by another program, or
// registered already); the F-key stand-in is tried either way.
BOOL RegisterHotKeyCe(HWND window, int id, UINT modifiers, UINT virtual_key);
// Drops the registration of `id` with its stand-in.
BOOL UnregisterHotKeyCe(HWND window, int id);
