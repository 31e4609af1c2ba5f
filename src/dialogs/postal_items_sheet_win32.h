#pragma once
// The "Postal address items" sheet (the main window's command 34009): the map's countries,
// regions, cities and, with the "Garmin" type set, zip codes and highways, each added, renamed
// and removed at once as an undoable change.
#include <windows.h>

#include "foundation/pstring.h"

// Runs the sheet modally over the main window; it does not hold MapLock while it runs.
void PostalAddressItemsSheet();
// The name-and-abbreviation dialog (600) under `caption`: true on OK, both texts then replaced
// by what the boxes hold.
bool NameAbbrevDialog(HWND owner, pstring &name, pstring &abbreviation, const char16_t *caption);

INT_PTR CALLBACK CountriesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK RegionsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK CitiesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK ZipCodesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK HighwaysPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
