/*
 * Holds the window, module and clipboard handles that the shell shares, null or zero until
 * assigned.
 */
#include "shell/shell_win32.h"

HWND MainWindow = nullptr;
HINSTANCE LanguageModule = nullptr;
HINSTANCE ProgramInstance = nullptr;
HCURSOR WaitCursor = nullptr;
std::atomic<uint8_t> ModelessLabelActive{0};
UINT MapClipboardFormat = 0;

void RegisterMapClipboardFormat() { MapClipboardFormat = RegisterClipboardFormatW(L"TROVA8"); }

// Without a language module, resources come from the program's own executable.
HINSTANCE ResourceModule() { return LanguageModule ? LanguageModule : GetModuleHandleW(nullptr); }
