#pragma once
// The "Change Object Type" dialog: a type code of the map's type set for one kind, and the label
// of a single selected object.
#include <windows.h>

#include <cstdint>

// True when confirmed with OK; `code` gives the code shown first and receives the one chosen.
// A map of the "Null" type set first gets the default set (an entry that stays on Cancel).
bool ChangeObjectTypeDialog(HWND parent, int kind, uint16_t &code);

// "Edit Type": the dialog on the first retypable selected object's kind and code; on OK the
// selection takes the code, which becomes the kind's last code.
void EditSelectionType(HWND parent);
// "Convert to polyline/polygon...": the dialog for `kind` on the kind's last code, then the
// selection converted to it.
void ChangeSelectionTypeForKind(HWND parent, int kind);
