#pragma once
// The one-page "Image Properties" sheet of an attached image (page 595): its file, the size of
// its rectified picture, its resolution and "&Show on map". MapLock is held while it runs.
#include <windows.h>

struct selection_item_t;

// Nothing for an item that is not an image.
void ImagePropertiesSheet(const selection_item_t &item);
// The main window's "&Properties" of the image menu: the sheet when the selection is one image.
void ShowSelectedImageProperties();
INT_PTR CALLBACK ImagePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
