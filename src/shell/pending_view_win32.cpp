// Stand-ins until the create mode and the GPS screens land.
#include "shell/pending_view_win32.h"

#include "gps/gps_services.h"
#include "view/view_services.h"

namespace {
int32_t CreateKindValue = 0;
}  // namespace

void SetCreateKind(int32_t kind) { CreateKindValue = kind; }
int32_t CreateKind() { return CreateKindValue; }

void ClearGpsRoadLock() {}
void CollapseNaviBar() {}
