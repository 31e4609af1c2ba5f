// The file browser comes with its own subsystem; until then nothing is chosen.
#include "shell/shell_win32.h"

int BrowseForFile(HWND, HINSTANCE, wchar_t *, int) { return 0; }
