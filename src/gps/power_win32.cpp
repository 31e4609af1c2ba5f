// The power manager behind SuspendKiller: the battery time-outs under HKEY_LOCAL_MACHINE, the
// backlight requirement and the event that makes the power manager read the time-outs again.
#include <windows.h>

#include "gps/gps_services.h"
#include "platform/wince/power_manager.h"

// The open key comes back as a plain pointer for the other calls here, and the caller gives it up
// through ClosePowerTimeoutsKey; null stands for a key that could not be opened.
void *OpenPowerTimeoutsKey(const char16_t *path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t *>(path), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

bool QueryPowerTimeout(void *key, const char16_t *name, uint32_t *seconds) {
  DWORD value = 0, type = 0, size = sizeof value;
  // A value of another size than four bytes counts as a failure, and *seconds then keeps what the
  // caller had in it.
  if (RegQueryValueExW(static_cast<HKEY>(key), reinterpret_cast<const wchar_t *>(name), nullptr, &type,
                       reinterpret_cast<BYTE *>(&value), &size) != ERROR_SUCCESS ||
      size != sizeof value)
    return false;
  *seconds = value;
  return true;
}

void WritePowerTimeout(void *key, const char16_t *name, uint32_t seconds) {
  const DWORD value = seconds;
  RegSetValueExW(static_cast<HKEY>(key), reinterpret_cast<const wchar_t *>(name), 0, REG_DWORD,
                 reinterpret_cast<const BYTE *>(&value), sizeof value);
}

void ClosePowerTimeoutsKey(void *key) {
  if (key) RegCloseKey(static_cast<HKEY>(key));
}

// Asks for full power (D0) on the backlight device; the returned handle keeps the request alive
// until ReleaseBacklight gets it.
void *HoldBacklight() { return SetPowerRequirement(const_cast<wchar_t *>(L"BKL1:"), D0, POWER_NAME, nullptr, 0); }

void ReleaseBacklight(void *requirement) { ReleasePowerRequirement(requirement); }

bool ReloadPowerTimeouts() {
  // OpenEventW finds an existing event but creates none, so a system without it gives false.
  HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, L"PowerManager/ReloadActivityTimeouts");
  if (!event) return false;
  SetEvent(event);
  CloseHandle(event);
  return true;
}
