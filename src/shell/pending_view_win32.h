#pragma once
// Entries the shell calls whose subsystems do not give them yet; pending_view_win32.cpp stands
// in for them until they do, by their own names and signatures.
#include <windows.h>

#include <cstdint>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

// The shared dialogs: 1 when confirmed with OK, the value then holding what was typed; else 0.
int RunInputBox(HWND owner, uint32_t &value, const char16_t *prompt);
int EditTextDialog(HWND owner, pstring &text, const char16_t *caption, bool multi_line);
int GoToPositionDialog(HWND owner, point_t &point);
// On MaskRect.
int RectanglePropertiesDialog(HWND owner);
