#pragma once
// What the "Keys" options page shows and changes: the actions of the first five device buttons.
// A pick changes the button table in memory at once (the button acts the new way, also after
// Cancel); OK stores the five actions.
#include <cstdint>

// The row of device button `button`'s action (0 to 4), which is the action's number; -1 when the
// list has no such row.
int KeyActionRow(int button);
// A row that became selected: its action goes to every button whose bit is set in `buttons`.
// No row (-1), or one the list does not have, assigns nothing.
void AssignKeyAction(uint32_t buttons, int row);
// OK: "HK0" to "HK4".
void ApplyKeysPage();
