#pragma once
// Entries the shell calls whose subsystems do not give them yet; pending_view_win32.cpp stands
// in for them until they do.
#include <cstdint>

// The create mode's kind of object: 0 point, 1 polyline, 2 polygon.
void SetCreateKind(int32_t kind);
int32_t CreateKind();
