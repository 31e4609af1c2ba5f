// Until the "Change Object Type" dialog lands, nothing is chosen.
#include "dialogs/change_type_dialog_win32.h"

bool ChangeObjectTypeDialog(HWND, int, uint16_t &) { return false; }
