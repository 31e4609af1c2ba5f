#include "view/view_win32.h"

HFONT SmallFont = nullptr;

#include "view/view_services.h"

rect_t MaskRect = kEmptyRect;
