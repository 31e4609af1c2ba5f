#pragma once
// The main window's commands that open a dialog.
#include <cstdint>

// Find, Add File, Go To and About; false for any other command.
bool HandleDialogCommand(uint32_t command);
