/*
 * Keeps the live power requirements in one set under a mutex and, after each insertion or removal,
 * derives the calling thread's execution state from the whole set.
 */
#include "platform/wince/power_manager.h"

#include <mutex>
#include <set>
#include <string>

namespace {

struct requirement_t {
  std::wstring device;
  CEDEVICE_POWER_STATE state;
};

std::mutex Lock;
std::set<requirement_t *> Held;

bool KeepsAwake(CEDEVICE_POWER_STATE state) { return state >= D0 && state <= D2; }

// Needs Lock held. ES_CONTINUOUS alone clears the earlier request: with D0 and D3 held, releasing
// D0 leaves D3, so awake is false.
void ApplyExecutionState() {
  bool awake = false;
  for (const requirement_t *r : Held) awake |= KeepsAwake(r->state);
  SetThreadExecutionState(awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED : ES_CONTINUOUS);
}

}  // namespace

HANDLE SetPowerRequirement(PVOID device, CEDEVICE_POWER_STATE state, ULONG device_flags, PVOID, ULONG) {
  if (!device || !(device_flags & POWER_NAME) || state < D0 || state >= PwrDeviceMaximum) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto *r = new requirement_t{static_cast<const wchar_t *>(device), state};
  std::lock_guard<std::mutex> guard(Lock);
  Held.insert(r);
  ApplyExecutionState();
  return r;
}

DWORD ReleasePowerRequirement(HANDLE requirement) {
  auto *r = static_cast<requirement_t *>(requirement);
  std::lock_guard<std::mutex> guard(Lock);
  // The set compares the pointer without reading through it, so an unknown handle fails before the
  // delete.
  if (!r || Held.erase(r) == 0) return ERROR_INVALID_PARAMETER;
  delete r;
  ApplyExecutionState();
  return ERROR_SUCCESS;
}
