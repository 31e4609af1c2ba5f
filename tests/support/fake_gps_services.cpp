// Recording fakes of what the GPS core needs of the user interface, with an in-memory power
// manager: its time-out values, whether the backlight is held, and a switch for a missing key.
#include "fake_gps_services.h"

#include <map>
#include <mutex>
#include <string>

#include "foundation/format_text.h"
#include "gps/gps_link.h"
#include "gps/gps_services.h"
#include "service_fakes.h"
#include "service_record.h"

namespace {

// Guards the values, the key switch and both counters below. It is not recursive, so a function
// that holds it must not call another one here that takes it.
std::mutex PowerLock;
std::map<std::u16string, uint32_t> PowerValues;
bool PowerKeyPresent = true;
int BacklightHolds = 0;
int Reloads = 0;
// Only its address is used, as a non-null handle for HoldBacklight to return.
int BacklightToken = 0;

}  // namespace

namespace trova_test {

void ResetFakePower(bool key_present) {
  std::lock_guard<std::mutex> guard(PowerLock);
  PowerValues.clear();
  PowerKeyPresent = key_present;
  BacklightHolds = 0;
  Reloads = 0;
}

void SetFakePowerTimeout(const char16_t *name, uint32_t seconds) {
  std::lock_guard<std::mutex> guard(PowerLock);
  PowerValues[name] = seconds;
}

bool FakePowerTimeout(const char16_t *name, uint32_t *seconds) {
  std::lock_guard<std::mutex> guard(PowerLock);
  auto it = PowerValues.find(name);
  // A missing value leaves `*seconds` untouched.
  if (it == PowerValues.end()) return false;
  *seconds = it->second;
  return true;
}

int FakeBacklightHolds() {
  std::lock_guard<std::mutex> guard(PowerLock);
  return BacklightHolds;
}

int FakePowerReloads() {
  std::lock_guard<std::mutex> guard(PowerLock);
  return Reloads;
}

}  // namespace trova_test

// The fix is the GPS core's own; tests set it without publishing it.
void trova_test::SetFakeGpsFix(const gps_fix_t &fix) { ReplaceGpsFixForTests(fix); }

void ClearGpsRoadLock() { trova_test::RecordServiceCall("ClearGpsRoadLock"); }
void CollapseNaviBar() { trova_test::RecordServiceCall("CollapseNaviBar"); }
void UpdateGpsPanel() { trova_test::RecordServiceCall("UpdateGpsPanel"); }
void GpsLinkMade(uint32_t generation) { trova_test::RecordServiceCall("GpsLinkMade " + std::to_string(generation)); }
void GpsLinkEnded(gps_link_end_t why, uint32_t generation) {
  // Every reason other than kLost is recorded as "no port"; a lost link of generation 3 gives
  // "GpsLinkEnded lost 3".
  trova_test::RecordServiceCall(std::string(why == gps_link_end_t::kLost ? "GpsLinkEnded lost " : "GpsLinkEnded no port ") +
                                std::to_string(generation));
}
void ReportTrackFileFailure(const char16_t *path) {
  trova_test::RecordServiceCall("ReportTrackFileFailure " + ToUtf8(path));
}

void *OpenPowerTimeoutsKey(const char16_t *) {
  std::lock_guard<std::mutex> guard(PowerLock);
  // The map's address serves as the key handle. The calls below ignore the handle they get, so it
  // matters only whether it is null.
  return PowerKeyPresent ? &PowerValues : nullptr;
}
// These two take no lock themselves, because the test functions they forward to take PowerLock and
// a second lock on the same thread would hang.
bool QueryPowerTimeout(void *, const char16_t *name, uint32_t *seconds) { return trova_test::FakePowerTimeout(name, seconds); }
void WritePowerTimeout(void *, const char16_t *name, uint32_t seconds) { trova_test::SetFakePowerTimeout(name, seconds); }
void ClosePowerTimeoutsKey(void *) {}
void *HoldBacklight() {
  std::lock_guard<std::mutex> guard(PowerLock);
  // A count rather than a flag, so that nested holds show: two holds and one release leave 1.
  ++BacklightHolds;
  return &BacklightToken;
}
void ReleaseBacklight(void *) {
  std::lock_guard<std::mutex> guard(PowerLock);
  --BacklightHolds;
}
bool ReloadPowerTimeouts() {
  std::lock_guard<std::mutex> guard(PowerLock);
  // Counts the request only; the stored values stay as they are.
  ++Reloads;
  return true;
}
