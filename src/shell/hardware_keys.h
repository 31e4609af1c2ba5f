#pragma once
// The device buttons: a fixed table binds each application button and the direction pad to one
// of 15 actions; the first five rows can be rebound (settings "HK0" to "HK4"). What an action
// does to the map happens here; what it asks of the windows comes back as a hardware_key_effect_t
// for the Win32 side to carry out. User-interface thread.
#include <cstdint>

#include "view/map_scroll.h"

struct hardware_button_t {
  uint32_t action;
  uint32_t virtual_key;
  // Hot-key modifiers as the handheld reads them (MOD_WIN 0x8, MOD_KEYUP 0x1000).
  uint32_t modifiers;
};

constexpr int kHardwareButtonRows = 11;
// Rows 0 to 4, the application buttons, are the ones the Keys options page rebinds.
constexpr int kRebindableButtons = 5;
constexpr uint32_t kHotKeyModWin = 0x0008;
constexpr uint32_t kHotKeyModKeyUp = 0x1000;
// An "HK%d" value that keeps the built-in action.
constexpr uint32_t kKeepBuiltInAction = 0xFFFF;

enum : uint32_t {
  kKeyActionEmpty = 0,
  kKeyActionScrollLeft = 1,
  kKeyActionScrollRight = 2,
  kKeyActionScrollDown = 3,
  kKeyActionScrollUp = 4,
  kKeyActionZoomIn = 5,
  kKeyActionZoomOut = 6,
  kKeyActionGps = 7,
  kKeyActionFind = 8,
  kKeyActionNextMode = 9,
  kKeyActionPrevMode = 10,
  kKeyActionNaviBar = 11,
  kKeyActionRotateRight = 12,
  kKeyActionRotateLeft = 13,
  kKeyActionOptions = 14,
  kKeyActionCount = 15,
};

// The built-in table; HardwareButtonTable starts as a copy.
extern const hardware_button_t kDefaultHardwareButtons[kHardwareButtonRows];
extern hardware_button_t HardwareButtonTable[kHardwareButtonRows];
// Shown by the Keys options page, indexed by action number.
extern const char *const kKeyActionNames[kKeyActionCount];

// Rows 0 to 4 from "HK0".."HK4"; a missing, malformed or 0xFFFF value keeps the row's action,
// any other number is taken (one above 14 does nothing when pressed).
void LoadHardwareKeys();
// Rows 0 to 4 into "HK0".."HK4".
void SaveHardwareKeys();

// What the windows must do after a button.
struct hardware_key_effect_t {
  // WM_COMMAND posted to the main window; 0 for none.
  uint32_t command = 0;
  // A menu-bar button posted unchecked after the command; 0 for none.
  uint32_t uncheck_button = 0;
  // ScrollMapView codes (kScrollNone leaves an axis); both kScrollNone for no scroll.
  int32_t hscroll = kScrollNone;
  int32_t vscroll = kScrollNone;
  // The navigation strip is closed when it exists, else shown.
  bool toggle_navi_bar = false;
  // The map was turned: RedrawMap.
  bool redraw = false;
};

// The action's effect. A turn changes TheMap.rotation_angle and the view's rotation flag
// (under MapLock); the mode cycle reads CurrentMouseModeIndex.
hardware_key_effect_t RunHardwareAction(uint32_t action);
// The first row of the key runs its action; no row, no effect.
hardware_key_effect_t HardwareKeyDown(uint32_t virtual_key);
// The first row of the key, when it scrolls, ends the key pan (the end code on both axes).
hardware_key_effect_t HardwareKeyUp(uint32_t virtual_key);

// A hot-key message read as a press or a release. Each key keeps its own phase, so that the
// release of one button is never taken for the press of another.
enum class hot_key_step_t { kPress, kRelease, kIgnored };
hot_key_step_t HotKeyStep(uint32_t id, uint32_t modifiers);
// Every key back to "the next message is a press" (tests).
void ResetHotKeyPhases();
// True for the direction pad's arrows, which stay key messages (never hot keys): edit fields and
// lists keep them, and the system's key repeat gives repeated steps.
bool IsArrowKey(uint32_t virtual_key);
