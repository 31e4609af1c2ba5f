/*
 * Turns key and hot-key messages into effects: the key's first row in HardwareButtonTable gives an
 * action, and RunHardwareAction turns that into a hardware_key_effect_t. Only the two turns change
 * the map here; the rest is returned as data for the caller to carry out. Hot-key messages must
 * first go through HotKeyStep, which remembers for each key whether it is down. The table and
 * these phases are plain globals without a lock, so calls belong on one thread.
 */
#include "shell/hardware_keys.h"

#include <cstdio>

#include "foundation/cs_lock.h"
#include "foundation/settings.h"
#include "model/map_data.h"
#include "shell/menu_state.h"
#include "view/modes/mouse_modes.h"
#include "view/view_state.h"

namespace {

// With the key-up modifier the system also reports the release as a hot-key message; HotKeyStep
// needs that to return a key to phase 0.
constexpr uint32_t kModApp = kHotKeyModWin | kHotKeyModKeyUp;
constexpr uint32_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
// Scroll-bar codes of ScrollMapView.
constexpr int32_t kLineBack = 0, kLineForward = 1;
// A turn of the map by a device button: 45 degrees, and where a turn wraps.
constexpr double kTurnStep = 0.785;
// In radians: eight steps of 0.785 make 6.28, and seven make about 5.49, the angle one step left
// of 0.
constexpr float kFullTurn = 6.28f;
constexpr float kLastLeftTurn = 5.49f;

// Indexed by the low byte of the hot-key id: 0 means the next message is a press, 1 means the
// button is down.
uint8_t HotKeyPhase[256] = {};

// Searches from the top, so when two rows share a key the lower one is never reached. Null when no
// row has the key.
const hardware_button_t *FindRow(uint32_t virtual_key) {
  for (const hardware_button_t &row : HardwareButtonTable)
    if (row.virtual_key == virtual_key) return &row;
  return nullptr;
}

// Row 3 gives "HK3". The text is plain ASCII, so widening byte by byte gives valid UTF-16.
void SettingName(int row, char16_t (&name)[8]) {
  char narrow[8];
  std::snprintf(narrow, sizeof narrow, "HK%d", row);
  for (int i = 0; i < 8; ++i) name[i] = static_cast<unsigned char>(narrow[i]);
}

// The modes that Next Mode and Prev Mode cycle through, in the Next order; the points and mask
// modes are not in it.
constexpr int32_t kModeCycle[4] = {0, 1, 2, 4};
// Runs parallel to kModeCycle: an index found in one is used in the other, so both must change
// together.
constexpr uint32_t kModeCommands[4] = {kCmdDragMap, kCmdZoomButton, kCmdSelectButton, kCmdCreateButton};

// A current mode outside the cycle gives the empty effect, so the button does nothing there.
hardware_key_effect_t CycleMode(int step) {
  hardware_key_effect_t effect;
  int at = -1;
  for (int i = 0; i < 4; ++i)
    if (kModeCycle[i] == CurrentMouseModeIndex) at = i;
  if (at < 0) return effect;
  // Adding 4 keeps the remainder from going negative: Prev from index 0 gives (0 - 1 + 4) % 4 = 3,
  // the last mode.
  const int next = (at + step + 4) % 4;
  effect.command = kModeCommands[next];
  // Back in the drag mode the button of the mode left stays pressed unless released.
  if (next == 0) effect.uncheck_button = kModeCommands[at];
  return effect;
}

hardware_key_effect_t Turn(bool right) {
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    TheView.rotate = 1;
    const double step = right ? kTurnStep : -kTurnStep;
    float angle = static_cast<float>(static_cast<double>(TheMap.rotation_angle) + step);
    // A right turn past 6.28 starts again at 0. A left turn from 0 would give -0.785 and becomes
    // 5.49 instead, so the stored angle stays within 0 to 6.28.
    if (right && angle > kFullTurn) angle = 0.0f;
    if (!right && angle < 0.0f) angle = kLastLeftTurn;
    TheMap.rotation_angle = angle;
  }
  hardware_key_effect_t effect;
  effect.redraw = true;
  return effect;
}

}  // namespace

// The rebindable rows must stay first, because the settings and kRebindableButtons address them by
// position. The last row has no key.
const hardware_button_t kDefaultHardwareButtons[kHardwareButtonRows] = {
    {kKeyActionZoomIn, 0xC1, kModApp},
    {kKeyActionZoomOut, 0xC2, kModApp},
    {kKeyActionFind, 0xC3, kModApp},
    {kKeyActionGps, 0xC4, kModApp},
    {kKeyActionNaviBar, 0xC5, kModApp},
    // The direction pad's action key.
    {kKeyActionEmpty, 0x86, kHotKeyModKeyUp},
    {kKeyActionScrollLeft, kVkLeft, kHotKeyModKeyUp},
    {kKeyActionScrollRight, kVkRight, kHotKeyModKeyUp},
    {kKeyActionScrollUp, kVkUp, kHotKeyModKeyUp},
    {kKeyActionScrollDown, kVkDown, kHotKeyModKeyUp},
    {kKeyActionEmpty, 0, 0},
};

// Copied element by element, as an array cannot be initialized from another; a row added to the
// defaults must be added here too, or it starts zeroed.
hardware_button_t HardwareButtonTable[kHardwareButtonRows] = {
    kDefaultHardwareButtons[0], kDefaultHardwareButtons[1], kDefaultHardwareButtons[2], kDefaultHardwareButtons[3],
    kDefaultHardwareButtons[4], kDefaultHardwareButtons[5], kDefaultHardwareButtons[6], kDefaultHardwareButtons[7],
    kDefaultHardwareButtons[8], kDefaultHardwareButtons[9], kDefaultHardwareButtons[10],
};

// The order must follow the kKeyAction numbers, in which Scroll Down (3) comes before Scroll Up
// (4).
const char *const kKeyActionNames[kKeyActionCount] = {
    "Empty",          "Scroll Left",     "Scroll Right",           "Scroll Down",
    "Scroll Up",      "Zoom In",         "Zoom Out",               "Gps On/Off",
    "Find Items",     "Next Mode",       "Prev Mode",              "Navibar On/Off",
    "Rotate Map Right 45 deg", "Rotate Map Left  45 deg", "Options",
};

void LoadHardwareKeys() {
  for (int i = 0; i < kRebindableButtons; ++i) {
    char16_t name[8];
    SettingName(i, name);
    const uint32_t action = ReadSettingDword(name, kKeepBuiltInAction);
    // A kept row holds whatever the table has now, so loading again does not bring back a default
    // that was changed meanwhile.
    if (action != kKeepBuiltInAction) HardwareButtonTable[i].action = action;
  }
}

void SaveHardwareKeys() {
  for (int i = 0; i < kRebindableButtons; ++i) {
    char16_t name[8];
    SettingName(i, name);
    WriteSettingDword(name, HardwareButtonTable[i].action);
  }
}

hardware_key_effect_t RunHardwareAction(uint32_t action) {
  hardware_key_effect_t effect;
  switch (action) {
    case kKeyActionScrollLeft:
      // This code is 0, a real scroll step, so callers must compare with kScrollNone and not test
      // for zero.
      effect.hscroll = kLineBack;
      break;
    case kKeyActionScrollRight:
      effect.hscroll = kLineForward;
      break;
    case kKeyActionScrollDown:
      effect.vscroll = kLineForward;
      break;
    case kKeyActionScrollUp:
      effect.vscroll = kLineBack;
      break;
    case kKeyActionZoomIn:
      effect.command = kCmdZoomIn;
      break;
    case kKeyActionZoomOut:
      effect.command = kCmdZoomOut;
      break;
    case kKeyActionGps:
      effect.command = kCmdGps;
      break;
    case kKeyActionFind:
      effect.command = kCmdFind;
      break;
    case kKeyActionNextMode:
      return CycleMode(1);
    case kKeyActionPrevMode:
      return CycleMode(-1);
    case kKeyActionNaviBar:
      effect.toggle_navi_bar = true;
      break;
    case kKeyActionRotateRight:
      return Turn(true);
    case kKeyActionRotateLeft:
      return Turn(false);
    case kKeyActionOptions:
      effect.command = kCmdOptions;
      break;
    default:
      break;
  }
  return effect;
}

hardware_key_effect_t HardwareKeyDown(uint32_t virtual_key) {
  const hardware_button_t *row = FindRow(virtual_key);
  return row ? RunHardwareAction(row->action) : hardware_key_effect_t{};
}

hardware_key_effect_t HardwareKeyUp(uint32_t virtual_key) {
  hardware_key_effect_t effect;
  const hardware_button_t *row = FindRow(virtual_key);
  // The range test relies on the four scroll actions being numbered 1 to 4 without a gap.
  if (row && row->action >= kKeyActionScrollLeft && row->action <= kKeyActionScrollUp) {
    effect.hscroll = kScrollEnd;
    effect.vscroll = kScrollEnd;
  }
  return effect;
}

// A press moves the phase from 0 to 1, repeats without the key-up flag are ignored, and a message
// with the flag sets it back to 0. In phase 0 the flag is not looked at.
hot_key_step_t HotKeyStep(uint32_t id, uint32_t modifiers) {
  uint8_t &phase = HotKeyPhase[id & 0xFF];
  if (phase == 0) {
    // Also a release: a press that was never seen cannot be released.
    phase = 1;
    return hot_key_step_t::kPress;
  }
  if (modifiers & kHotKeyModKeyUp) {
    phase = 0;
    return hot_key_step_t::kRelease;
  }
  // The system's repeat of a held button.
  return hot_key_step_t::kIgnored;
}

void ResetHotKeyPhases() {
  for (uint8_t &phase : HotKeyPhase) phase = 0;
}

bool IsArrowKey(uint32_t virtual_key) { return virtual_key >= kVkLeft && virtual_key <= kVkDown; }
