#pragma once
// The main window's device buttons (shell/hardware_keys.h holds the table and the actions).
#include <windows.h>

// Rows 0 to 9 as hot keys of `window`, except the arrows; failures are ignored. At WM_CREATE
// and at every activation.
void RegisterHardwareKeys(HWND window);
// WM_KEYDOWN, or a hot-key press.
void OnHardwareKeyDown(HWND window, UINT virtual_key);
// WM_KEYUP, or a hot-key release.
void OnHardwareKeyUp(HWND window, UINT virtual_key);
// WM_HOTKEY: the id in wParam, the modifiers in the low word of lParam.
void OnHardwareHotKey(HWND window, UINT id, UINT modifiers);
