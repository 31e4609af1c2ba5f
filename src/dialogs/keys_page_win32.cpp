// The "Keys" page (675) of the Options sheet.
#include "dialogs/options_pages_win32.h"

INT_PTR CALLBACK KeysPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT_PTR CALLBACK HeaderSourcePageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
