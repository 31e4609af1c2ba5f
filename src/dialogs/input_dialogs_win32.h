#pragma once
// The checks of edit fields that hold a real number.
#include <windows.h>

// The whole text of the edit control is one real number.
bool IsEditTextReal(HWND edit);
float GetEditTextReal(HWND edit);
