#include "gps/gps_services.h"
#include "service_record.h"

void ClearGpsRoadLock() { trova_test::RecordServiceCall("ClearGpsRoadLock"); }
void CollapseNaviBar() { trova_test::RecordServiceCall("CollapseNaviBar"); }
