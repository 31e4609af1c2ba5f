/*
 * Gives the shared font handle its definition, starting at null.
 */
#include "view/view_win32.h"

HFONT SmallFont = nullptr;
