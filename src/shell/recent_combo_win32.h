#pragma once
// The recent search texts of the two Find pages in their combo boxes.
#include <windows.h>

// Read the list from the settings afresh and, when it has entries, fill the combo box with them
// oldest first (the most recent at the bottom).
void LoadRecentPlaces(HWND combo);
void LoadRecentAddresses(HWND combo);
// Put the text at the front of its list and write the list.
void AddRecentPlace(const char16_t *text);
void AddRecentAddress(const char16_t *text);
