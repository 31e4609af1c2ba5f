/*
 * Links device buttons with rows of the action list by reading and writing HardwareButtonTable
 * directly; saving is a separate, later step.
 */
#include "dialogs/keys_page.h"

#include "shell/hardware_keys.h"

int KeyActionRow(int button) {
  if (button < 0 || button >= kRebindableButtons) return -1;
  const uint32_t action = HardwareButtonTable[button].action;
  return action < kKeyActionCount ? static_cast<int>(action) : -1;
}

void AssignKeyAction(uint32_t buttons, int row) {
  if (row < 0 || row >= static_cast<int>(kKeyActionCount)) return;
  // A mask of 5, binary 101, sets buttons 0 and 2.
  for (int i = 0; i < kRebindableButtons; ++i)
    if (buttons & (1u << i)) HardwareButtonTable[i].action = static_cast<uint32_t>(row);
}

void ApplyKeysPage() { SaveHardwareKeys(); }
