#pragma once
// The type of the selected objects: applied to all of them as one entry of the history, chosen in
// the "Change Object Type" dialog.
#include <cstdint>

// The code last chosen in the dialog, per kind; offered the next time.
extern uint16_t LastTypeByKind[3];

// Gives every live, non-W/T/R selected object that lacks them this code and kind (one group,
// string 40), then redraws.
void ChangeSelectionType(uint16_t code, int kind);
// "Edit Type": the dialog on the first such selected object's kind and code, then the change.
void EditSelectionType(void *parent);
// "Convert to polyline/polygon...": the dialog for `kind` on its last code, then the change.
void ChangeSelectionTypeForKind(void *parent, int kind);
