#pragma once
// The handheld power manager's device requirements, which desktop Win32 lacks. A requirement
// at full power (D0 to D2) keeps the display on and the system awake, with SetThreadExecutionState,
// until it is released; the thread that sets one releases it.
#include <windows.h>

enum CEDEVICE_POWER_STATE { PwrDeviceUnspecified = -1, D0 = 0, D1, D2, D3, D4, PwrDeviceMaximum };
// The device is named by its name ("BKL1:", the backlight).
constexpr ULONG POWER_NAME = 0x00000001;
constexpr ULONG POWER_FORCE = 0x00001000;

// Null for a missing device name or a state out of range.
HANDLE SetPowerRequirement(PVOID device, CEDEVICE_POWER_STATE state, ULONG device_flags, PVOID system_state,
                           ULONG state_flags);
// ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a handle that is no requirement.
DWORD ReleasePowerRequirement(HANDLE requirement);
