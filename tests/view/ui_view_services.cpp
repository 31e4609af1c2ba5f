// Services the map model and the view call that the Win32 build does not have yet (the shell comes
// later); enough for the renderer's pixel tests.
#include "model/type_set.h"
#include "shell/shell_services.h"
#include "view/view_services.h"

std::atomic<uint8_t> OptionSnapToGrid{0};
void SetProgressPercent(int32_t) {}
const char16_t *EndProgress() { return u""; }
void UpdateMenuState() {}
void RebuildLevelMenu() {}

std::atomic<uint8_t> OptionStick{0};

// The test's objects come before the libraries: this makes the linker take the real Win32
// definitions from trova_ui, which trova_core (linked after it) uses.
void KeepUiDefinitions(type_set_t &set) {
  CreateTypeSetDrawing(set);
  FreeTypeSetDrawing(set);
  LoadResString(0);
}
