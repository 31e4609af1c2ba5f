#pragma once
// The "Options" sheet of twelve pages over the main window (command 33304).
#include <windows.h>

// Runs the sheet modally: nothing while a map loads. The property sheet's result.
INT_PTR OptionsSheet();
// Answers PSCB_GETVERSION (3) with 0x020C, which gives the sheet the handheld's look; 0 else.
int CALLBACK OptionsSheetCallback(HWND sheet, UINT message, LPARAM lparam);
