// Until the shared dialogs land, nothing is edited.
#include "dialogs/pending_dialogs_win32.h"

int EditTextDialog(HWND, pstring &, const char16_t *, bool) { return 0; }
int GoToPositionDialog(HWND, point_t &) { return 0; }
