#pragma once
// Shared dialogs the object property sheet opens that their own subsystem does not give yet;
// pending_dialogs_win32.cpp stands in for them until they do.
#include <windows.h>

#include "foundation/geometry_types.h"
#include "foundation/pstring.h"

// 1 when confirmed with OK, `text` then holding the edited text; 0 otherwise.
int EditTextDialog(HWND owner, pstring &text, const char16_t *caption, bool multi_line);
// 1 when confirmed, `point` then holding the values read; 0 otherwise.
int GoToPositionDialog(HWND owner, point_t &point);
