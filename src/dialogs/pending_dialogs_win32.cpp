// Until the shared dialogs and the altitude profile land, nothing is edited or shown.
#include "dialogs/pending_dialogs_win32.h"

int EditTextDialog(HWND, pstring &, const char16_t *, bool) { return 0; }
int GoToPositionDialog(HWND, point_t &) { return 0; }
bool HasAltitudeProfile(const map_object_t &) { return false; }
void ShowAltitudeProfile(HWND, const map_object_t *) {}
