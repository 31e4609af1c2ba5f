#pragma once
// The modeless "Label" editor (template 674 of the program itself) over the main window: the
// select mode's "&Label" on one whole object opens it; OK renames the object it was opened for.
#include <windows.h>

// Shows the editor (made on first use) armed with the label of the one selected object.
void ShowLabelEditor();
// OK: renames the armed object; the editor stays open when label coding 6 refuses the text.
void ApplyLabelEditor();
INT_PTR CALLBACK LabelEditorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The editor's window while it exists; null otherwise.
HWND LabelEditorWindow();
