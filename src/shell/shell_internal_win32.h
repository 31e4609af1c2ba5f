#pragma once
// The shell's own Win32 pieces, shared by its start-up, main window and menu code.
#include <windows.h>

#include <cstdint>

#include "foundation/pstring.h"

// The main menu bar along the bottom of the screen; null before CreateMainMenuBar.
extern HWND MenuBar;
// 0: the main window covers the top of the screen, task bar hidden; 1: task bar shown.
extern uint8_t FullScreenFlag;

// The main window's class and title.
constexpr wchar_t kMainWindowClass[] = L"TROVA";
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Registers the "TROVA" class over `instance`; true when it exists.
bool RegisterMainWindowClass(HINSTANCE instance);
// The full-screen layout of `flag` applied to the main window.
void ApplyFullScreenLayout(uint8_t flag);
// The map window over the main window's client area, ending above the menu bar.
void LayOutMapWindow();

bool CreateMainMenuBar();
HWND CreateDialogMenuBar(HWND dialog);
// The main menu (submenu 0 of menu 620), through the menu bar.
HMENU MainMenu();
void FillScaleMenu();
bool ReplaceMenuItem(HMENU menu, UINT command, UINT flags, UINT new_command, const wchar_t *text);

void LoadRecentMaps();
void RebuildRecentMenu();
void OpenRecentMap(size_t index);

// One available language module.
struct language_t {
  pstring path;
  pstring name;
  uint32_t id;
};
// Lists the *.rll modules in `folder` (with its trailing backslash; the program's folder when
// null) and loads the one the Language setting names.
void InitLanguages(const wchar_t *folder = nullptr);
const language_t *Languages(size_t &count);
size_t CurrentLanguageIndex();
