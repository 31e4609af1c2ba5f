#pragma once
// Small shared dialogs: the "Input Box" that asks for one whole number, the "Edit" dialog for one
// text, and the checks of edit fields that hold a real number or a coordinate.
#include <windows.h>

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/text_scan.h"

// 1 when confirmed with OK, `value` then holding the number typed; 0 otherwise. OK is grey until
// the text reads as an unsigned decimal number.
int RunInputBox(HWND owner, uint32_t &value, const char16_t *prompt);
// 1 when confirmed with OK, `text` then holding the edited text; 0 otherwise. OK is grey until
// the text has been changed. Several lines (template 126) or one (513).
int EditTextDialog(HWND owner, pstring &text, const char16_t *caption, bool multi_line);

// The whole text of the edit control is one real number or one coordinate.
bool IsEditTextReal(HWND edit);
float GetEditTextReal(HWND edit);
bool IsEditTextCoordinate(HWND edit, coordinate_kind kind);
float GetEditTextCoordinate(HWND edit, coordinate_kind kind);
