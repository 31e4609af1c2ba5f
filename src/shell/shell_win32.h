#pragma once
// What the Win32 code of the other subsystems needs of the shell (dialogs, message boxes).
#include <windows.h>

#include <atomic>
#include <cstdint>

// Owner of every message box and of the "Message Log" and "Save as..." dialogs; null before
// WinMain creates it.
extern HWND MainWindow;
// Instance of the current language module (dialog templates, string table) and of the program.
extern HINSTANCE LanguageModule;
extern HINSTANCE ProgramInstance;
// Loaded at start-up.
extern HCURSOR WaitCursor;

// While not 0 the main message loop offers messages to the main window's dialog handling.
// ShowError raises it while its box is up, also from a GPS port thread.
extern std::atomic<uint8_t> ModelessLabelActive;

// Id of the clipboard format "TROVA8"; RegisterMapClipboardFormat registers it.
extern UINT MapClipboardFormat;
void RegisterMapClipboardFormat();

// The module that dialog templates and strings come from: the language module, or the
// program itself while none is loaded.
HINSTANCE ResourceModule();

// The system's colour chooser over `owner`, starting at `color` (COLORREF); true with the
// chosen colour in `color`, false (unchanged) when cancelled.
bool ChooseColorDialog(HWND owner, uint32_t &color);

// Common set-up of a full-screen dialog (input panel down, its menu bar).
void InitFullScreenDialog(HWND dialog, int menu_bar_id);
// The file browser over `owner` (MainWindow when null). Mode 0 chooses a file (a program file
// starts instead), 1 any item, folders included. 1 with the chosen path in `path` (260 units),
// or 0 with it unchanged.
int BrowseForFile(HWND owner, HINSTANCE instance, wchar_t *path, int mode);
