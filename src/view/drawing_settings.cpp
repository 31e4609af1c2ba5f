/*
 * Pairs each setting's name with its default. With no stored value the route colour is 0xFF0000 by
 * day and 0x80FFFF after ApplyNightColors; a stored colour stays the same in both.
 */
#include "view/drawing_settings.h"

#include "foundation/settings.h"
#include "view/drawing_resources.h"

uint32_t ReadBackgroundColor() { return ReadSettingDword(u"Color_BG", SchemeColors[0]); }
uint32_t ReadTrackColor() { return ReadSettingDword(u"TrackColor", SchemeColors[2]); }
uint32_t ReadTrackWidth() { return ReadSettingDword(u"TrackWidth", 3); }
uint32_t ReadRouteColor() { return ReadSettingDword(u"RouteColor", SchemeColors[8]); }
uint32_t ReadRouteWidth() { return ReadSettingDword(u"RouteWidth", 3); }
uint32_t ReadNewObjectColor() { return ReadSettingDword(u"Color_New", SchemeColors[2]); }
uint32_t ReadNewObjectWidth() { return ReadSettingDword(u"Width_New", 1); }
