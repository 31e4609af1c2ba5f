#pragma once
// The pickers of one postal address item ("Select City" 512, "Select Zip Code" 524, "Select
// Highway" 522) and the level choices ("Select Levels" 123, "Select Level" 581). Each picker
// shows the slot's item selected and, on OK, stores the chosen one in the slot.
#include <windows.h>

#include <cstdint>
#include <set>

struct city_t;
struct zip_t;
struct highway_t;

// 1 when an item was confirmed (the slot then holds it), 0 otherwise (the slot unchanged).
int SelectCityDialog(HWND owner, city_t **slot);
int SelectZipDialog(HWND owner, zip_t **slot);
int SelectHighwayDialog(HWND owner, highway_t **slot);

// The levels ticked replace the set on OK; true then. Holds MapLock while the dialog is up.
bool SelectLevelsDialog(HWND parent, std::set<uint32_t> &levels);
// Dialog 581, which no command opens: its parameter is the level index (uint32_t *) it shows
// and, on OK, receives.
INT_PTR CALLBACK SelectLevelDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
