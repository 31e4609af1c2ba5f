#pragma once
// The object property sheet: one map object, waypoint, track or route in a maximised sheet whose
// pages depend on the object and the map's type set. Each page applies its own changes when the
// sheet is confirmed, each as its own undo entry.
#include <windows.h>

#include <cstdint>

struct map_object_t;
struct selection_item_t;

// Runs the sheet modally over `parent` (the main window when null), holding MapLock from before
// the pages are made until it closes.
void ObjectPropertiesSheet(HWND parent, map_object_t *object);
// The sheet of the item's object; nothing for an attached image.
void ShowObjectProperties(HWND window, const selection_item_t &item);
// The main window's "&Properties": the sheet of the one selected item, when not loading.
void ShowSelectedObjectProperties(HWND window);
