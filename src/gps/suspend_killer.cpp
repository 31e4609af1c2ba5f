/*
 * Switches the battery time-outs off and on again around a backlight request. Enable holds the
 * backlight first, then reads the current time-outs, copies them to the settings and writes zeros;
 * switching off runs the same path backwards. The settings copy exists while the zeros are in
 * force, so the constructor can finish a restore that an earlier run did not reach.
 */
#include "gps/suspend_killer.h"

#include "foundation/settings.h"
#include "gps/gps_services.h"
#include "platform/settings_backend.h"

const char16_t SuspendKiller::kKeyPath[] = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
const char16_t *const SuspendKiller::kNames[kTimeouts] = {u"BattUserIdle", u"BattSystemIdle", u"BattSuspend"};
const char16_t *const SuspendKiller::kSavedNames[kTimeouts] = {u"SavedBattUserIdle", u"SavedBattSystemIdle",
                                                               u"SavedBattSuspend"};

namespace {

// A setting of another type or size counts as absent, just like a missing one.
bool ReadSaved(const char16_t *name, uint32_t *value) {
  if (!SettingsKey) return false;
  uint32_t type = 0, size = sizeof *value;
  return PlatformQuerySetting(SettingsKey, name, &type, value, &size) == kSettingsOk &&
         type == kSettingTypeDword && size == sizeof *value;
}

void ForgetSaved() {
  if (!SettingsKey) return;
  for (const char16_t *name : SuspendKiller::kSavedNames) PlatformDeleteSetting(SettingsKey, name);
}

}  // namespace

SuspendKiller::SuspendKiller() {
  // Values left by a run that ended while on: the device's own time-outs, to be put back.
  uint32_t left[kTimeouts];
  // All three values must be present before one is written back, so a partial set changes nothing.
  for (int i = 0; i < kTimeouts; ++i)
    if (!ReadSaved(kSavedNames[i], &left[i])) return;
  void *key = OpenPowerTimeoutsKey(kKeyPath);
  // The saved copy stays in the settings here, so a later start can try again.
  if (!key) return;
  for (int i = 0; i < kTimeouts; ++i) WritePowerTimeout(key, kNames[i], left[i]);
  ClosePowerTimeoutsKey(key);
  ReloadPowerTimeouts();
  ForgetSaved();
}

SuspendKiller::~SuspendKiller() {
  if (on_) {
    if (void *key = OpenPowerTimeoutsKey(kKeyPath)) {
      WriteTimeouts(key, false);
      ClosePowerTimeoutsKey(key);
      ReloadPowerTimeouts();
    }
  }
  ReleaseTheBacklight();
}

void SuspendKiller::ReleaseTheBacklight() {
  if (backlight_) ReleaseBacklight(backlight_);
  backlight_ = nullptr;
}

bool SuspendKiller::Enable(bool on) {
  // The display stays on even where the time-outs cannot be changed.
  if (on && !backlight_) backlight_ = HoldBacklight();
  void *key = OpenPowerTimeoutsKey(kKeyPath);
  if (!key) {
    if (!on) ReleaseTheBacklight();
    return false;
  }
  // A repeated switch-on must skip this block: the registry now holds zeros, and reading them
  // would replace the saved values.
  if (!(on && on_)) {
    if (on) ReadTimeouts(key);
    WriteTimeouts(key, on);
  }
  ClosePowerTimeoutsKey(key);
  ReloadPowerTimeouts();
  return true;
}

void SuspendKiller::ReadTimeouts(void *key) {
  for (int i = 0; i < kTimeouts; ++i) {
    uint32_t v;
    // A time-out that cannot be read keeps its earlier entry, at first the default 120, 180 or 240
    // seconds.
    if (QueryPowerTimeout(key, kNames[i], &v)) saved_values_[i] = v;
  }
  saved_ = 1;
}

void SuspendKiller::WriteTimeouts(void *key, bool on) {
  if (on) {
    // The copy goes into the settings before the zeros go into the registry, so a run killed
    // between the two still leaves the values behind.
    for (int i = 0; i < kTimeouts; ++i) WriteSettingDword(kSavedNames[i], saved_values_[i]);
    for (const char16_t *name : kNames) WritePowerTimeout(key, name, 0);
    on_ = 1;
    return;
  }
  // With nothing read, saved_values_ holds just defaults, which must not overwrite the device's
  // own time-outs.
  if (!saved_ && !on_) {
    ReleaseTheBacklight();
    return;
  }
  for (int i = 0; i < kTimeouts; ++i) WritePowerTimeout(key, kNames[i], saved_values_[i]);
  ForgetSaved();
  ReleaseTheBacklight();
  saved_ = on_ = 0;
}
