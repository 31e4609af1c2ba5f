#pragma once
// The type of the selected objects, applied to all of them as one entry of the history. The
// "Change Object Type" dialog (dialogs/change_type_dialog_win32.h) chooses it.
#include <cstdint>

// The code last chosen in the dialog, per kind; offered the next time.
extern uint16_t LastTypeByKind[3];

// Gives every live, non-W/T/R selected object that lacks them this code and kind (one group,
// string 40), then redraws.
void ChangeSelectionType(uint16_t code, int kind);
// The kind and code "Edit Type" starts from: those of the first selected live map object that is
// no waypoint, track or route; kind 0 and code 0 when there is none.
void TypeOfFirstRetypableObject(int &kind, uint16_t &code);
