// Stand-ins until the create mode, the level menu and the GPS link land.
#include "shell/pending_view_win32.h"

#include "gps/gps_services.h"
#include "view/view_services.h"

namespace {
int32_t CreateKindValue = 0;
}  // namespace

void SetCreateKind(int32_t kind) { CreateKindValue = kind; }
int32_t CreateKind() { return CreateKindValue; }

void RebuildLevelMenu() {}
void ClearGpsRoadLock() {}
void CollapseNaviBar() {}
