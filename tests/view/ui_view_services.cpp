// The renderer's pixel tests link the whole Win32 build; this keeps the drawing half of the type
// sets in it.
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

// The test's objects come before the libraries: this makes the linker take the real Win32
// definitions from trova_ui, which trova_core (linked after it) uses.
void KeepUiDefinitions(type_set_t &set) {
  CreateTypeSetDrawing(set);
  FreeTypeSetDrawing(set);
  LoadResString(0);
}
