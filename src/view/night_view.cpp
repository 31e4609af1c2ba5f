// The night-view switch; kept apart from the plain data of drawing_resources.cpp, which every
// build links.
#include "model/map_data.h"
#include "view/drawing_resources.h"

namespace {
void RebuildNothing() {}
}  // namespace
void (*RebuildMapDrawingSet)() = RebuildNothing;

bool SetNightView(bool on) {
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  if ((NightView.load() != 0) == on) return false;
  NightView = on ? 1 : 0;
  if (on)
    ApplyNightColors();
  else
    ApplyDayColors();
  RebuildMapDrawingSet();
  return true;
}
