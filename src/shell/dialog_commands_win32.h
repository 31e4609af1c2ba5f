#pragma once
// The main window's commands that open a dialog.
#include <cstdint>

// Find, Add File, Go To, About, the postal address items, the attached objects and the image
// properties; false for any other command.
bool HandleDialogCommand(uint32_t command);
