// The device buttons' side of the main window: hot-key registration and the key messages.
#include "shell/hardware_keys_win32.h"

#include <commctrl.h>

#include "gps/gps_screens_win32.h"
#include "platform/wince/hot_keys.h"
#include "shell/hardware_keys.h"
#include "shell/shell_internal_win32.h"
#include "view/map_scroll.h"
#include "view/view_services.h"

namespace {

void Apply(HWND window, const hardware_key_effect_t &effect) {
  // Posted, so the key message returns before the command runs; a dialog opened by the command
  // does not hold it up.
  if (effect.command) PostMessageW(window, WM_COMMAND, effect.command, 0);
  if (effect.uncheck_button && MenuBar) PostMessageW(MenuBar, TB_CHECKBUTTON, effect.uncheck_button, MAKELONG(FALSE, 0));
  // Either axis alone is enough, as the other then carries kScrollNone.
  if (effect.hscroll != kScrollNone || effect.vscroll != kScrollNone) ScrollMapView(effect.hscroll, 0, effect.vscroll, 0);
  if (effect.toggle_navi_bar) {
    if (NaviBarExists())
      DestroyNaviBar();
    else
      ShowNaviBar();
  }
  if (effect.redraw) RedrawMap();
}

}  // namespace

void RegisterHardwareKeys(HWND window) {
  // Stops before the last table row, which has no key to register.
  for (int i = 0; i < kHardwareButtonRows - 1; ++i) {
    const hardware_button_t &row = HardwareButtonTable[i];
    // The arrows stay key messages: an edit field or a list with the focus keeps them.
    if (IsArrowKey(row.virtual_key)) continue;
    // The virtual key doubles as the hot-key id, so the id of a WM_HOTKEY can go straight to the
    // key handlers, which look rows up by virtual key.
    RegisterHotKeyCe(window, static_cast<int>(row.virtual_key), row.modifiers, row.virtual_key);
  }
}

void OnHardwareKeyDown(HWND window, UINT virtual_key) { Apply(window, HardwareKeyDown(virtual_key)); }

void OnHardwareKeyUp(HWND window, UINT virtual_key) { Apply(window, HardwareKeyUp(virtual_key)); }

void OnHardwareHotKey(HWND window, UINT id, UINT modifiers) {
  // HotKeyStep changes the key's phase, so it must run exactly once for each message.
  switch (HotKeyStep(id, modifiers)) {
    case hot_key_step_t::kPress:
      return OnHardwareKeyDown(window, id);
    case hot_key_step_t::kRelease:
      return OnHardwareKeyUp(window, id);
    case hot_key_step_t::kIgnored:
      return;
  }
}
