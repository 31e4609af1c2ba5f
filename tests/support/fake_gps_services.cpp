#include "gps/gps_services.h"
#include "service_fakes.h"
#include "service_record.h"

namespace {
gps_fix_t FakeFix{};
}  // namespace

void ClearGpsRoadLock() { trova_test::RecordServiceCall("ClearGpsRoadLock"); }
void CollapseNaviBar() { trova_test::RecordServiceCall("CollapseNaviBar"); }
void GetGpsFix(gps_fix_t &fix) { fix = FakeFix; }

void trova_test::SetFakeGpsFix(const gps_fix_t &fix) { FakeFix = fix; }
