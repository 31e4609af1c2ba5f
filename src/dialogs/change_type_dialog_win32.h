#pragma once
// The "Change Object Type" dialog: a type code of the map's type set for one kind.
#include <windows.h>

#include <cstdint>

// True when confirmed with OK; `code` gives the code shown first and receives the one chosen.
bool ChangeObjectTypeDialog(HWND parent, int kind, uint16_t &code);
