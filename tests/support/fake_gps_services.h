#pragma once
// The fake power manager behind SuspendKiller (tests/support/fake_gps_services.cpp).
#include <cstdint>

namespace trova_test {

// No values, nothing held; `key_present` false makes the time-outs key impossible to open.
void ResetFakePower(bool key_present = true);
void SetFakePowerTimeout(const char16_t *name, uint32_t seconds);
// False when the value is missing.
bool FakePowerTimeout(const char16_t *name, uint32_t *seconds);
// Holds of the backlight not yet released.
int FakeBacklightHolds();
int FakePowerReloads();

}  // namespace trova_test
