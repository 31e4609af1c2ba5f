#pragma once
// The power keeper: while it is on, the device neither dims, idles nor suspends on battery, so
// the map and the GPS keep going. It saves the three battery time-outs of the power manager,
// sets them to 0 (never) and holds the backlight at full power; switched off or deleted, it
// writes the saved values back and lets the backlight go.
//
// While on, the saved values are also kept in the program's settings: a run that was killed
// left the device's time-outs at 0, and the next start writes them back.
#include <cstdint>

class SuspendKiller {
 public:
  SuspendKiller();
  virtual ~SuspendKiller();
  SuspendKiller(const SuspendKiller &) = delete;
  SuspendKiller &operator=(const SuspendKiller &) = delete;

  // False when the time-outs key cannot be opened; the backlight is held on all the same.
  // Switching on while on changes nothing, so the values first saved stay saved.
  bool Enable(bool on);
  bool IsOn() const { return on_ != 0; }

  static constexpr int kTimeouts = 3;
  // Under HKEY_LOCAL_MACHINE.
  static const char16_t kKeyPath[];
  static const char16_t *const kNames[kTimeouts];
  // The settings that hold the saved values while the keeper is on.
  static const char16_t *const kSavedNames[kTimeouts];

 private:
  void ReadTimeouts(void *key);
  void WriteTimeouts(void *key, bool on);
  void ReleaseTheBacklight();

  // The saved values came from the registry.
  uint8_t saved_ = 0;
  // The time-outs are 0 and the backlight is held.
  uint8_t on_ = 0;
  void *backlight_ = nullptr;
  // Seconds, in the order of kNames.
  uint32_t saved_values_[kTimeouts] = {120, 180, 240};
};
