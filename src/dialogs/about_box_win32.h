#pragma once
// The "About" box and the dialog hook that turns static texts beginning with "http:", "ftp:" or
// "mailto:" into links: underlined, in the link colour, opened through the shell when tapped.
#include <windows.h>
#include <shellapi.h>

// Runs the About box modally over `owner` (MainWindow when null).
void ShowAboutBox(HWND owner);

// True when the window is a static text control whose text begins with a link's scheme.
bool IsHyperlinkStatic(HWND window);
// Called first by a dialog procedure for every message; nonzero when it handled the message,
// which the procedure then returns at once.
INT_PTR HyperlinkDlgHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// How a tapped link is opened; tests put a recorder here.
extern BOOL (*OpenLinkThroughShell)(SHELLEXECUTEINFOW *info);
